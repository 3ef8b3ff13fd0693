/*
 * Drives the story player through enter and finishSequence and checks, in order, what reaches the
 * view and the log. Entering asks the view for its story ids, reads that story's script and plays
 * sequence 1 to its close; the player then waits until finishSequence logs its argument and plays
 * the next number, or sends finishStory when there is none. Where view and host share one event
 * list, a sequence's own log stands at index 3 after enter and at index 2 after finishSequence, so
 * tests that index into the list clear it first. Two tests build script data by hand to check
 * lookup by number.
 */
#include <gtest/gtest.h>

#include "core/script_log.hpp"
#include "layer/layer_access.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::RecordingLayer;
using testing::RecordingView;

// Flattens events for comparison: a log entry gives its text and any other event its kind, so one
// list shows log lines and view calls in the order they happened. Command parameters are dropped
// here; tests that need them read the events themselves.
std::vector<std::string> kinds(const std::vector<HostEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.kind == "log" ? e.text : e.kind);
  return out;
}

// The view writes into the host's own event list, which is what makes the order between view calls
// and log lines visible. The view keeps a pointer to that list, so the host must outlive its use.
std::shared_ptr<RecordingView> viewFor(RecordingLayer& host, const std::string& id) {
  return std::make_shared<RecordingView>(std::vector<std::string>{id}, &host.events);
}

TEST(StoryPlayer, PlaysThreeSequencesThenFinishes) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  story.enter(viewFor(host, "three"));
  story.finishSequence(LogArg{std::int64_t{1}});
  story.finishSequence(LogArg{std::int64_t{2}});
  story.finishSequence(LogArg{std::int64_t{3}});
  // Sequence 1 has two commands, the others one each. The finish of 3 finds no sequence 4, so
  // finishStory follows its log line directly, with no openSequence between.
  EXPECT_EQ(
      kinds(host.events),
      (std::vector<std::string>{"StoryView_enter()", "getIDs", "openSequence", "seq1.0", "command",
                                "command", "closeSequence", "StoryView_finishSequence() 1",
                                "openSequence", "seq2.0", "command", "closeSequence",
                                "StoryView_finishSequence() 2", "openSequence", "seq3.0", "command",
                                "closeSequence", "StoryView_finishSequence() 3", "finishStory"}));
  EXPECT_EQ(story.currentModule(), "serif.serifdata_three");
}

TEST(StoryPlayer, AScriptWithoutSequenceOneFinishesAtOnce) {
  RecordingLayer host(testing::fixtureRoot());
  host.layer.story().enter(viewFor(host, "no_first"));
  // The sequence is looked up before anything is opened, so a missing sequence 1 leaves neither an
  // openSequence nor a sequence log behind.
  EXPECT_EQ(kinds(host.events),
            (std::vector<std::string>{"StoryView_enter()", "getIDs", "finishStory"}));
}

TEST(StoryPlayer, AStoryEndsAtTheFirstGap) {
  auto played = testing::playStory(testing::fixtureRoot(), "gap_after_30");
  EXPECT_EQ(played.sequences.size(), 30u);
  EXPECT_EQ(played.logs.back(), "StoryView_finishSequence() 30");
  EXPECT_EQ(played.events.back().kind, "finishStory");
}

TEST(StoryPlayer, LogsSequenceNumbersAsTheScriptWritesThem) {
  auto fractional = testing::playStory(testing::fixtureRoot(), "three");
  auto plain = testing::playStory(testing::fixtureRoot(), "plain_numbers");
  // Logs alternate from index 1: the enter log is 0, sequence 1 is 1, its finish is 2 and sequence
  // 2 is 3. By contrast, sequences[1] below is sequence 2, since that list holds sequences only.
  EXPECT_EQ(fractional.logs[1], "seq1.0");
  EXPECT_EQ(plain.logs[1], "seq1");
  EXPECT_EQ(plain.logs[3], "seq2");
  ASSERT_EQ(plain.sequences[1].size(), 1u);
  EXPECT_EQ(plain.sequences[1][0].param, StoryCommandParam{})
      << "DELAY reaches the host as an empty record";
}

