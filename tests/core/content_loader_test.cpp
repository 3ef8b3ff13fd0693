#include "core/content_loader.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "core/module_file.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"
#include "support/refusals.hpp"
#include "support/scratch_root.hpp"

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
  for (const char* name :
       {"serif.serifdata_../x", "serif.serifdata_a/b", "../../etc/passwd", "serif..x", ".serif",
        "serif.", "", "serif.serifdata_0 1", "serif.serifdata_\\x"}) {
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
  testing::expectRefused<StoryScriptData>(
      testing::fixtureRoot(),
      {
          {"serif.serifdata_malformed", "line 3, column 59", "malformed JSON"},
          {"serif.serifdata_wrong_type", "sequences[0].commands[0].character.pos",
           "expected a whole number, found a text"},
          {"serif.serifdata_unknown_key", "sequences[0].commands[0].data.txt",
           "unknown key \"txt\""},
          {"serif.serifdata_twice", "sequences[1].seq", "sequence 1 is written twice"},
      },
      parseStoryScript);
}

TEST(ContentLoader, OrdinaryLoadCachesAndFreshLoadBuildsAnew) {
  ContentLoader loader(testing::fixtureRoot());
  auto first = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  auto again = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_EQ(first, again);
  auto fresh = loader.freshLoad<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_NE(first, fresh);
  EXPECT_EQ(first->sequences().size(), fresh->sequences().size());
  loader.drop("serif.serifdata_three");
  EXPECT_FALSE(loader.isCached("serif.serifdata_three"));
  EXPECT_EQ(first->sequences().size(), 3u) << "a record kept by a caller outlives the cache entry";
}

TEST(ContentLoader, AModuleNoOneHoldsLeavesTheCache) {
  ContentLoader loader(testing::fixtureRoot());
  std::weak_ptr<const StoryScriptData> watch;
  {
    auto held = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
    watch = held;
    EXPECT_TRUE(loader.isCached("serif.serifdata_three"));
    EXPECT_EQ(loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript), held)
        << "an ordinary load of a module still held gives that module";
    EXPECT_EQ(loader.heldModules(), std::vector<std::string>{"serif.serifdata_three"});
  }
  EXPECT_TRUE(watch.expired()) << "the cache keeps no module alive";
  EXPECT_FALSE(loader.isCached("serif.serifdata_three"));
  EXPECT_TRUE(loader.heldModules().empty());
  auto again = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_EQ(again->sequences().size(), 3u) << "a module no one held is read anew";
  EXPECT_TRUE(loader.isCached("serif.serifdata_three"));
}

}  // namespace
}  // namespace lookbook

