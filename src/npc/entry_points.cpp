// The character data's named entry points, over the process-wide layer.
#include "lookbook/layer.hpp"
#include "lookbook/npc.hpp"

namespace lookbook {

void NpcData_getSerifData(std::int64_t npcid, const std::optional<LogArg>& serifID) {
  processLayer().npc().getSerifData(npcid, serifID);
}

std::shared_ptr<const NpcSerifList> NpcData_getSerifDataWithGroup(
    std::int64_t npcid, const std::optional<std::string>& groupID) {
  return processLayer().npc().getSerifDataWithGroup(npcid, groupID);
}

std::shared_ptr<const NpcOffset> NpcData_getOffsetData(std::int64_t npcid) {
  return processLayer().npc().getOffsetData(npcid);
}

}  // namespace lookbook
