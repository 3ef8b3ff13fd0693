/*
 * Tests how a module name becomes a loaded story: which file the name leads to, what is refused
 * and with which place and message, how long a loaded module stays cached, and what a load does
 * when files or links change under it. Stories go through parseStoryScript and come from the
 * fixture folder or from a scratch root that the test fills itself. Tests that need the file read
 * on each pass use freshLoad, since an ordinary load gives back a module that is still held. The
 * expected count of 3 sequences is that of the serifdata_three fixture.
 */
#include "core/content_loader.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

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

// The dot becomes a step into a folder and .json is added at the end; underscores stay as they
// are, so the story id 0_1 survives in the file name.
TEST(ContentLoader, MapsDottedNamesToFilesUnderTheRoot) {
  ContentLoader loader("/content");
  EXPECT_EQ(loader.fileFor("serif.serifdata_0_1"), "/content/serif/serifdata_0_1.json");
  EXPECT_EQ(loader.fileFor("map.mapdata_100"), "/content/map/mapdata_100.json");
}

// The names cover slashes, parent steps, empty parts before, between and after dots, the empty
// name, a space and a backslash. The refusal must come before a path is formed, so the error
// carries the name as given and an empty file.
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
  // A well-formed name without a file is refused differently from a bad name: the error does carry
  // the path that was looked for, which tells the reader where the file should stand.
  try {
    loader.load<StoryScriptData>("serif.serifdata_absent", parseStoryScript);
    FAIL();
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_absent");
    EXPECT_NE(error.file().find("serif/serifdata_absent.json"), std::string::npos);
  }
  // Two kinds of place are expected: line and column where the text is not JSON, and the key's
  // path where the JSON is fine but the story is not. For a repeated sequence the path points at
  // the second one, sequences[1], not at the one already accepted.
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

// EXPECT_EQ and EXPECT_NE on the shared pointers compare identity, not content: the second
// ordinary load must return the very same object, the fresh one another object with the same
// number of sequences.
TEST(ContentLoader, OrdinaryLoadCachesAndFreshLoadBuildsAnew) {
  ContentLoader loader(testing::fixtureRoot());
  auto first = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  auto again = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_EQ(first, again);
  auto fresh = loader.freshLoad<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  EXPECT_NE(first, fresh);
  EXPECT_EQ(first->sequences().size(), fresh->sequences().size());
  // Dropping takes the module out of the cache only. The object lives on through `first`, so its
  // sequences can still be read afterwards.
  loader.drop("serif.serifdata_three");
  EXPECT_FALSE(loader.isCached("serif.serifdata_three"));
  EXPECT_EQ(first->sequences().size(), 3u) << "a record kept by a caller outlives the cache entry";
}

TEST(ContentLoader, AModuleNoOneHoldsLeavesTheCache) {
  ContentLoader loader(testing::fixtureRoot());
  // A weak pointer watches the object without holding it, so it can tell whether something else,
  // such as the cache, still does.
  std::weak_ptr<const StoryScriptData> watch;
  {
    auto held = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
    watch = held;
    EXPECT_TRUE(loader.isCached("serif.serifdata_three"));
    // The pointer this load returns is a temporary and is gone at the end of the statement, so
    // `held` is again the caller's only hold when the block closes.
    EXPECT_EQ(loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript), held)
        << "an ordinary load of a module still held gives that module";
    EXPECT_EQ(loader.heldModules(), std::vector<std::string>{"serif.serifdata_three"});
  }
  // With `held` out of scope nothing may own the module: had the cache kept a shared pointer,
  // `watch` would still be alive here.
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
  // Empty for a story that loads, so a test compares it with "" to expect success.
  std::string place;
  std::string message;
};

// Each call has a scratch root and a loader of its own, so no case can be answered from the cache
// of an earlier one. Only ContentError is turned into a Refusal; another exception escapes and
// fails the test.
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