TEST(StoryPlayer, GetSeqFuncMatchesWholeNumbersByValueOnly) {
  auto data = std::make_shared<StoryScriptData>();
  data->addCommand(StoryCommand{testing::commandId("DELAY")});
  ASSERT_TRUE(data->addSequence(1, true, 0, 1));
  // The flag differs from the first call, yet the number is still refused: only the number decides
  // what counts as a duplicate.
  EXPECT_FALSE(data->addSequence(1, false, 0, 1)) << "a number stands once";
  ScriptLog log([](std::string_view) {});
  StoryScript script("serif.serifdata_test", "serif/serifdata_test.json", data, log);
  EXPECT_TRUE(script.getSeqFunc(1.0));
  for (double other : {0.0, -1.0, 1.5, 2.0}) EXPECT_FALSE(script.getSeqFunc(other)) << other;
  EXPECT_FALSE(script.getSeqFunc(std::string("1")));
}

TEST(StoryPlayer, SequencesAreFoundByNumberWhereverTheNumberStands) {
  // Small numbers stand in the table by number, large ones in the hash; both find each
  // sequence and refuse a number written twice.
  StoryScriptData data;
  // Five sequences follow, so the last one goes past the reserved four and must still be stored
  // and found.
  data.reserve(4, 4);
  const std::vector<std::int64_t> numbers = {2, 1, 4095, std::int64_t{1} << 40, 9'000'000'000'000};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    data.addCommand(StoryCommand{testing::commandId("DELAY")});
    // Each command is added just before its sequence, so i is the index of that sequence's only
    // command.
    ASSERT_TRUE(data.addSequence(numbers[i], false, i, 1)) << numbers[i];
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    ASSERT_NE(data.find(numbers[i]), nullptr) << numbers[i];
    // Sequences keep the order they were added in, not number order: number 2 is at index 0 and
    // number 1 at index 1. Lookup must return that very element, not a copy.
    EXPECT_EQ(data.find(numbers[i]), &data.sequences()[i]) << numbers[i];
    EXPECT_FALSE(data.addSequence(numbers[i], true, 0, 1)) << numbers[i] << " twice";
  }
  // 4096 and 2^40 + 1 sit right beside stored numbers, so a lookup that lands on a neighbour would
  // show here.
  for (std::int64_t other : {std::int64_t{0}, std::int64_t{3}, std::int64_t{4096},
                             (std::int64_t{1} << 40) + 1, std::int64_t{-1}}) {
    EXPECT_EQ(data.find(other), nullptr) << other;
  }
  EXPECT_EQ(data.sequences().size(), numbers.size());
}

TEST(StoryPlayer, ABadCommandNameStopsItsSequenceMidway) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  // Entering succeeds although the script holds a bad name; the fault only surfaces when its
  // sequence is played.
  story.enter(viewFor(host, "bad_command_mid"));
  host.events.clear();
  try {
    story.finishSequence(LogArg{std::int64_t{1}});
    FAIL();
  } catch (const ContentError& error) {
    EXPECT_EQ(error.message(), "\"RVT_DETACH\" is undefined enumerator.");
    EXPECT_EQ(error.module(), "serif.serifdata_bad_command_mid");
    EXPECT_NE(error.file().find("serifdata_bad_command_mid.json"), std::string::npos);
    // Places count from zero, so this is the second command of the second sequence, which fits the
    // single command event recorded before the fault.
    EXPECT_EQ(error.place(), "sequences[1].commands[1].command");
  }
  EXPECT_EQ(kinds(host.events), (std::vector<std::string>{"StoryView_finishSequence() 1",
                                                          "openSequence", "seq2.0", "command"}))
      << "the command before the fault reached the host; no closeSequence";
  // The player had already moved to 2 when the command failed, so the next finish goes on to 3
  // instead of trying 2 again.
  EXPECT_EQ(story.currentSequence(), 2);
  host.events.clear();
  story.finishSequence(LogArg{std::int64_t{2}});
  EXPECT_EQ(kinds(host.events)[2], "seq3.0");
}

