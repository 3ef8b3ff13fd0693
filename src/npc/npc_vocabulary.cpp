/*
 * Builds the vocabularies of line groups and line ids as ordered name and value lists, then turns
 * both into enums on the first npcVocabulary() call. Each value is text equal to its name, save
 * for one line id, so the id list is put together in three steps that keep this odd member in its
 * place. Later calls return the same static object.
 */
#include "core/enum_build.hpp"
#include "lookbook/npc.hpp"

namespace lookbook {
namespace {

using Table = std::vector<std::pair<std::string, Enum::Value>>;

// Members whose value is their own name.
Table selfNamed(std::initializer_list<const char*> names) {
  Table table;
  for (const char* name : names) table.emplace_back(name, std::string(name));
  return table;
}

const Table& npcSerifGroupTable() {
  static const Table table =
      selfNamed({"NONE", "GACHA", "GACHA_2", "SIGNATURE", "BAT_START", "BAT_USESKILL",
                 "BAT_POWERUP", "BAT_POWERDOWN", "BAT_WIN", "BAT_LOSE", "ATEL_EVO_1", "ATEL_EVO_2",
                 "ATEL_REIN", "EVENT_TOP", "PUZBOX"});
  return table;
}

const Table& npcSerifIdTable() {
  static const Table table = [] {
    Table ids = selfNamed({"NONE", "GACHA_1", "GACHA_2", "GACHA_3", "GACHA_4", "GACHA_2_1",
                           "GACHA_2_2", "GACHA_2_3", "GACHA_2_4", "SIGNATURE_1", "SIGNATURE_2",
                           "SIGNATURE_3", "BAT_START_1", "BAT_START_2", "BAT_USESKILL_1",
                           "BAT_USESKILL_2", "BAT_POWERUP"});
    // The one line id whose name is not its value: the name lacks the final N.
    ids.emplace_back("BAT_POWERDOW", std::string("BAT_POWERDOWN"));
    // Appended after the odd member, so the list runs on from it to the BAT_WIN ids. The temporary
    // table lives until the loop ends, which lets its members be moved out.
    for (auto& member :
         selfNamed({"BAT_WIN_1", "BAT_WIN_2", "BAT_LOSE_1", "BAT_LOSE_2", "ATEL_EVO_1_1",
                    "ATEL_EVO_1_2", "ATEL_EVO_1_3", "ATEL_EVO_2_1", "ATEL_EVO_2_2", "ATEL_EVO_2_3",
                    "ATEL_REIN_1", "ATEL_REIN_2", "ATEL_REIN_3", "EVENT_TOP_1", "EVENT_TOP_2",
                    "EVENT_TOP_3", "PUZBOX_1", "PUZBOX_2", "PUZBOX_3"})) {
      ids.push_back(std::move(member));
    }
    return ids;
  }();
  return table;
}

}  // namespace

const NpcVocabulary& npcVocabulary() {
  static const NpcVocabulary vocabulary{core::enumFromNamed(npcSerifGroupTable()),
                                        core::enumFromNamed(npcSerifIdTable())};
  return vocabulary;
}

}  // namespace lookbook
