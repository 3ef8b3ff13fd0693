// Properties every shipped story script keeps, checked over all of content/serif/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/content_loader.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

std::vector<std::string> shippedStoryIds() {
  std::vector<std::string> ids;
  auto folder = testing::contentRoot() / "serif";
  if (!std::filesystem::exists(folder)) return ids;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    auto stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.starts_with("serifdata_")) {
      ids.push_back(stem.substr(10));
    }
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

TEST(StoryContent, EveryStoryLoadsAndKeepsTheCommonForm) {
  core::ContentLoader loader(testing::contentRoot());
  const Enum& ids = storyVocabulary().STORY_COMMANDID;
  const std::set<std::string> standAlone = {"DELAY", "VIEWSHOWPOPUP", "VIEWSETOVERBG"};
  for (const auto& storyId : shippedStoryIds()) {
    SCOPED_TRACE(storyId);
    auto script = loader.load<StoryScriptData>("serif.serifdata_" + storyId, parseStoryScript);
    std::int64_t previous = 0;
    for (const auto& sequence : script->sequences()) {
      SCOPED_TRACE(sequence.logText());
      EXPECT_GT(sequence.number, previous) << "sequences are written in ascending order";
      previous = sequence.number;
      const auto commands = script->commandsOf(sequence);
      EXPECT_GE(commands.size(), 1u);
      EXPECT_LE(commands.size(), 7u);
      int lines = 0;
      for (const auto& command : commands) {
        const std::string name(script->nameOf(command));
        EXPECT_NO_THROW(ids.get(name)) << name;
        lines += name == "PLAYSERIF";
        if (standAlone.contains(name)) {
          EXPECT_EQ(commands.size(), 1u) << name << " stands alone";
        }
      }
      EXPECT_LE(lines, 1) << "a sequence holds at most one line";
    }
  }
}

TEST(StoryContent, EveryStoryPlaysToItsEnd) {
  for (const auto& storyId : shippedStoryIds()) {
    auto played = testing::playStory(testing::contentRoot(), storyId);
    ASSERT_FALSE(played.events.empty()) << storyId;
    EXPECT_EQ(played.events.back().kind, "finishStory") << storyId;
  }
}

}  // namespace
}  // namespace lookbook