namespace lookbook {
namespace {

using core::ContentLoader;

// What loading one story module written as `text` reports: its place, or "" if it loads.
struct Refusal {
  std::string place;
  std::string message;
};

Refusal loadStory(const std::string& text) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_case.json", text);
  ContentLoader loader(root.root());
  try {
    loader.load<StoryScriptData>("serif.serifdata_case", parseStoryScript);
  } catch (const ContentError& error) {
    return {error.place(), error.message()};
  }
  return {};
}

std::string command(const char* name = "DELAY") {
  return std::string(R"({"command": ")") + name + R"("})";
}

// A story of one sequence holding the one command `written`.
std::string oneCommand(const std::string& written) {
  return R"({"sequences": [{"seq": 1, "commands": [)" + written + "]}]}";
}

std::string commands(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + command();
  return out;
}

TEST(ContentLoader, BadDocumentsArePlacedAtTheirKeyOrTheirLineAndColumn) {
  const std::string nested = std::string(600, '[') + "1 2" + std::string(600, ']');
  struct Case {
    std::string name;
    std::string text;
    std::string place;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"sequences twice",
       R"({"sequences": [], "sequences": [{"seq": 1, "commands": [)" + command() + "]}]}",
       "sequences", "the key \"sequences\" is written twice"},
      {"seq twice", R"({"sequences": [{"seq": 1, "seq": 2, "commands": [)" + command() + "]}]}",
       "sequences[0].seq", "the key \"seq\" is written twice"},
      {"command twice",
       R"({"sequences": [{"seq": 1, "commands": [{"command": "DELAY", "command": "PLAYSERIF"}]}]})",
       "sequences[0].commands[0].command", "the key \"command\" is written twice"},
      {"group key twice", oneCommand(R"({"command": "DELAY", "character": {"id": 1, "id": 2}})"),
       "sequences[0].commands[0].character.id", "written twice"},
      {"unknown key in character",
       oneCommand(R"({"command": "DELAY", "character": {"colour": 1}})"),
       "sequences[0].commands[0].character.colour", "unknown key \"colour\""},
      {"leading zero", "{\"sequences\": [{\"seq\": 01, \"commands\": []}]}", "line 1, column 24",
       "malformed JSON"},
      {"invalid UTF-8",
       "{\"sequences\": [\n {\"seq\": 1, \"commands\": [{\"command\": \"\xff\"}]}]}",
       "line 2, column 39", "malformed JSON"},
      {"overlong UTF-8", "{\"sequences\": [\"\xc0\xaf\"]}", "line 1, column 17", "malformed JSON"},
      {"number beyond 64 bits", "{\"sequences\": [\n  99999999999999999999]}", "line 2, column 3",
       "malformed JSON"},
      {"number beyond a double", "{\"sequences\": [1e400]}", "line 1, column 16", "malformed JSON"},
      {"deep syntax error", "{\"sequences\": " + nested + "}", "line 1, column 617",
       "malformed JSON"},
      {"command without its name", oneCommand(R"({"data": {"text": "a line"}})"),
       "sequences[0].commands[0]", "missing key \"command\""},
      {"number between 2^63 and 2^64",
       oneCommand(R"({"command": "CHARACTER_SET", "character": {"id": 9223372036854775808}})"),
       "sequences[0].commands[0].character.id", "number out of range"},
      {"largest 64-bit number",
       oneCommand(R"({"command": "CHARACTER_SET", "character": {"pos": 18446744073709551615}})"),
       "sequences[0].commands[0].character.pos", "number out of range"},
      {"no command", R"({"sequences": [{"seq": 1, "commands": []}]})", "sequences[0].commands",
       "a sequence holds 1 to 7 commands, not 0"},
      {"eight commands", R"({"sequences": [{"seq": 1, "commands": [)" + commands(8) + "]}]}",
       "sequences[0].commands", "a sequence holds 1 to 7 commands, not 8"},
      {"large sequence number twice",
       R"({"sequences": [{"seq": 8000000000, "commands": [)" + command() +
           R"(]}, {"seq": 8000000000.0, "commands": [)" + command() + "]}]}",
       "sequences[1].seq", "sequence 8000000000 is written twice"},
      {"sequence number 0", R"({"sequences": [{"seq": 0, "commands": [)" + command() + "]}]}",
       "sequences[0].seq", "a sequence number must be 1 or more"},
      {"sequence number -1", R"({"sequences": [{"seq": -1.0, "commands": [)" + command() + "]}]}",
       "sequences[0].seq", "a sequence number must be 1 or more"},
  };
  for (const auto& c : cases) {
    auto refusal = loadStory(c.text);
    EXPECT_EQ(refusal.place, c.place) << c.name << ": " << refusal.message;
    EXPECT_NE(refusal.message.find(c.message), std::string::npos)
        << c.name << ": " << refusal.message;
  }
  EXPECT_EQ(loadStory(R"({"sequences": [{"seq": 1, "commands": [)" + commands(7) + "]}]}").place,
            "")
      << "seven commands are allowed";
  EXPECT_EQ(loadStory("{\"sequences\": [{\"seq\": 1, \"commands\": [{\"command\": \"PLAYSERIF\", "
                      "\"data\": {\"text\": \"caf\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x91\x97\"}}]}]}")
                .place,
            "")
      << "well-formed UTF-8 of two, three and four bytes";
}

TEST(ContentLoader, AModuleReachedThroughALinkOutOfTheRootIsRefused) {
  testing::ScratchRoot outside;
  outside.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "serifdata_three.json");
  testing::ScratchRoot root;
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "kept/serifdata_three.json");
  std::filesystem::create_directories(root.root() / "serif");
  std::filesystem::create_symlink(outside.root() / "serifdata_three.json",
                                  root.root() / "serif/serifdata_out.json");
  std::filesystem::create_directory_symlink(outside.root(), root.root() / "elsewhere");
  std::filesystem::create_symlink(root.root() / "kept/serifdata_three.json",
                                  root.root() / "serif/serifdata_in.json");
  ContentLoader loader(root.root());
  for (const char* module : {"serif.serifdata_out", "elsewhere.serifdata_three"}) {
    try {
      loader.load<StoryScriptData>(module, parseStoryScript);
      ADD_FAILURE() << module << " was read";
    } catch (const ModuleNotFoundError& error) {
      EXPECT_NE(error.message().find("outside the content root"), std::string::npos)
          << error.message();
    }
  }
  EXPECT_EQ(
      loader.load<StoryScriptData>("serif.serifdata_in", parseStoryScript)->sequences().size(), 3u)
      << "a link that stays inside the root is followed";
}