// command() gives {"command": "DELAY"}, the shortest command these tests use: a name and no
// parameter groups.
std::string command(const char* name = "DELAY") {
  return std::string(R"({"command": ")") + name + R"("})";
}

// A story of one sequence holding the one command `written`.
std::string oneCommand(const std::string& written) {
  return R"({"sequences": [{"seq": 1, "commands": [)" + written + "]}]}";
}

// Joins `count` default commands with commas and no brackets, for the caller to put into a list:
// commands(2) gives {"command": "DELAY"}, {"command": "DELAY"}.
std::string commands(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + command();
  return out;
}

// Faults in the JSON text are placed by line and column, both counted from 1; faults in what the
// story says are placed by key path. The table pairs each fault with one exact place, so a check
// moved from one stage to the other shows up as a changed place.
TEST(ContentLoader, BadDocumentsArePlacedAtTheirKeyOrTheirLineAndColumn) {
  // 600 lists stay within the depth limit, so the syntax error inside is what gets reported. The
  // opening text takes 14 columns and the brackets end at 614; the 1 stands at 615, the space at
  // 616 and the unexpected 2 at 617.
  const std::string nested = std::string(600, '[') + "1 2" + std::string(600, ']');
  // Has no syntax error, so that depth alone can be the reason it is refused.
  const std::string atLimit = std::string(1023, '[') + "1" + std::string(1023, ']');
  // Its own error, the 2 at column 14 + 1,500 + 3 = 1,517, lies below the depth limit's column
  // 1,037, so the depth must be reported first.
  const std::string beyondLimit = std::string(1500, '[') + "1 2" + std::string(1500, ']');
  struct Case {
    std::string name;
    std::string text;
    std::string place;
    std::string message;
  };
  // The number cases meet different limits. 99999999999999999999 does not fit 64 bits and is
  // refused as malformed JSON, by line and column. 9223372036854775808 is 2^63, one more than a
  // signed 64-bit number holds: it is read, then refused at its key as out of range. 8000000000
  // and 8000000000.0 count as one sequence number, so the second is a duplicate.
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
      {"lone high surrogate", R"({"sequences": ["\uD800"]})", "line 1, column 17",
       "malformed JSON"},
      {"high surrogate before a letter", R"({"sequences": ["ab\uD800\u0041"]})",
       "line 1, column 19", "malformed JSON"},
      {"high surrogate before another", R"({"sequences": ["\uDBFF\uD800"]})", "line 1, column 17",
       "malformed JSON"},
      {"high surrogate at the end", R"({"sequences": ["\uD800"})", "line 1, column 17",
       "malformed JSON"},
      {"lone low surrogate", "{\"sequences\": [\n \"x\\uDC00\"]}", "line 2, column 4",
       "malformed JSON"},
      // The parser holds 1,023 levels of containers that hold something: the root object and
      // 1,022 lists; the 1,023rd list (column 14 + 1,023) is one too many, whatever follows.
      {"well-formed at the depth limit", "{\"sequences\": " + atLimit + "}", "line 1, column 1037",
       "too deep"},
      {"deeper than the limit, faulty below", "{\"sequences\": " + beyondLimit + "}",
       "line 1, column 1037", "too deep"},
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
    // The place must match exactly, while the message need only contain the expected words. The
    // checks do not stop the loop, so one run shows each case that fails.
    auto refusal = loadStory(c.text);
    EXPECT_EQ(refusal.place, c.place) << c.name << ": " << refusal.message;
    EXPECT_NE(refusal.message.find(c.message), std::string::npos)
        << c.name << ": " << refusal.message;
  }
  // The upper bound from its allowed side: with the refusal of eight above, this fixes the limit
  // at exactly seven.
  EXPECT_EQ(loadStory(R"({"sequences": [{"seq": 1, "commands": [)" + commands(7) + "]}]}").place,
            "")
      << "seven commands are allowed";
  EXPECT_EQ(loadStory(R"({"sequences": [{"seq": 1, "commands": [{"command": "PLAYSERIF", )"
                      R"("data": {"text": "\uD83D\uDC57 \u00e9"}}]}]})")
                .place,
            "")
      << "a surrogate pair and a plain escape";
  // The innermost list is empty and does not count towards the depth, so the root object and 1,022
  // lists make exactly the 1,023 levels allowed. The refusal names a key path, not a column, which
  // shows that the text was parsed and only its first sequence, a list, was turned down.
  EXPECT_EQ(
      loadStory("{\"sequences\": " + std::string(1022, '[') + "[]" + std::string(1022, ']') + "}")
          .place,
      "sequences[0]")
      << "1,022 lists around an empty one are read (and refused as a story)";
  // The four-byte sequence here is U+1F457 again, this time written as raw bytes instead of an
  // escaped pair.
  EXPECT_EQ(loadStory("{\"sequences\": [{\"seq\": 1, \"commands\": [{\"command\": \"PLAYSERIF\", "
                      "\"data\": {\"text\": \"caf\xc3\xa9 \xe3\x81\x82 \xf0\x9f\x91\x97\"}}]}]}")
                .place,
            "")
      << "well-formed UTF-8 of two, three and four bytes";
}