TEST(StoryPlayer, AnAbsentStoryLeavesThePreviousOneCurrent) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  auto first = viewFor(host, "three");
  story.enter(first);
  EXPECT_THROW(story.enter(viewFor(host, "no_such_story")), ModuleNotFoundError);
  // An id that holds a path is refused with the same error as an absent story, even though it ends
  // in the name of an existing one.
  EXPECT_THROW(story.enter(viewFor(host, "../serif/serifdata_three")), ModuleNotFoundError);
  EXPECT_EQ(story.currentModule(), "serif.serifdata_three");
  EXPECT_EQ(story.currentSequence(), 1);
  // Drops the events of the failed enters too, so index 2 below belongs to the next sequence.
  host.events.clear();
  story.finishSequence(LogArg{std::int64_t{1}});
  EXPECT_EQ(kinds(host.events)[2], "seq2.0");
}

TEST(StoryPlayer, AFailedEnterKeepsThePreviousViewObject) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  auto first = viewFor(host, "three");
  story.enter(first);
  // A separate list tells the two views apart: had the second one taken over, openSequence would
  // land here and not in host.events.
  std::vector<HostEvent> missed;
  auto second = std::make_shared<RecordingView>(std::vector<std::string>{"no_such_story"}, &missed);
  EXPECT_THROW(story.enter(second), ModuleNotFoundError);
  host.events.clear();
  story.finishSequence(LogArg{std::int64_t{1}});
  EXPECT_EQ(kinds(host.events)[1], "openSequence") << "the first view object plays on";
  EXPECT_EQ(kinds(missed), std::vector<std::string>{"getIDs"})
      << "the failed enter's view object was asked for its story and nothing else";
}

// A text written empty is a text, not an absent key: the host gets "" where the story wrote it.
TEST(StoryPlayer, AnEmptyTextReachesTheHostAsAnEmptyText) {
  testing::ScratchRoot root;
  root.write("serif/serifdata_case.json",
             R"({"sequences": [{"seq": 1, "commands": [)"
             R"({"command": "PLAYSERIF", "data": {"text": "", "file": "6_1"},)"
             R"( "character": {"id": 6, "name": ""}},)"
             R"({"command": "PLAYSERIF", "data": {"file": "6_2"}}]}]})");
  RecordingLayer host(root.root());
  // Given no shared list, this view records its own events, which are read back through events().
  auto view = std::make_shared<RecordingView>(std::vector<std::string>{"case"});
  host.layer.story().enter(view);
  std::vector<StoryCommandParam> params;
  for (const auto& e : view->events()) {
    if (e.kind == "command") params.push_back(e.param);
  }
  ASSERT_EQ(params.size(), 2u);
  ASSERT_TRUE(params[0].data && params[0].character);
  // Compared as optionals, because an absent text and an empty one are unequal only in that form.
  EXPECT_EQ(params[0].data->text, std::optional<std::string>(""));
  EXPECT_EQ(params[0].character->name, std::optional<std::string>(""));
  EXPECT_EQ(params[0].data->file, std::optional<std::string>("6_1"));
  ASSERT_TRUE(params[1].data);
  EXPECT_EQ(params[1].data->text, std::nullopt) << "an absent text stays absent";
}