TEST(ContentLoader, ALoadSweepsTheEntriesOfModulesNoOneHoldsAndKeepsTheHeldOnes) {
  ContentLoader loader(testing::fixtureRoot());
  auto held = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  loader.load<StoryScriptData>("serif.serifdata_plain_numbers", parseStoryScript);
  EXPECT_EQ(loader.entryCount(), 2u) << "the dropped module's entry stays until the next load";
  loader.load<StoryScriptData>("serif.serifdata_no_first", parseStoryScript);
  EXPECT_EQ(loader.entryCount(), 2u) << "that load swept the entry of the module no one held";
  EXPECT_EQ(loader.heldModules(), std::vector<std::string>{"serif.serifdata_three"});
  EXPECT_EQ(loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript), held)
      << "the sweep kept the entry of the module still held";
}

TEST(ContentLoader, AFileThatGrowsAfterItIsOpenedIsNotRead) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_growing.json", oneCommand(command()));
  const auto path = (root.root() / "serif/serifdata_growing.json").string();
  core::ModuleFile file(path, true);
  ASSERT_TRUE(file.isOpen() && file.isRegular());
  const std::size_t size = file.size();
  std::ofstream(path, std::ios::app) << "  ";
  std::string text(size, '\0');
  EXPECT_FALSE(file.read(text.data(), size)) << "its size was taken when it was opened";

  core::ModuleFile unchanged(path, true);
  std::string whole(unchanged.size(), '\0');
  EXPECT_TRUE(unchanged.read(whole.data(), whole.size()));
}

TEST(ContentLoader, ALargeDocumentLeavesNoParseBuffersBehind) {
  testing::ScratchRoot root;
  std::string story = R"({"sequences": [)";
  const int count = 40000;  // about 2 MB of text
  for (int n = 1; n <= count; ++n) {
    story += (n > 1 ? ", " : "") + std::string(R"({"seq": )") + std::to_string(n) +
             R"(, "commands": [{"command": "PLAYSERIF", "data": {"text": "a line"}}]})";
  }
  story += "]}";
  ASSERT_GT(story.size(), 2 * ContentLoader::keptParseCapacity);
  root.write("serif/serifdata_large.json", story);
  root.write("serif/serifdata_small.json", oneCommand(command()));
  ContentLoader loader(root.root());
  EXPECT_EQ(
      loader.load<StoryScriptData>("serif.serifdata_large", parseStoryScript)->sequences().size(),
      static_cast<std::size_t>(count));
  EXPECT_LE(loader.parseCapacity(), ContentLoader::keptParseCapacity);
  loader.load<StoryScriptData>("serif.serifdata_small", parseStoryScript);
  EXPECT_GT(loader.parseCapacity(), 0u) << "a small document's buffers stay for the next load";
}

}  // namespace
}  // namespace lookbook