// Two ways out are tried: a module file that is itself a link, and a link to a folder on the way
// to the file. Both targets exist and are readable, so a refusal can only come from where they
// stand.
TEST(ContentLoader, AModuleReachedThroughALinkOutOfTheRootIsRefused) {
  testing::ScratchRoot outside;
  outside.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "serifdata_three.json");
  testing::ScratchRoot root;
  // Stands in a folder of its own, so that the module serifdata_in reaches it through the link and
  // not directly.
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "kept/serifdata_three.json");
  std::filesystem::create_directories(root.root() / "serif");
  std::filesystem::create_symlink(outside.root() / "serifdata_three.json",
                                  root.root() / "serif/serifdata_out.json");
  std::filesystem::create_directory_symlink(outside.root(), root.root() / "elsewhere");
  // An absolute target that lies inside the root: being absolute must not be enough for a refusal.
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
  // Three sequences show that the link's target was read, not just that no error came.
  EXPECT_EQ(
      loader.load<StoryScriptData>("serif.serifdata_in", parseStoryScript)->sequences().size(), 3u)
      << "a link that stays inside the root is followed";
}

// The cache holds an entry per module, not the module itself, so entries of modules already gone
// can pile up until a load removes them.
TEST(ContentLoader, ALoadSweepsTheEntriesOfModulesNoOneHoldsAndKeepsTheHeldOnes) {
  ContentLoader loader(testing::fixtureRoot());
  auto held = loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  // The result is dropped at once, so this module is gone while its entry remains: the held module
  // and this one make 2.
  loader.load<StoryScriptData>("serif.serifdata_plain_numbers", parseStoryScript);
  EXPECT_EQ(loader.entryCount(), 2u) << "the dropped module's entry stays until the next load";
  // Adds its own entry and sweeps the one just abandoned, 2 + 1 - 1 = 2. Without the sweep the
  // count would be 3.
  loader.load<StoryScriptData>("serif.serifdata_no_first", parseStoryScript);
  EXPECT_EQ(loader.entryCount(), 2u) << "that load swept the entry of the module no one held";
  EXPECT_EQ(loader.heldModules(), std::vector<std::string>{"serif.serifdata_three"});
  EXPECT_EQ(loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript), held)
      << "the sweep kept the entry of the module still held";
}

