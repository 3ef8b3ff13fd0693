/*
 * Serves the map screen's calls from one chapter module kept at a time. Entry points that take ids
 * hold the call guard, log the ids so that a bad one raises, then call loadMapData, which reuses
 * the kept module or replaces it, and look their record up in it. The module's name and its data
 * in State change together, so the name tells whether the data can be reused.
 */
#include <string>

#include "lookbook/errors.hpp"
#include "map/map_data.hpp"
#include "map/map_view_state.hpp"

namespace lookbook {
namespace {

// Logs the first line of an entry point: each id formatted with %d, so that a missing or
// non-numeric one raises here, before any other work.
void logIds(const ScriptLog& log, std::string_view format,
            std::initializer_list<std::optional<LogArg>> ids) {
  std::vector<LogArg> present;
  for (const auto& id : ids) {
    // Stopping at the first gap leaves the format short of arguments: for {3, none} just 3 is
    // passed, and the second %d raises.
    if (!id) break;
    present.push_back(*id);
  }
  log(format, std::span<const LogArg>(present));
}

// An id that %d has accepted, as the whole number %d printed.
std::int64_t wholeId(const LogArg& id) { return std::stoll(formatLog("%d", {id})); }

}  // namespace

MapView::MapView(std::unique_ptr<State> state) : state_(std::move(state)) {}
MapView::~MapView() = default;

const std::string& MapView::keptModule() const noexcept { return state_->mMapfile; }

void MapView::enter(const std::shared_ptr<MapViewObject>&) {
  auto held = state_->guard->hold("MapView_enter");
  (*state_->log)("MapView_enter()");
}

void MapView::State::loadMapData(std::int64_t chapterid) {
  std::string module = "map.mapdata_" + std::to_string(chapterid);
  // Chapter 3 gives "map.mapdata_3"; asking for it again matches the kept name and costs no load.
  if (module == mMapfile) {
    (*log)("already load mapdata");
    return;
  }
  auto data = loader->freshLoad<MapData>(module, parseMapData);
  // The load succeeded: only now does the new module replace the kept one.
  mMapfile = std::move(module);
  mMapDataInstance = std::move(data);
  (*log)("load mapdata");
}

void MapView::ready(const std::shared_ptr<MapViewObject>& cobj,
                    const std::optional<LogArg>& chapterid,
                    const std::optional<LogArg>& difficulty) {
  auto held = state_->guard->hold("MapView_ready");
  const ScriptLog& log = *state_->log;
  logIds(log, "MapView_ready() id1:%d id2:%d", {chapterid, difficulty});
  if (!cobj) throw StateError("MapView_ready() needs a map view object", "MapView_ready");
  state_->loadMapData(wholeId(*chapterid));
  // A difficulty the module does not hold reaches the view object as null.
  cobj->readyComplete(state_->mMapDataInstance->getMapInfo(wholeId(*difficulty)));
  log("MapView_ready() preENd");
}

std::shared_ptr<const MapInfo> MapView::getMapInfo(const std::optional<LogArg>& chapterid,
                                                   const std::optional<LogArg>& difficulty) {
  auto held = state_->guard->hold("MapView_getMapInfo");
  const ScriptLog& log = *state_->log;
  logIds(log, "MapView_getMapInfo() id1:%d id2:%d", {chapterid, difficulty});
  state_->loadMapData(wholeId(*chapterid));
  auto mapinfo = state_->mMapDataInstance->getMapInfo(wholeId(*difficulty));
  log("MapView_getMapInfo() end");
  return mapinfo;
}

std::shared_ptr<const StageInfo> MapView::getStageInfo(const std::optional<LogArg>& chapterid,
                                                       const std::optional<LogArg>& stageid,
                                                       const std::optional<LogArg>& difficulty) {
  auto held = state_->guard->hold("MapView_getStageInfo");
  const ScriptLog& log = *state_->log;
  logIds(log, "MapView_getStageInfo() %d %d %d", {chapterid, stageid, difficulty});
  state_->loadMapData(wholeId(*chapterid));
  auto stage = state_->mMapDataInstance->getStageInfo(wholeId(*stageid));
  if (!stage) {
    log("MapView_getStageInfo() nil");
    return nullptr;
  }
  // The record belongs to the kept module and is shared, so this value shows through pointers
  // handed out earlier for the same stage, until the next call sets another.
  stage->difficulty = wholeId(*difficulty);
  return stage;
}

void MapView::exit() {
  auto held = state_->guard->hold("MapView_exit");
  (*state_->log)("MapView_exit()");
  // The name must go with the data: were it left, the next loadMapData for that chapter would
  // return early and the lookup would go through a null instance.
  state_->mMapfile.clear();
  state_->mMapDataInstance.reset();
}

}  // namespace lookbook
