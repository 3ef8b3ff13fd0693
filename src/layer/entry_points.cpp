// The named entry points: each runs its bridge's call over the process-wide layer, which the
// pointer keeps alive until the call returns.
#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"
#include "lookbook/npc.hpp"
#include "lookbook/outdoor.hpp"
#include "lookbook/story.hpp"
#include "lookbook/world_map.hpp"

namespace lookbook {

// The temporary shared pointer lives to the end of the call expression, so a resetProcessLayer on
// another thread swaps the slot while this call finishes on the old layer. The fresh layer has
// bridges of its own, so what enter left in the old one does not carry over.
void StoryView_enter(std::shared_ptr<StoryViewObject> cobj) {
  // The move hands on this function's own reference, so cobj must not be read after this line.
  processLayer()->story().enter(std::move(cobj));
}

void StoryView_finishSequence(const LogArg& seqid) {
  processLayer()->story().finishSequence(seqid);
}

void StoryView_exit() { processLayer()->story().exit(); }

void MapView_enter(std::shared_ptr<MapViewObject> cobj) { processLayer()->map().enter(cobj); }

void MapView_ready(std::shared_ptr<MapViewObject> cobj, const LogArg& chapterid,
                   const LogArg& difficulty) {
  processLayer()->map().ready(cobj, chapterid, difficulty);
}

std::shared_ptr<const MapInfo> MapView_getMapInfo(const LogArg& chapterid,
                                                  const LogArg& difficulty) {
  // The result is built before the temporary layer pointer is released, so the caller gets its
  // record even if that pointer was the layer's last owner.
  return processLayer()->map().getMapInfo(chapterid, difficulty);
}

std::shared_ptr<const StageInfo> MapView_getStageInfo(const LogArg& chapterid,
                                                      const LogArg& stageid,
                                                      const LogArg& difficulty) {
  return processLayer()->map().getStageInfo(chapterid, stageid, difficulty);
}

void MapView_exit() { processLayer()->map().exit(); }

void WorldMapView_enter(std::shared_ptr<WorldMapViewObject> cobj) {
  processLayer()->worldMap().enter(cobj);
}

std::shared_ptr<const WorldMapInfo> WorldMapView_getWorldMapInfo() {
  return processLayer()->worldMap().getWorldMapInfo();
}

void WorldMapView_exit() { processLayer()->worldMap().exit(); }

// An absent serifID travels on as an empty optional, not as some default id, which leaves that
// case to the bridge.
void NpcData_getSerifData(std::int64_t npcid, const std::optional<LogArg>& serifID) {
  processLayer()->npc().getSerifData(npcid, serifID);
}

std::shared_ptr<const NpcSerifList> NpcData_getSerifDataWithGroup(
    std::int64_t npcid, const std::optional<std::string>& groupID) {
  return processLayer()->npc().getSerifDataWithGroup(npcid, groupID);
}

std::shared_ptr<const NpcOffset> NpcData_getOffsetData(std::int64_t npcid) {
  return processLayer()->npc().getOffsetData(npcid);
}

std::shared_ptr<const OutdoorResultInfo> OutdoorData_getResultUiData(std::int64_t uiType) {
  return processLayer()->outdoor().getResultUiData(uiType);
}

// Both arguments are std::int64_t, so a call with uiType and index swapped still compiles.
std::shared_ptr<const OutdoorResultInfo> OutdoorData_testGetResultUiData(std::int64_t uiType,
                                                                         std::int64_t index) {
  return processLayer()->outdoor().testGetResultUiData(uiType, index);
}

}  // namespace lookbook