// Works on ModuleFile directly, because the file has to change between being opened and being
// read, a moment a test cannot hit through the loader.
TEST(ContentLoader, AFileThatGrowsAfterItIsOpenedIsNotRead) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_growing.json", oneCommand(command()));
  core::RootFolder folder;
  ASSERT_TRUE(folder.open(root.root()));
  core::ModuleFile file(folder, "serif/serifdata_growing.json");
  ASSERT_EQ(file.opened(), core::ModuleFile::Opened::regular);
  // The temporary stream closes at the end of this statement, so the two spaces are in the file
  // before read is called.
  std::ofstream(root.root() / "serif/serifdata_growing.json", std::ios::app) << "  ";
  std::unique_ptr<char[]> buffer;
  std::size_t capacity = 0;
  std::size_t size = 0;
  EXPECT_EQ(file.read(buffer, capacity, 64, size), core::ModuleFile::Read::changed)
      << "its size was taken when it was opened";

  // A new ModuleFile takes the size as it now is, so the same content reads whole; the expected
  // size is the story's plus the two appended spaces.
  core::ModuleFile unchanged(folder, "serif/serifdata_growing.json");
  EXPECT_EQ(unchanged.read(buffer, capacity, 64, size), core::ModuleFile::Read::whole);
  EXPECT_EQ(size, oneCommand(command()).size() + 2);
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
  // Guards the test itself: a story that fits the kept capacity would not show whether larger
  // buffers are given up.
  ASSERT_GT(story.size(), 2 * ContentLoader::keptParseCapacity);
  root.write("serif/serifdata_large.json", story);
  root.write("serif/serifdata_small.json", oneCommand(command()));
  ContentLoader loader(root.root());
  EXPECT_EQ(
      loader.load<StoryScriptData>("serif.serifdata_large", parseStoryScript)->sequences().size(),
      static_cast<std::size_t>(count));
  // Checked straight after the large load and before the small one, so it is the large load itself
  // that must give its buffers back.
  EXPECT_LE(loader.parseCapacity(), ContentLoader::keptParseCapacity);
  loader.load<StoryScriptData>("serif.serifdata_small", parseStoryScript);
  EXPECT_GT(loader.parseCapacity(), 0u) << "a small document's buffers stay for the next load";
}

}  // namespace
}  // namespace lookbook

namespace lookbook {
namespace {

using core::ContentLoader;

// Reads the file anew on each call, so a changed file shows at once; errors from the load go on to
// the caller, which decides whether they are expected.
std::size_t sequencesOf(ContentLoader& loader, const std::string& module) {
  return loader.freshLoad<StoryScriptData>(module, parseStoryScript)->sequences().size();
}

// An empty file gives the parser nothing to read, so a loader that kept something from an earlier
// load could answer with that. Running the same two files after different first loads brings such
// a leftover to light.
TEST(ContentLoader, AnEmptyFileIsMalformedJsonAfterAnyLoad) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_empty.json", "");
  root.write("serif/serifdata_space.json", "  \n");
  std::string large = R"({"sequences": [)";
  for (int n = 1; n <= 20000; ++n) {
    large += (n > 1 ? ", " : "") + std::string(R"({"seq": )") + std::to_string(n) +
             R"(, "commands": [{"command": "PLAYSERIF", "data": {"text": "a line"}}]})";
  }
  large += "]}";
  // Large enough that its buffers are not kept, so the loads after it start without them.
  ASSERT_GT(large.size(), ContentLoader::keptParseCapacity);
  root.write("serif/serifdata_large.json", large);
  // On a loader's first load, after a large module (whose buffers go) and after a small one.
  for (const char* before : {"", "serif.serifdata_large", "serif.serifdata_space"}) {
    ContentLoader loader(root.root());
    // The empty string stands for no earlier load. The catch below is for serifdata_space, which
    // is refused in this role too; only its effect on the loader matters here.
    if (*before) {
      try {
        loader.load<StoryScriptData>(before, parseStoryScript);
      } catch (const ContentError&) {
      }
    }
    for (const char* module : {"serif.serifdata_empty", "serif.serifdata_space"}) {
      try {
        loader.freshLoad<StoryScriptData>(module, parseStoryScript);
        ADD_FAILURE() << module << " loaded";
      } catch (const ContentError& error) {
        EXPECT_EQ(error.module(), module);
        EXPECT_NE(error.message().find("malformed JSON"), std::string::npos) << error.message();
        // A refused module must leave nothing in the cache that a later ordinary load could
        // return.
        EXPECT_FALSE(loader.isCached(module));
      }
    }
  }
}

TEST(ContentLoader, AFileLargerThanTheParserReadsIsRefusedUnread) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_huge.json", "");
  ContentLoader loader(root.root());
  // A sparse file: it takes no room, and the loader must not make a buffer of its size.
  std::filesystem::resize_file(root.root() / "serif/serifdata_huge.json",
                               simdjson::SIMDJSON_MAXSIZE_BYTES + std::uintmax_t{1});
  // One byte above what simdjson accepts in a document. Adding a uintmax_t keeps the sum from
  // wrapping to 0 where size_t has only 32 bits.
  try {
    loader.load<StoryScriptData>("serif.serifdata_huge", parseStoryScript);
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_huge");
    EXPECT_NE(error.message().find("more than the parser reads"), std::string::npos)
        << error.message();
  }
}

