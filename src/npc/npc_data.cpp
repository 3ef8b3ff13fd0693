/*
 * Gives out character lines and offset tables from one sheet per character. Data requests go
 * through State::init, which returns the stored sheet or loads the module for that id, so a
 * character is loaded once however many requests follow. checkLoadedFile and loadedModule look at
 * the record of finished loads without starting one.
 */
#include "npc/npc_data_state.hpp"

namespace lookbook {

NpcData::State::State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard)
    : loader(&loader), log(&log), guard(&guard) {
  npcVocabulary();  // the vocabularies stand before any character loads
}

NpcData::NpcData(std::unique_ptr<State> state) : state_(std::move(state)) {}
NpcData::~NpcData() = default;

bool NpcData::checkLoadedFile(std::int64_t npcid) const {
  return state_->mLoadedData.contains(npcid);
}

std::optional<std::string> NpcData::loadedModule(std::int64_t npcid) const {
  const auto& loaded = state_->mLoadedData;
  if (auto found = loaded.find(npcid); found != loaded.end()) return found->second;
  return std::nullopt;
}

const NpcSheet& NpcData::State::init(std::int64_t npcid) {
  (*log)("NpcData init %d", {npcid});
  if (auto found = mNpcInstance.find(npcid); found != mNpcInstance.end()) return *found->second;
  std::string module = "npc.npcdata_" + std::to_string(npcid);
  (*log)("NpcData init %s", {module});
  auto sheet = loader->freshLoad<NpcSheet>(module, parseNpcSheet);
  // The load succeeded: only now is the id recorded.
  mLoadedData.emplace(npcid, module);
  // The map shares ownership of the sheet, which keeps the returned reference valid after the
  // local pointer goes.
  mNpcInstance.emplace(npcid, sheet);
  (*log)("NpcData init end");
  return *sheet;
}

// The serif id plays no part: the call just loads the sheet, so that later requests find it ready.
void NpcData::getSerifData(std::int64_t npcid, const std::optional<LogArg>&) {
  auto held = state_->guard->hold("NpcData_getSerifData");
  state_->init(npcid);
}

std::shared_ptr<const NpcSerifList> NpcData::getSerifDataWithGroup(
    std::int64_t npcid, const std::optional<std::string>& groupID) {
  auto held = state_->guard->hold("NpcData_getSerifDataWithGroup");
  const ScriptLog& log = *state_->log;
  log("NpcData_getSerifDataWithGroup npcid:%d", {npcid});
  const NpcSheet& sheet = state_->init(npcid);
  const auto& entries = sheet.getSerifTable(log);
  log("2");
  auto result = std::make_shared<NpcSerifList>();
  for (const auto& entry : entries) {
    log("3");
    // Without a group id no entry matches and the caller gets an empty list, not null; a group
    // with no lines ends the same way. Matches keep the sheet's order.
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
  auto held = state_->guard->hold("NpcData_getOffsetData");
  (*state_->log)("NpcData_getOffsetData");
  return state_->init(npcid).getOffsetTable();
}

}  // namespace lookbook
