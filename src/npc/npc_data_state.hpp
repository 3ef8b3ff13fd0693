// The character data bridge's state, built by the layer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/call_guard.hpp"
#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "lookbook/npc.hpp"
#include "npc/npc_sheet.hpp"

namespace lookbook {

struct LOOKBOOK_LOCAL NpcData::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard);

  // Gives the character's sheet, loading it on the first request; the reference points to the
  // sheet held in mNpcInstance.
  const NpcSheet& init(std::int64_t npcid);

  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  // Module name by character id, entered after the load has succeeded.
  std::map<std::int64_t, std::string> mLoadedData;
  std::map<std::int64_t, std::shared_ptr<const NpcSheet>> mNpcInstance;
};

}  // namespace lookbook
