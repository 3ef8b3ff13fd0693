// Every story id that a stage names either has a story script under content/serif/ or is on the
// list of ids the game knowingly holds no script for (the host follows them to no story).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "support/map_modules.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// A group of story ids, with the chapter id of the map whose stages name them.
struct StoryGroup {
  std::string what;
  std::int64_t chapterId;
  std::vector<std::string> ids;
};

// Before and after the battle: "e4_1", "e4_1b".
void addPair(std::vector<std::string>& ids, const std::string& before) {
  ids.push_back(before);
  ids.push_back(before + "b");
}

// The stories of an event line: e<n>_1, e<n>_1b, ... e<n>_<points>b.
std::vector<std::string> eventStories(int event, int points) {
  std::vector<std::string> ids;
  for (int k = 1; k <= points; ++k)
    addPair(ids, "e" + std::to_string(event) + "_" + std::to_string(k));
  return ids;
}

// The stories of a chapter: main episodes <c>_1 to <c>_10 with <c>_<k>b, special episodes
// <c>_1sp to <c>_3sp with <c>_<k>bsp.
std::vector<std::string> chapterStories(int chapter) {
  std::vector<std::string> ids;
  std::string c = std::to_string(chapter) + "_";
  for (int k = 1; k <= 10; ++k) addPair(ids, c + std::to_string(k));
  for (int k = 1; k <= 3; ++k) {
    ids.push_back(c + std::to_string(k) + "sp");
    ids.push_back(c + std::to_string(k) + "bsp");
  }
  return ids;
}

// Story ids that stages name and that no story script will ever hold.
const std::vector<StoryGroup>& storiesWithoutScript() {
  static const std::vector<StoryGroup> groups{
      {"chapter 1's first event branch", 101, eventStories(1, 5)},
      {"chapter 1's second event branch", 101, eventStories(2, 5)},
      {"chapter 1's third event branch", 101, eventStories(3, 5)},
      {"the missing after-battle story of chapter 3, episode 6", 103, {"3_6b"}},
      {"the missing stories of chapter 5, episode 6 and special episode 2", 105, {"5_6", "5_2sp"}},
      {"chapter 6", 106, chapterStories(6)},
      {"chapter 7", 107, chapterStories(7)},
      {"chapter 8", 108, chapterStories(8)},
      {"event map E4", 30001, eventStories(4, 5)},
      {"event map E5", 30002, eventStories(5, 5)},
      {"event map E6", 30003, eventStories(6, 5)},
      {"event map E7", 30004, eventStories(7, 5)},
      {"event map E8", 30005, eventStories(8, 4)},
      {"event map E9", 30006, eventStories(9, 4)},
      {"event map E10", 30007, eventStories(10, 4)},
      {"event map E11", 30008, eventStories(11, 4)},
      {"event map E12", 30009, eventStories(12, 4)},
  };
  return groups;
}

// The group that lists a story id, or null.
const StoryGroup* groupOf(const std::vector<StoryGroup>& groups, const std::string& id) {
  for (const auto& group : groups) {
    if (std::find(group.ids.begin(), group.ids.end(), id) != group.ids.end()) return &group;
  }
  return nullptr;
}

bool hasScript(const std::string& storyId) {
  static core::ContentLoader loader(testing::contentRoot());
  return std::filesystem::is_regular_file(loader.fileFor("serif.serifdata_" + storyId));
}

// Every story id that a stage names, with the places that name it.
std::map<std::string, std::vector<std::string>> namedStories(std::int64_t onlyChapterId = 0) {
  std::map<std::string, std::vector<std::string>> named;
  for (const auto& module : testing::shippedMapModules()) {
    if (onlyChapterId != 0 && module.file.chapterId != onlyChapterId) continue;
    for (const auto& [id, stage] : module.data->stageinfo()) {
      for (const auto& step : stage->seqs) {
        if (!step.storyInfo) continue;
        named[step.storyInfo->fid].push_back(module.file.module + " stage " + std::to_string(id) +
                                             " step " + std::to_string(step.id));
      }
    }
  }
  return named;
}

TEST(StageStoryIds, EveryStoryAStageNamesHasAScriptOrIsListed) {
  ASSERT_FALSE(testing::shippedMapModules().empty());
  for (const auto& [storyId, places] : namedStories()) {
    SCOPED_TRACE("story " + storyId + ", named by " + places.front());
    ASSERT_TRUE(core::ContentLoader::isModuleName("serif.serifdata_" + storyId))
        << "\"" << storyId << "\" cannot name a story module";
    if (hasScript(storyId)) continue;
    EXPECT_TRUE(groupOf(storiesWithoutScript(), storyId))
        << "no script serif.serifdata_" << storyId << ", and the id is not listed as without one";
  }
}

TEST(StageStoryIds, NoStoryListedWithoutAScriptHasOne) {
  for (const auto& group : storiesWithoutScript()) {
    for (const auto& storyId : group.ids) {
      EXPECT_FALSE(hasScript(storyId)) << "serif.serifdata_" << storyId << " exists, but "
                                       << group.what << " is listed as holding no script";
    }
  }
}

TEST(StageStoryIds, EveryListedStoryIsNamedByAStageOfItsMap) {
  // Checked for the maps present; a listed id that its map does not name is a stale entry or a
  // wrong story id in the map.
  for (const auto& group : storiesWithoutScript()) {
    auto named = namedStories(group.chapterId);
    if (named.empty()) continue;  // the content holds no such map
    for (const auto& storyId : group.ids) {
      EXPECT_TRUE(named.contains(storyId))
          << storyId << " (" << group.what << ") is named by no stage of map.mapdata_"
          << group.chapterId;
    }
  }
}

}  // namespace
}  // namespace lookbook
