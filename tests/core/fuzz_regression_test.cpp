// The inputs the fuzz targets (fuzz/) learnt from, kept in tests/fixtures/fuzz/ and named after
// the fault each showed: every one is malformed JSON to simdjson, and the loader refuses each
// as such, placed at a line and column, on its first load and after another.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "story/story_script.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

TEST(FuzzRegression, EachKeptInputIsRefusedAsMalformedJsonAtALineAndColumn) {
  const auto inputs = std::filesystem::path(LOOKBOOK_TEST_FIXTURES) / "fuzz";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(inputs)) {
    SCOPED_TRACE(entry.path().filename().string());
    ++count;
    testing::ScratchRoot root;
    root.copy(entry.path(), "serif/serifdata_kept.json");
    root.write("serif/serifdata_good.json",
               R"({"sequences": [{"seq": 1, "commands": [{"command": "DELAY"}]}]})");
    core::ContentLoader loader(root.root());
    for (bool afterAnother : {false, true}) {
      if (afterAnother) loader.load<StoryScriptData>("serif.serifdata_good", parseStoryScript);
      try {
        loader.freshLoad<StoryScriptData>("serif.serifdata_kept", parseStoryScript);
        ADD_FAILURE() << "loaded";
      } catch (const ContentError& error) {
        EXPECT_TRUE(error.message().starts_with("malformed JSON")) << error.what();
        EXPECT_TRUE(error.place().starts_with("line ")) << error.what();
      }
    }
  }
  EXPECT_GT(count, 0) << "no inputs in " << inputs;
}

}  // namespace
}  // namespace lookbook
