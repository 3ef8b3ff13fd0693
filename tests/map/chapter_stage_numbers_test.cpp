// The stages of a chapter map carry their point's number: main point k of chapter c shows
// "<c>-<k> " and plays "<c>_<k>" then "<c>_<k>b", special point 10 + j shows "<c>-SP<j> " and
// plays "<c>_<j>sp" then "<c>_<j>bsp". Checked over the chapter maps present.
#include <gtest/gtest.h>

#include <string>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_records.hpp"
#include "map/map_data.hpp"
#include "support/map_host.hpp"
#include "support/map_modules.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// What a stage of chapter `chapter` at point number `point` (1 to 13) must carry.
struct ExpectedStage {
  std::string subtitleHead;
  std::string before;
  std::string after;
};

ExpectedStage expectedStage(std::int64_t chapter, std::int64_t point) {
  auto c = std::to_string(chapter);
  if (point <= 10) {
    auto k = std::to_string(point);
    return {c + "-" + k + " ", c + "_" + k, c + "_" + k + "b"};
  }
  auto j = std::to_string(point - 10);
  return {c + "-SP" + j + " ", c + "_" + j + "sp", c + "_" + j + "bsp"};
}

TEST(ChapterStageNumbers, ExpectedFormsOfMainAndSpecialPoints) {
  struct Case {
    std::int64_t chapter;
    std::int64_t point;
    ExpectedStage expected;
  };
  const Case cases[] = {
      {5, 1, {"5-1 ", "5_1", "5_1b"}},
      {5, 10, {"5-10 ", "5_10", "5_10b"}},
      {5, 11, {"5-SP1 ", "5_1sp", "5_1bsp"}},
      {6, 13, {"6-SP3 ", "6_3sp", "6_3bsp"}},
  };
  for (const auto& c : cases) {
    auto got = expectedStage(c.chapter, c.point);
    EXPECT_EQ(got.subtitleHead, c.expected.subtitleHead);
    EXPECT_EQ(got.before, c.expected.before);
    EXPECT_EQ(got.after, c.expected.after);
  }
}

TEST(ChapterStageNumbers, EveryChapterStageCarriesItsPointNumber) {
  int checked = 0;
  // A module that does not load is left out here and fails MapContent's load test.
  for (const auto& map : testing::shippedMapModules()) {
    const auto& file = map.file;
    if (file.chapterId < 101 || file.chapterId > 108) continue;  // chapter maps only
    SCOPED_TRACE(file.module);
    const auto& data = map.data;
    const auto& easy = map.easy;
    ASSERT_TRUE(easy);
    ASSERT_TRUE(data->offsets().E_OFFSET_N);
    const std::int64_t chapter = file.chapterId - 100;
    EXPECT_EQ(easy->chapterID, chapter);
    const auto battleBackground = "battleBG_chap00" + std::to_string(chapter) + ".png";
    for (std::int64_t point = 1; point <= 13; ++point) {
      const auto id = *data->offsets().E_OFFSET_N + point;
      SCOPED_TRACE("point " + std::to_string(point) + ", stage " + std::to_string(id));
      auto stage = data->getStageInfo(id);
      ASSERT_TRUE(stage);
      const auto expected = expectedStage(chapter, point);
      EXPECT_TRUE(stage->displayprm.subtitle.starts_with(expected.subtitleHead))
          << "subtitle \"" << stage->displayprm.subtitle << "\" does not begin with \""
          << expected.subtitleHead << "\"";
      EXPECT_GT(stage->displayprm.subtitle.size(), expected.subtitleHead.size())
          << "no episode title after the stage number";
      ASSERT_TRUE(stage->displayprm.stagename);
      EXPECT_FALSE(stage->displayprm.stagename->empty());
      ASSERT_EQ(stage->seqs.size(), 3u);
      ASSERT_TRUE(stage->seqs[0].storyInfo && stage->seqs[2].storyInfo);
      EXPECT_EQ(stage->seqs[0].storyInfo->fid, expected.before);
      EXPECT_EQ(stage->seqs[2].storyInfo->fid, expected.after);
      ASSERT_TRUE(stage->seqs[1].battleInfo);
      EXPECT_EQ(stage->seqs[1].battleInfo->bgfile, battleBackground);
      ++checked;
    }
  }
  if (checked == 0) GTEST_SKIP() << "the content holds no chapter map";
}

}  // namespace
}  // namespace lookbook