// While the writer runs, a load may find the file empty, cut short or whole. Each outcome must be
// either the full three sequences or a ContentError naming the module; a wrong count or another
// exception fails the test.
TEST(ContentLoader, AFileRewrittenWhileItIsReadGivesItsContentOrAContentError) {
  testing::ScratchRoot root;
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "serif/serifdata_moving.json");
  std::ifstream in(testing::fixtureRoot() / "serif/serifdata_three.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto file = root.root() / "serif/serifdata_moving.json";
  std::atomic<bool> done = false;
  // Truncates the file and writes it again in pieces, in place, over and over.
  std::thread writer([&] {
    while (!done) {
      const int descriptor = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (descriptor < 0) continue;
      // Pieces of 97 bytes leave many moments at which the file is incomplete; std::min cuts the
      // last piece to what is left of the text.
      for (std::size_t at = 0; at < text.size(); at += 97) {
        if (::write(descriptor, text.data() + at, std::min<std::size_t>(97, text.size() - at)) < 0)
          break;
      }
      ::close(descriptor);
    }
  });
  ContentLoader loader(root.root());
  std::size_t whole = 0;
  for (int load = 0; load < 3000; ++load) {
    try {
      EXPECT_EQ(sequencesOf(loader, "serif.serifdata_moving"), 3u);
      // How many loads succeed depends on timing, so the number is only recorded at the end and
      // not checked.
      ++whole;
    } catch (const ContentError& error) {
      EXPECT_EQ(error.module(), "serif.serifdata_moving");
    }
  }
  // The writer looks at `done` only between passes, so after join its last pass is over. The load
  // that follows has no one writing against it and must find the file whole.
  done = true;
  writer.join();
  EXPECT_EQ(sequencesOf(loader, "serif.serifdata_moving"), 3u) << "read whole once it stands";
  RecordProperty("whole loads", static_cast<int>(whole));
}

