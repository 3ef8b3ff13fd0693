#include "core/content_loader.hpp"
#include "lookbook/npc.hpp"

namespace lookbook {

NpcData::NpcData(core::ContentLoader& loader, const ScriptLog& log) : loader_(&loader), log_(&log) {
  npcVocabulary();  // the vocabularies stand before any character loads
}

std::optional<std::string> NpcData::loadedModule(std::int64_t npcid) const {
  if (auto found = mLoadedData.find(npcid); found != mLoadedData.end()) return found->second;
  return std::nullopt;
}

const NpcSheet& NpcData::init(std::int64_t npcid) {
  (*log_)("NpcData init %d", {npcid});
  if (auto found = mNpcInstance.find(npcid); found != mNpcInstance.end()) return *found->second;
  std::string module = "npc.npcdata_" + std::to_string(npcid);
  (*log_)("NpcData init %s", {module});
  auto sheet = loader_->freshLoad<NpcSheet>(module, parseNpcSheet);
  // The load succeeded: only now is the id recorded.
  mLoadedData.emplace(npcid, module);
  mNpcInstance.emplace(npcid, sheet);
  (*log_)("NpcData init end");
  return *sheet;
}

void NpcData::getSerifData(std::int64_t npcid, const std::optional<LogArg>&) { init(npcid); }

std::shared_ptr<const NpcSerifList> NpcData::getSerifDataWithGroup(
    std::int64_t npcid, const std::optional<std::string>& groupID) {
  const ScriptLog& log = *log_;
  log("NpcData_getSerifDataWithGroup npcid:%d", {npcid});
  const NpcSheet& sheet = init(npcid);
  const auto& entries = sheet.getSerifTable(log);
  log("2");
  auto result = std::make_shared<NpcSerifList>();
  for (const auto& entry : entries) {
    log("3");
    if (groupID && entry.group == *groupID) {
      log("3_1");
      result->seriflist.push_back(NpcSerifLine{entry.serif, entry.soundfile});
    }
  }
  log("4");
  log("NpcData_getSerifDataWithGroup end");
  return result;
}

std::shared_ptr<const NpcOffset> NpcData::getOffsetData(std::int64_t npcid) {
  (*log_)("NpcData_getOffsetData");
  return init(npcid).getOffsetTable();
}

}  // namespace lookbook
