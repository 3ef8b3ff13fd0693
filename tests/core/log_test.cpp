/*
 * Checks how a log call turns a format and its arguments into one line for the sink the log was
 * built with. The sinks here append to a local vector, so the tests can compare the text and count
 * the lines.
 */
#include "lookbook/log.hpp"

#include <gtest/gtest.h>

#include "core/script_log.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

TEST(ScriptLog, FormatsConversions) {
  struct Case {
    const char* format;
    std::vector<LogArg> args;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"StoryView_enter()", {}, "StoryView_enter()"},
      {"StoryView_finishSequence() %d", {std::int64_t{3}}, "StoryView_finishSequence() 3"},
      {"StoryView_finishSequence() %d", {std::string("3")}, "StoryView_finishSequence() 3"},
      {"StoryView_finishSequence() %d", {3.0}, "StoryView_finishSequence() 3"},
      {"NpcData init %s", {std::string("npc.npcdata_2")}, "NpcData init npc.npcdata_2"},
      {"MapView_ready() id1:%d id2:%d",
       {std::int64_t{100}, std::int64_t{20}, std::string("extra")},
       "MapView_ready() id1:100 id2:20"},
      {"100%% %s", {std::int64_t{7}}, "100% 7"},
      {"time %s", {1.23456789}, "time 1.23456789"},
      {"time %s", {1234567.5}, "time 1234567.5"},
      {"time %s", {0.5}, "time 0.5"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    ScriptLog log([&](std::string_view line) { lines.emplace_back(line); });
    // Passing a span lets the argument count vary by row; surplus arguments are ignored, as the
    // row with "extra" shows.
    log(c.format, std::span<const LogArg>(c.args));
    ASSERT_EQ(lines.size(), 1u) << c.format;
    EXPECT_EQ(lines[0], c.expected);
  }
}

// The sink must stay untouched by a refused call, so the whole line has to be formatted before it
// is handed over.
TEST(ScriptLog, BadArgumentsRaiseBeforeAnythingIsPrinted) {
  std::vector<std::string> lines;
  ScriptLog log([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_THROW(log("StoryView_finishSequence() %d"), LogFormatError);
  EXPECT_THROW(log("StoryView_finishSequence() %d", {std::string("three")}), LogFormatError);
  EXPECT_THROW(log("StoryView_finishSequence() %d", {1.5}), LogFormatError);
  // The first conversion succeeds and only the second lacks an argument, so a formatter that
  // printed piece by piece would leave "id 1 and" behind.
  EXPECT_THROW(log("id %d and %s", {std::int64_t{1}}), LogFormatError);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace lookbook