// Opening a FIFO for reading normally waits until a writer comes, so a loader that opens it like
// any file would hang. A socket file must be refused as well, with its own kind named in the
// message.
TEST(ContentLoader, AFifoOrSocketAsAModuleIsRefusedWithoutBlocking) {
  testing::ScratchRoot root;
  std::filesystem::create_directories(root.root() / "serif");
  const auto fifo = root.root() / "serif/serifdata_fifo.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto socketFile = root.root() / "serif/serifdata_socket.json";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array and strcpy checks no length, so a long scratch path must stop
  // the test here. The comparison is strict to leave room for the closing zero.
  ASSERT_LT(socketFile.string().size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socketFile.c_str());
  // bind is what creates the socket file; no one needs to listen on it for the loader to find it.
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  struct Case {
    const char* module;
    const char* kind;
  };
  for (const Case& c :
       {Case{"serif.serifdata_fifo", "a FIFO"}, Case{"serif.serifdata_socket", "a socket"}}) {
    ContentLoader loader(root.root());
    // Runs on a thread of its own so that the test can stop waiting for it. The result is true for
    // the expected refusal and false if the module loaded.
    auto load = std::async(std::launch::async, [&] {
      try {
        loader.load<StoryScriptData>(c.module, parseStoryScript);
      } catch (const ContentError& error) {
        EXPECT_EQ(error.module(), c.module);
        EXPECT_NE(error.message().find(c.kind), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("not a regular file"), std::string::npos);
        return true;
      }
      return false;
    });
    // Only a guard against a hang: a load that blocks is let go by a writer, and fails.
    if (load.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << c.module << " blocked the load";
      // Opened for writing without blocking: if no reader is waiting, open fails at once instead
      // of hanging the test too. The stuck load has to be released because load.get() below waits
      // for it.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
    EXPECT_TRUE(load.get()) << c.module << " was not refused as content";
  }
  ::close(listening);
}

// Links below the root: followed while they stay below it, refused where they lead out.
TEST(ContentLoader, ALinkIsFollowedOnlyBelowTheRoot) {
  testing::ScratchRoot outside;
  outside.write("serif/serifdata_one.json", oneCommand(command()));
  testing::ScratchRoot root;
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "kept/serifdata_three.json");
  std::filesystem::create_directories(root.root() / "serif");
  // Lets a link leave the root and come back by name: from serif, ../../ reaches the root's
  // parent, and the root's own folder name leads in again. Where the path ends is what counts, not
  // that it passed outside.
  const auto rootName = root.root().filename().string();
  struct Case {
    const char* link;    // below the root
    std::string target;  // as the link writes it
    bool followed;       // else refused
  };
  // The refused cases are not only ways out. A link to itself, one to a folder and one to a name
  // that does not exist stay below the root, yet lead to no file that can be read. The up_and_out
  // and away_relative targets rely on both scratch roots standing in the same parent folder.
  const std::vector<Case> cases = {
      {"serif/serifdata_relative.json", "../kept/serifdata_three.json", true},
      {"serif/serifdata_absolute.json", (root.root() / "kept/serifdata_three.json").string(), true},
      {"serif/serifdata_chain.json", "serifdata_relative.json", true},
      {"serif/serifdata_dotted.json", "./../kept/./serifdata_three.json", true},
      {"serif/serifdata_back_in.json", "../../" + rootName + "/kept/serifdata_three.json", true},
      {"linked/serifdata_three.json", "../kept/serifdata_three.json", true},
      {"kept_link", "kept", true},
      {"serif/serifdata_up.json", "../../serifdata_three.json", false},
      {"serif/serifdata_out.json", (outside.root() / "serif/serifdata_one.json").string(), false},
      {"serif/serifdata_out_chain.json", "serifdata_out.json", false},
      {"serif/serifdata_up_and_out.json",
       "../../" + outside.root().filename().string() + "/serif/serifdata_one.json", false},
      {"away", outside.root().string(), false},
      {"away_relative", "../" + outside.root().filename().string(), false},
      {"serif/serifdata_loop.json", "serifdata_loop.json", false},
      {"serif/serifdata_folder.json", "../kept", false},
      {"serif/serifdata_nowhere.json", "serifdata_absent.json", false},
  };
  for (const auto& c : cases) {
    std::filesystem::create_directories((root.root() / c.link).parent_path());
    // A link stores its target as text, so a target that does not exist is no obstacle to making
    // it.
    std::filesystem::create_symlink(c.target, root.root() / c.link);
  }
  ContentLoader loader(root.root());
  for (const char* module :
       {"serif.serifdata_relative", "serif.serifdata_absolute", "serif.serifdata_chain",
        "serif.serifdata_dotted", "serif.serifdata_back_in", "linked.serifdata_three",
        "kept_link.serifdata_three"}) {
    // Three sequences prove the fixture was read; the file outside has one, so a link followed to
    // it would show in the count.
    EXPECT_EQ(sequencesOf(loader, module), 3u) << module;
  }
  for (const char* module :
       {"serif.serifdata_up", "serif.serifdata_out", "serif.serifdata_out_chain",
        "serif.serifdata_up_and_out", "away.serif.serifdata_one",
        "away_relative.serif.serifdata_one", "serif.serifdata_loop", "serif.serifdata_folder",
        "serif.serifdata_nowhere"}) {
    // Whatever the reason, the error type is the same: the module counts as not found rather than
    // as faulty content.
    EXPECT_THROW(sequencesOf(loader, module), ModuleNotFoundError) << module;
  }
}