TEST(StoryPlayer, EveryEnterPlaysFromSequenceOneOfAFreshScript) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  story.enter(viewFor(host, "three"));
  story.finishSequence(LogArg{std::int64_t{1}});
  story.enter(viewFor(host, "three"));
  EXPECT_EQ(story.currentSequence(), 1);
  story.enter(viewFor(host, "plain_numbers"));
  // The last event is a close, not an open: enter plays the whole first sequence before it
  // returns.
  EXPECT_EQ(host.events.back().kind, "closeSequence");
  EXPECT_EQ(story.currentSequence(), 1);
}

TEST(StoryPlayer, FinishSequenceArgumentsAreOnlyLogged) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  EXPECT_THROW(story.finishSequence(LogArg{std::int64_t{1}}), StateError) << "no story entered yet";
  story.enter(viewFor(host, "three"));
  story.exit();
  // Exit does not drop the story, so finishing still moves it from sequence 1 to 2.
  story.finishSequence(LogArg{std::int64_t{7}});
  EXPECT_EQ(story.currentSequence(), 2) << "7 plays no part in which sequence comes next";
  // A refused argument must throw before the player advances, which is why the sequence is still 2
  // afterwards. Text is accepted when it reads as a number, as "2" does below.
  EXPECT_THROW(story.finishSequence(std::nullopt), LogFormatError);
  EXPECT_THROW(story.finishSequence(LogArg{std::string("seven")}), LogFormatError);
  EXPECT_EQ(story.currentSequence(), 2);
  story.finishSequence(LogArg{std::string("2")});
  EXPECT_EQ(story.currentSequence(), 3);
}

TEST(StoryPlayer, AViewWithoutAStoryIdChangesNothing) {
  RecordingLayer host(testing::fixtureRoot());
  auto& story = host.layer.story();
  story.enter(viewFor(host, "three"));
  auto silent = std::make_shared<RecordingView>(std::vector<std::string>{});
  // A view with no ids raises StateError, unlike an id whose script cannot be found, which raises
  // ModuleNotFoundError.
  EXPECT_THROW(story.enter(silent), StateError);
  EXPECT_EQ(story.currentModule(), "serif.serifdata_three");
}

TEST(StoryPlayer, EachRunBuildsDistinctRecordsWithEqualContents) {
  RecordingLayer host(testing::fixtureRoot());
  auto& loader = LayerAccess::loader(host.layer);
  auto script = [&] {
    return loader.load<StoryScriptData>("serif.serifdata_three", parseStoryScript);
  };
  host.layer.story().enter(viewFor(host, "three"));
  auto first = script();
  host.layer.story().enter(viewFor(host, "three"));
  auto second = script();
  // Compares addresses, not contents. Because first is still held, a new record cannot reuse its
  // address and pass for the old one.
  EXPECT_NE(first, second) << "the second run read the script afresh";
  ASSERT_EQ(first->sequences().size(), second->sequences().size());
  for (std::size_t i = 0; i < first->sequences().size(); ++i) {
    const auto& a = first->sequences()[i];
    const auto& b = second->sequences()[i];
    EXPECT_EQ(a.logText(), b.logText());
    auto aCommands = first->commandsOf(a);
    auto bCommands = second->commandsOf(b);
    ASSERT_EQ(aCommands.size(), bCommands.size());
    for (std::size_t k = 0; k < aCommands.size(); ++k) {
      EXPECT_EQ(first->nameOf(aCommands[k]), second->nameOf(bCommands[k]));
      EXPECT_EQ(first->paramOf(aCommands[k]), second->paramOf(bCommands[k]));
    }
  }
}

TEST(StoryPlayer, TheFirstStoryIdTheViewGivesIsPlayed) {
  RecordingLayer host(testing::fixtureRoot());
  auto view = std::make_shared<RecordingView>(std::vector<std::string>{"three", "plain_numbers"},
                                              &host.events);
  host.layer.story().enter(view);
  EXPECT_EQ(host.layer.story().currentModule(), "serif.serifdata_three");
  EXPECT_EQ(kinds(host.events)[3], "seq1.0") << "plain_numbers would log seq1";
}

}  // namespace
}  // namespace lookbook
