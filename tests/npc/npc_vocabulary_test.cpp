/*
 * Checks the two fixed vocabularies, line groups and line ids, that character data is written in.
 * The tests read them through npcVocabulary(), which returns one object for the whole process, so
 * a write that got through would be seen by later tests too. Lookups go from member name to value,
 * and the two are equal except for one line id.
 */
#include <gtest/gtest.h>

#include "lookbook/errors.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/npc.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// Works only for values that hold a text; std::get throws std::bad_variant_access for anything
// else.
std::string text(const Enum::Value& value) { return std::get<std::string>(value); }

TEST(NpcVocabulary, EveryValueIsItsNameButTheOneShortLineId) {
  const auto& vocabulary = npcVocabulary();
  EXPECT_EQ(vocabulary.NPC_SERIFGROUP.len(), 15u);
  EXPECT_EQ(vocabulary.NPC_SERIFID.len(), 37u);
  // Counted by hand because len() alone would not show that iteration reaches all the members.
  std::size_t groups = 0;
  for (const auto& [name, value] : vocabulary.NPC_SERIFGROUP) {
    ++groups;
    EXPECT_EQ(text(value), name);
    EXPECT_EQ(text(vocabulary.NPC_SERIFGROUP.get(name)), name);
  }
  EXPECT_EQ(groups, 15u) << "iteration visits every member once";
  std::size_t ids = 0;
  for (const auto& [name, value] : vocabulary.NPC_SERIFID) {
    ++ids;
    std::string expected = name == "BAT_POWERDOW" ? "BAT_POWERDOWN" : name;
    EXPECT_EQ(text(value), expected) << name;
    EXPECT_EQ(text(vocabulary.NPC_SERIFID.get(name)), expected) << name;
  }
  EXPECT_EQ(ids, 37u);
}

TEST(NpcVocabulary, PowerDownIsAGroupButItsLineIdLacksTheFinalN) {
  const auto& vocabulary = npcVocabulary();
  EXPECT_EQ(text(vocabulary.NPC_SERIFID.get("BAT_POWERDOW")), "BAT_POWERDOWN");
  EXPECT_EQ(text(vocabulary.NPC_SERIFGROUP.get("BAT_POWERDOWN")), "BAT_POWERDOWN");
  try {
    // Lookup goes by member name, so the value of BAT_POWERDOW is not itself a valid key.
    vocabulary.NPC_SERIFID.get("BAT_POWERDOWN");
    FAIL();
  } catch (const EnumError& error) {
    EXPECT_EQ(error.message(), "\"BAT_POWERDOWN\" is undefined enumerator.");
  }
}

TEST(NpcVocabulary, TextsSharedByBothVocabulariesAreEqual) {
  const auto& vocabulary = npcVocabulary();
  for (const char* name : {"NONE", "GACHA_2", "BAT_POWERUP"}) {
    EXPECT_EQ(vocabulary.NPC_SERIFID.get(name), vocabulary.NPC_SERIFGROUP.get(name)) << name;
  }
}

TEST(NpcVocabulary, WritesAreRefusedAndChangeNothing) {
  const auto& vocabulary = npcVocabulary();
  struct Case {
    const Enum* enumeration;
    const char* name;
  };
  // The first two cases try to change a member and the third to add one; both must be refused with
  // the same message.
  for (const auto& c :
       {Case{&vocabulary.NPC_SERIFGROUP, "GACHA"}, Case{&vocabulary.NPC_SERIFID, "GACHA_1"},
        Case{&vocabulary.NPC_SERIFID, "NEW_MEMBER"}}) {
    try {
      c.enumeration->set(c.name, std::string("changed"));
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.name;
    } catch (const EnumError& error) {
      EXPECT_EQ(error.message(), "Enum is read-only.");
    }
  }
  EXPECT_EQ(text(vocabulary.NPC_SERIFGROUP.get("GACHA")), "GACHA");
  EXPECT_EQ(text(vocabulary.NPC_SERIFID.get("GACHA_1")), "GACHA_1");
  EXPECT_THROW(vocabulary.NPC_SERIFID.get("NEW_MEMBER"), EnumError);
}

TEST(NpcVocabulary, StandsBeforeAnyCharacterLoadsAndIsSharedByAllLayers) {
  // The address is taken before any layer exists and compared after two layers have each loaded a
  // character.
  const NpcVocabulary* before = &npcVocabulary();
  testing::RecordingLayer first(testing::contentRoot());
  testing::RecordingLayer second(testing::contentRoot());
  EXPECT_TRUE(first.events.empty()) << "building the vocabularies logs nothing";
  first.layer.npc().getSerifData(1);
  second.layer.npc().getSerifData(2);
  EXPECT_EQ(&npcVocabulary(), before);
}

}  // namespace
}  // namespace lookbook