// A writer exchanges a module's folder, or its file, for a link to outside the root while
// loads run: no load ever reads the outside file.
TEST(ContentLoader, ALinkSwappedInDuringLoadsIsNeverFollowedOutOfTheRoot) {
  testing::ScratchRoot outside;
  // One sequence here against three in the root's file of the same name: the count tells which of
  // the two a load has read.
  outside.write("serif/serifdata_swap.json", oneCommand(command()));
  testing::ScratchRoot root;
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "serif/serifdata_swap.json");
  // A second copy that is not swapped itself, from which the file swap below makes the module anew
  // on each turn.
  root.copy(testing::fixtureRoot() / "serif/serifdata_three.json", "kept/serifdata_three.json");
  const auto at = [&](const char* relative) { return (root.root() / relative).string(); };
  const std::string outsideFolder = (outside.root() / "serif").string();
  const std::string outsideFile = (outside.root() / "serif/serifdata_swap.json").string();
  struct Swap {
    const char* name;
    std::function<void()> step;
  };
  // Where the file system can exchange two names at once, the folder and a link to outside
  // take turns under the one name; elsewhere the folder is moved away and a link stands there
  // for a moment.
  std::filesystem::create_directory_symlink(outsideFolder, at("serif_link"));
  // Each step puts the link in place and, in the file case and in the folder case without an
  // exchange, takes it away again. In the file case a rename replaces the module's name in one
  // move, so the name exists throughout and a load meets either the file or the link. An exchange
  // changes places only once per step, so two steps make a full turn.
  const std::vector<Swap> swaps = {
      {"the folder for a link",
       [&] {
         if (::renameat2(AT_FDCWD, at("serif").c_str(), AT_FDCWD, at("serif_link").c_str(),
                         RENAME_EXCHANGE) == 0)
           return;
         ::rename(at("serif").c_str(), at("serif_away").c_str());
         ::symlink(outsideFolder.c_str(), at("serif").c_str());
         ::unlink(at("serif").c_str());
         ::rename(at("serif_away").c_str(), at("serif").c_str());
       }},
      {"the file for a link",
       [&] {
         ::symlink(outsideFile.c_str(), at("kept/link_next").c_str());
         ::rename(at("kept/link_next").c_str(), at("serif/serifdata_swap.json").c_str());
         ::link(at("kept/serifdata_three.json").c_str(), at("kept/file_next").c_str());
         ::rename(at("kept/file_next").c_str(), at("serif/serifdata_swap.json").c_str());
       }},
  };
  for (const auto& swap : swaps) {
    // Declared inside the loop: each swap gets a flag that starts false and a writer of its own.
    std::atomic<bool> done = false;
    std::thread writer([&] {
      while (!done) swap.step();
    });
    ContentLoader loader(root.root());
    int outsideReads = 0;
    // The moment between checking a name and opening it is short, so many loads are made to give
    // the swap a chance to fall into it.
    for (int load = 0; load < 20000; ++load) {
      try {
        // A refusal is fine, as the link may be in place just then; what may not happen is a load
        // that succeeds with a count other than three.
        if (sequencesOf(loader, "serif.serifdata_swap") != 3u) ++outsideReads;
      } catch (const ModuleNotFoundError&) {
      }
    }
    done = true;
    // Must come before the folder is looked at below: with the writer still running, it could
    // change places again between the check and the exchange.
    writer.join();
    EXPECT_EQ(outsideReads, 0) << swap.name;
    // The folder ends where it began for the next case.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(at("serif")))) {
      ::renameat2(AT_FDCWD, at("serif").c_str(), AT_FDCWD, at("serif_link").c_str(),
                  RENAME_EXCHANGE);
    }
  }
}

}  // namespace
}  // namespace lookbook
