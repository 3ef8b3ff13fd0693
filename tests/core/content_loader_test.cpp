#include <gtest/gtest.h>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using core::ContentLoader;

TEST(ContentLoader, MapsDottedNamesToFilesUnderTheRoot) {
  ContentLoader loader("/content");
  EXPECT_EQ(loader.fileFor("serif.serifdata_0_1"), "/content/serif/serifdata_0_1.json");
  EXPECT_EQ(loader.fileFor("map.mapdata_100"), "/content/map/mapdata_100.json");
}

TEST(ContentLoader, RefusesNamesThatCouldLeaveTheRoot) {
  ContentLoader loader(testing::fixtureRoot());
  for (const char* name : {"serif.serifdata_../x", "serif.serifdata_a/b", "../../etc/passwd",
                           "serif..x", ".serif", "serif.", "", "serif.serifdata_0 1",
                           "serif.serifdata_\\x"}) {
    try {
      loader.fileFor(name);
      ADD_FAILURE() << name;
    } catch (const ModuleNotFoundError& error) {
      EXPECT_EQ(error.module(), name);
      EXPECT_EQ(error.file(), "") << "no file is ever named for " << name;
    }
  }
}

TEST(ContentLoader, ReportsMissingAndMalformedModulesWithNameFileAndPlace) {
  ContentLoader loader(testing::fixtureRoot());
  try {
    loader.load<StoryScriptData>("serif.serifdata_absent", parseStoryScript);
    FAIL();
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_absent");
    EXPECT_NE(error.file().find("serif/serifdata_absent.json"), std::string::npos);
  }
  struct Case {
    const char* module;
    const char* place;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"serif.serifdata_malformed", "line 3, column 59", "malformed JSON"},
      {"serif.serifdata_wrong_type", "sequences[0].commands[0].character.pos", "expected a whole number, found a text"},
      {"serif.serifdata_unknown_key", "sequences[0].commands[0].data.txt", "unknown key \"txt\""},
      {"serif.serifdata_twice", "sequences[1].seq", "sequence 1 is written twice"},
  };
  for (const auto& c : cases) {
    try {
      loader.load<StoryScriptData>(c.module, parseStoryScript);
      ADD_FAILURE() << c.module;
    } catch (const ContentError& error) {
      EXPECT_EQ(error.module(), c.module);
      EXPECT_NE(error.file().find(std::string(c.module).substr(6) + ".json"), std::string::npos);
      EXPECT_EQ(error.place(), c.place) << c.module;
      EXPECT_NE(error.message().find(c.message), std::string::npos) << error.message();
      EXPECT_FALSE(loader.isCached(c.module));
    }
  }
}

TEST(ContentLoader, OrdinaryLoadCachesAndFreshLoadBuildsAnew) {
  ContentLoader loader(testing::fixtureRoot());
  auto first = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  auto again = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_EQ(first, again);
  auto fresh = loader.freshLoad<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_NE(first, fresh);
  EXPECT_EQ(first->sequences.size(), fresh->sequences.size());
  loader.drop("serif.serifdata_three");
  EXPECT_FALSE(loader.isCached("serif.serifdata_three"));
  EXPECT_EQ(first->sequences.size(), 3u) << "a record kept by a caller outlives the cache entry";
}

}  // namespace
}  // namespace lookbook
