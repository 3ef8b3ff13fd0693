// A character data module ("npc.npcdata_<id>", format: docs/character-data-format.md) as the
// layer keeps it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_node.hpp"
#include "core/script_log.hpp"
#include "lookbook/npc.hpp"

namespace lookbook {

// One spoken line of a character data module. `id` and `group` hold the values of their
// NPC_SERIFID and NPC_SERIFGROUP members.
struct NpcSerifEntry {
  std::string id;
  std::string group;
  std::string serif;                     // "\n" breaks it into lines on screen
  std::optional<std::string> soundfile;  // the voice clip; absent on lines without voice
  bool operator==(const NpcSerifEntry&) const = default;
};

// A loaded character data module.
class NpcSheet {
 public:
  NpcSheet(std::string listField, bool logsGetSerifTable, std::vector<NpcSerifEntry> lines,
           std::shared_ptr<const NpcOffset> offset);

  // The line list itself, in its fixed order; first logs "M.getSerifTable" in the modules
  // that do so.
  const std::vector<NpcSerifEntry>& getSerifTable(const ScriptLog& log) const;
  // The module's stored anchor record itself; logs nothing.
  const std::shared_ptr<const NpcOffset>& getOffsetTable() const noexcept { return offset_; }

  // "seriflist" or "serif": the field the module keeps its lines in.
  const std::string& listField() const noexcept { return listField_; }
  bool logsGetSerifTable() const noexcept { return logsGetSerifTable_; }

 private:
  std::string listField_;
  bool logsGetSerifTable_;
  std::vector<NpcSerifEntry> lines_;
  std::shared_ptr<const NpcOffset> offset_;
};

// Builds a character data module from its document; raises ContentError naming the module,
// file and key, for a group or line id the vocabularies lack too.
NpcSheet parseNpcSheet(const core::JsonNode& root);

}  // namespace lookbook
