#include <string>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map.hpp"

namespace lookbook {
namespace {

// Logs the first line of an entry point: each id formatted with %d, so that a missing or
// non-numeric one raises here, before any other work.
void logIds(const ScriptLog& log, std::string_view format,
            std::initializer_list<std::optional<LogArg>> ids) {
  std::vector<LogArg> present;
  for (const auto& id : ids) {
    if (!id) break;
    present.push_back(*id);
  }
  log(format, std::span<const LogArg>(present));
}

// An id that %d has accepted, as the whole number %d printed.
std::int64_t wholeId(const LogArg& id) { return std::stoll(formatLog("%d", {id})); }

}  // namespace

MapView::MapView(core::ContentLoader& loader, const ScriptLog& log)
    : loader_(&loader), log_(&log) {}

void MapView::enter(const std::shared_ptr<MapViewObject>&) { (*log_)("MapView_enter()"); }

void MapView::loadMapData(std::int64_t chapterid) {
  std::string module = "map.mapdata_" + std::to_string(chapterid);
  if (module == mMapfile) {
    (*log_)("already load mapdata");
    return;
  }
  auto data = loader_->freshLoad<MapData>(module, parseMapData);
  // The load succeeded: only now does the new module replace the kept one.
  mMapfile = std::move(module);
  mMapDataInstance = std::move(data);
  (*log_)("load mapdata");
}

void MapView::ready(const std::shared_ptr<MapViewObject>& cobj,
                    const std::optional<LogArg>& chapterid,
                    const std::optional<LogArg>& difficulty) {
  logIds(*log_, "MapView_ready() id1:%d id2:%d", {chapterid, difficulty});
  if (!cobj) throw StateError("MapView_ready() needs a map view object", "MapView_ready");
  loadMapData(wholeId(*chapterid));
  cobj->readyComplete(mMapDataInstance->getMapInfo(wholeId(*difficulty)));
  (*log_)("MapView_ready() preENd");
}

std::shared_ptr<const MapInfo> MapView::getMapInfo(const std::optional<LogArg>& chapterid,
                                                   const std::optional<LogArg>& difficulty) {
  logIds(*log_, "MapView_getMapInfo() id1:%d id2:%d", {chapterid, difficulty});
  loadMapData(wholeId(*chapterid));
  auto mapinfo = mMapDataInstance->getMapInfo(wholeId(*difficulty));
  (*log_)("MapView_getMapInfo() end");
  return mapinfo;
}

std::shared_ptr<const StageInfo> MapView::getStageInfo(const std::optional<LogArg>& chapterid,
                                                       const std::optional<LogArg>& stageid,
                                                       const std::optional<LogArg>& difficulty) {
  logIds(*log_, "MapView_getStageInfo() %d %d %d", {chapterid, stageid, difficulty});
  loadMapData(wholeId(*chapterid));
  auto stage = mMapDataInstance->getStageInfo(wholeId(*stageid));
  if (!stage) {
    (*log_)("MapView_getStageInfo() nil");
    return nullptr;
  }
  stage->difficulty = wholeId(*difficulty);
  return stage;
}

void MapView::exit() {
  (*log_)("MapView_exit()");
  mMapfile.clear();
  mMapDataInstance.reset();
}

}  // namespace lookbook
