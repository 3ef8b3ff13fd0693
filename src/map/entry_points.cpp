// The map screens' named entry points, over the process-wide layer.
#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"
#include "lookbook/world_map.hpp"

namespace lookbook {

// Passing cobj as an lvalue keeps this function's own reference to the view object until enter
// returns.
void MapView_enter(std::shared_ptr<MapViewObject> cobj) { processLayer().map().enter(cobj); }

void MapView_ready(std::shared_ptr<MapViewObject> cobj, const LogArg& chapterid,
                   const LogArg& difficulty) {
  // chapterid and difficulty share the type LogArg, so the compiler does not catch a swapped pair.
  processLayer().map().ready(cobj, chapterid, difficulty);
}

std::shared_ptr<const MapInfo> MapView_getMapInfo(const LogArg& chapterid,
                                                  const LogArg& difficulty) {
  // Both ids go on as the host gave them, number or text; nothing is converted or checked at this
  // level.
  return processLayer().map().getMapInfo(chapterid, difficulty);
}

std::shared_ptr<const StageInfo> MapView_getStageInfo(const LogArg& chapterid,
                                                      const LogArg& stageid,
                                                      const LogArg& difficulty) {
  // The stage id stands between chapter and difficulty, unlike in getMapInfo, where difficulty
  // comes second.
  return processLayer().map().getStageInfo(chapterid, stageid, difficulty);
}

void MapView_exit() { processLayer().map().exit(); }

void WorldMapView_enter(std::shared_ptr<WorldMapViewObject> cobj) {
  processLayer().worldMap().enter(cobj);
}

std::shared_ptr<const WorldMapInfo> WorldMapView_getWorldMapInfo() {
  return processLayer().worldMap().getWorldMapInfo();
}

void WorldMapView_exit() { processLayer().worldMap().exit(); }

}  // namespace lookbook
