// Properties every shipped story script keeps, checked over all of content/serif/.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/content_loader.hpp"
#include "layer/layer_access.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// Reads the story ids from the file names under serif, so a new script is covered without being
// listed here. A missing folder gives an empty list.
std::vector<std::string> shippedStoryIds() {
  std::vector<std::string> ids;
  auto folder = testing::contentRoot() / "serif";
  if (!std::filesystem::exists(folder)) return ids;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    auto stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.starts_with("serifdata_")) {
      // The prefix "serifdata_" is 10 characters long, so "serifdata_0_7" becomes "0_7".
      ids.push_back(stem.substr(10));
    }
  }
  // Directory order is unspecified. Sorting makes runs repeatable and fixes which story is last;
  // the order is by text, so "1_10" comes before "1_2".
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
    // Starting from 0 requires the first number to be at least 1. Later numbers have to rise but
    // may leave gaps.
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
        // A command name that the vocabulary does not know shows up as an exception from get.
        EXPECT_NO_THROW(ids.get(name)) << name;
        // The comparison adds 1 for a line and 0 for other commands.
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
    // Protects the access to the last event below.
    ASSERT_FALSE(played.events.empty()) << storyId;
    EXPECT_EQ(played.events.back().kind, "finishStory") << storyId;
  }
}

TEST(StoryContent, AfterEveryStoryThePlayerHoldsTheCurrentScriptOnly) {
  // One layer plays every story to its end, the host keeping nothing of it: the scripts played
  // before the current one leave memory, the current one stays for its sequences.
  Layer layer({testing::contentRoot(), [](std::string_view) {}});
  const auto ids = shippedStoryIds();
  // The name of the current script is built from the last id, so an empty list has to stop the
  // test here.
  ASSERT_FALSE(ids.empty());
  for (const auto& storyId : ids) {
    // Each story gets a fresh view, so its finished count starts anew and the loop below runs
    // until this story ends.
    auto view = std::make_shared<testing::RecordingView>(std::vector<std::string>{storyId});
    layer.story().enter(view);
    while (view->finished == 0) layer.story().finishSequence(LogArg{std::int64_t{0}});
  }
  // The last id in sorted order is the last one played, hence the script that the player should
  // still hold.
  const std::string current = "serif.serifdata_" + ids.back();
  EXPECT_EQ(layer.story().currentModule(), current);
  // Compares the whole list, so an earlier script still held fails the test just as a missing
  // current one does.
  EXPECT_EQ(LayerAccess::loader(layer).heldModules(), std::vector<std::string>{current});
  // The current script is still the one the player plays: an ordinary load gives it.
  auto& loader = LayerAccess::loader(layer);
  EXPECT_EQ(loader.load<StoryScriptData>(current, parseStoryScript),
            loader.load<StoryScriptData>(current, parseStoryScript));
}

}  // namespace
}  // namespace lookbook
