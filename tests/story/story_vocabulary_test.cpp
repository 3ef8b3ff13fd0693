/*
 * Pins sampled member numbers, the member counts and the lookup failures of the one shared story
 * vocabulary object.
 */
#include "lookbook/story_vocabulary.hpp"

#include <gtest/gtest.h>

#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

TEST(StoryVocabulary, MembersAndCounts) {
  const auto& v = storyVocabulary();
  struct Case {
    const Enum& e;
    const char* member;
    std::int64_t value;
  };
  const std::vector<Case> cases = {
      {v.STORY_LOCATION, "NONE", 0},
      {v.STORY_LOCATION, "CENTER", 5},
      {v.STORY_ANIM_TYPE, "FADEOUT", 3},
      {v.STORY_ANIM_DIR, "DOWN", 4},
      {v.STORY_EMOTION, "NORMAL1", 1},
      {v.STORY_EMOTION, "RAGE", 21},
      {v.STORY_COMMANDID, "PLAYSERIF", 1},
      {v.STORY_COMMANDID, "DELAY", 10000},
      {v.STORY_COMMANDID, "RVT_COMMAND", 2100},
      {v.STORY_COMMANDID, "RVT_DETTACH", 2004},
  };
  for (const auto& c : cases) EXPECT_EQ(c.e.number(c.member), c.value) << c.member;
  EXPECT_EQ(v.STORY_LOCATION.len(), 6u);
  EXPECT_EQ(v.STORY_ANIM_TYPE.len(), 4u);
  EXPECT_EQ(v.STORY_ANIM_DIR.len(), 5u);
  EXPECT_EQ(v.STORY_EMOTION.len(), 21u);
  EXPECT_EQ(v.STORY_COMMANDID.len(), 34u);
  EXPECT_EQ(MYAVATAR_ID, -999);
  // The same address twice shows that a later call returns the first object and does not build
  // another.
  EXPECT_EQ(&storyVocabulary(), &v) << "built once";
}

// The command table spells this member RVT_DETTACH, number 2004, so the spelling with a single T
// must raise an error that quotes the name asked for.
TEST(StoryVocabulary, MisspelledDetachIsUndefined) {
  try {
    storyVocabulary().STORY_COMMANDID.get("RVT_DETACH");
    FAIL();
  } catch (const EnumError& error) {
    EXPECT_EQ(error.message(), "\"RVT_DETACH\" is undefined enumerator.");
  }
  // Set throws even though PLAYSERIF exists and already holds 1.
  EXPECT_THROW(storyVocabulary().STORY_COMMANDID.set("PLAYSERIF", 1), EnumError);
}

}  // namespace
}  // namespace lookbook
