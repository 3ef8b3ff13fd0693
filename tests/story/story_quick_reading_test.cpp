// A story script is read straight from the parsed document into its compact records, and read
// again by the reading that names places when the quick one refuses it: both give one script.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"
#include "support/same_record.hpp"

namespace lookbook {
namespace {

void expectSameScript(const StoryScriptData& quick, const StoryScriptData& full,
                      const std::string& what) {
  ASSERT_EQ(quick.sequences().size(), full.sequences().size()) << what;
  for (std::size_t s = 0; s < full.sequences().size(); ++s) {
    const auto& a = quick.sequences()[s];
    const auto& b = full.sequences()[s];
    EXPECT_EQ(a.number, b.number) << what;
    EXPECT_EQ(a.logText(), b.logText()) << what;
    ASSERT_EQ(a.commandCount, b.commandCount) << what << " seq " << b.number;
    EXPECT_EQ(quick.find(b.number), &a) << what;
    const auto commandsA = quick.commandsOf(a);
    const auto commandsB = full.commandsOf(b);
    for (std::size_t c = 0; c < commandsB.size(); ++c) {
      EXPECT_EQ(commandsA[c].id, commandsB[c].id) << what << " seq " << b.number;
      EXPECT_EQ(quick.nameOf(commandsA[c]), full.nameOf(commandsB[c])) << what;
      EXPECT_TRUE(testing::sameValue(quick.paramOf(commandsA[c]), full.paramOf(commandsB[c])))
          << what << " seq " << b.number << " command " << c;
    }
  }
}

TEST(StoryQuickReading, EveryScriptReadsAsTheReadingThatNamesPlaces) {
  for (const auto& root : {testing::contentRoot(), testing::fixtureRoot()}) {
    core::ContentLoader loader(root);
    for (const auto& entry : std::filesystem::directory_iterator(root / "serif")) {
      const std::string stem = entry.path().stem().string();
      if (entry.path().extension() != ".json") continue;
      const std::string module = "serif." + stem;
      std::shared_ptr<const StoryScriptData> quick;
      try {
        quick = loader.freshLoad<StoryScriptData>(module, parseStoryScript);
      } catch (const Error&) {
        continue;  // a fixture that fails; its own test names the fault
      }
      simdjson::dom::parser parser;
      simdjson::dom::element document;
      ASSERT_EQ(parser.load(entry.path().string()).get(document), simdjson::SUCCESS);
      const core::ModuleSource source{module, entry.path().string()};
      expectSameScript(*quick, parseStoryScript(core::JsonNode(document, source)), module);
    }
  }
}

}  // namespace
}  // namespace lookbook
