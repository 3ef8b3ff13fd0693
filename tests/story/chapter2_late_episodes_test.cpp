// Chapter 2's episodes 7 to 10 and its special episodes (2_7 to 2_10b, 2_1sp to 2_3bsp), played
// as the host plays them: the keys their lines leave out, the staging commands that carry keys
// of their own, and the sequences that send several commands, beyond what the figures table
// shows.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lookbook/story.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

// Holds the commands that the chapter's later stories send to values written out by hand. The line
// checks go through linesWhere, which runs a predicate over the lines of kStories and returns the
// places that match, to be compared as a whole or searched. The staging check takes single
// sequences from testing::playedShipped and compares them with records built by param and who. The
// last test walks kStories again and checks how each story closes.
const std::vector<std::string> kStories = {"2_7",   "2_7b",   "2_8",   "2_8b",  "2_9",
                                           "2_9b",  "2_10",   "2_10b", "2_1sp", "2_1bsp",
                                           "2_2sp", "2_2bsp", "2_3sp", "2_3bsp"};
// Each id here must also stand in kStories, because linesWhere walks that list alone and an id
// missing there would match nothing.
const std::set<std::string> kSpecial = {"2_1sp", "2_1bsp", "2_2sp", "2_2bsp", "2_3sp", "2_3bsp"};

using testing::commandId;
using testing::Places;
using testing::speakerOf;
using Picks = std::function<bool(const std::string&, const StoryCommandParam&)>;

// The lines of these stories, by place, for which `picks` holds.
Places linesWhere(const Picks& picks) {
  return testing::placesWhere(testing::linesOf(kStories), [&](const testing::Sent& line) {
    return picks(line.story, line.param());
  });
}

// The picks read p.data without testing it, so each line of a story in kStories must carry a data
// group, even one that has no text.
TEST(ChapterTwoLateEpisodes, LinesLeaveOutExactlyTheKeysTheirStoriesLeaveOut) {
  struct Case {
    const char* what;
    Picks picks;
    Places lines;
  };
  // Each row lists every match, so one line too many fails just as one too few does. A place may
  // stand in several rows: 2_2bsp 8 lacks both afterclose and its clip, and 2_1sp 72 both text and
  // clip. A change to one line can therefore touch more than one row.
  const std::vector<Case> cases = {
      {"no afterclose",
       [](const std::string&, const StoryCommandParam& p) { return !p.data->afterclose; },
       {{"2_7", 3},
        {"2_9", 3},
        {"2_1sp", 6},
        {"2_2bsp", 3},
        {"2_2bsp", 4},
        {"2_2bsp", 5},
        {"2_2bsp", 8},
        {"2_2bsp", 9},
        {"2_2bsp", 10},
        {"2_3bsp", 23},
        {"2_3bsp", 24}}},
      {"no text",
       [](const std::string&, const StoryCommandParam& p) { return !p.data->text; },
       {{"2_9b", 16}, {"2_1sp", 72}}},
      {"an avatar line without namepos",
       [](const std::string&, const StoryCommandParam& p) {
         // The speaker test comes first, so the character group is read only for a line that has
         // id -999.
         return speakerOf(p) == -999 && !p.character->namepos;
       },
       {{"2_1bsp", 10}, {"2_1bsp", 12}, {"2_2bsp", 4}, {"2_3sp", 3}, {"2_3sp", 6}}},
      {"a plate shown on another side than the speaker stands",
       [](const std::string&, const StoryCommandParam& p) {
         // Both sides must be present before they are compared. A line without namepos is thus no
         // mismatch here; for the avatar, the row above catches it.
         return p.character && p.character->pos && p.character->namepos &&
                *p.character->pos != *p.character->namepos;
       },
       {{"2_9", 7}, {"2_9", 8}, {"2_9", 9}}},
      {"a line of the main cast without a voice clip in a special story",
       [](const std::string& story, const StoryCommandParam& p) {
         // Ids 1 to 4 count as the main cast, so the avatar at -999 is not picked. Four of the
         // five places listed are the "......" lines checked in the next test; the fifth, 2_1sp
         // 72, has no text at all.
         return kSpecial.contains(story) && speakerOf(p) >= 1 && speakerOf(p) <= 4 && !p.data->file;
       },
       {{"2_1sp", 49}, {"2_1sp", 72}, {"2_2sp", 26}, {"2_2bsp", 8}, {"2_3sp", 49}}},
      {"the mystery plate",
       [](const std::string&, const StoryCommandParam& p) {
         return p.character && p.character->name == "???";
       },
       {{"2_7", 6}, {"2_7", 8}, {"2_7", 9}}},
      {"a line of character 1 in 2_10 without its look",
       [](const std::string& story, const StoryCommandParam& p) {
         return story == "2_10" && speakerOf(p) == 1 && !p.character->type;
       },
       {{"2_10", 16}, {"2_10", 18}, {"2_10", 22}, {"2_10", 24}, {"2_10", 25}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linesWhere(c.picks), c.lines) << c.what;
  }
}

TEST(ChapterTwoLateEpisodes, SilentAndOneLetterLinesAreWrittenAsTheirStoriesFixThem) {
  // Comparing the optional text with a string is false when the text is absent, so a line without
  // text is passed over and not dereferenced.
  auto silent = linesWhere(
      [](const std::string&, const StoryCommandParam& p) { return p.data->text == "......"; });
  // This asks only that these four places are among the silent lines; further silent lines
  // elsewhere do not fail it.
  for (const testing::Place& line :
       std::vector<testing::Place>{{"2_1sp", 49}, {"2_2sp", 26}, {"2_2bsp", 8}, {"2_3sp", 49}}) {
    EXPECT_TRUE(silent.contains(line)) << line.first << " " << line.second;
  }
  // Indexes count from 0 here, so this is the first command of the 21st sequence. at() throws if
  // the story becomes shorter, which fails the test.
  const auto& aria = testing::playedShipped("2_7").sequences.at(20).at(0).param;
  // The assertion leaves the test before the lines below dereference a missing text.
  ASSERT_TRUE(aria.data && aria.data->text);
  ASSERT_EQ(aria.data->text->size(), 1u);
  // std::isupper is undefined for negative values other than EOF, which a plain char may hold,
  // hence the cast.
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(aria.data->text->front())));
}

// An empty optional means the group is absent, which differs from a group whose keys are all
// unset. The fourth member stays empty, so a sent record with anything there would not compare
// equal.
StoryCommandParam param(std::optional<StoryDataParam> data,
                        std::optional<StoryCharacterParam> character,
                        std::optional<StoryAnimationParam> animation = std::nullopt) {
  return StoryCommandParam{std::move(data), std::move(character), std::move(animation), {}};
}

// Keys that have no argument here keep their defaults, so a sent character with any further key
// set fails the comparison.
StoryCharacterParam who(std::int64_t id, std::optional<std::int64_t> type,
                        std::optional<std::int64_t> pos, std::optional<std::string> name = {},
                        std::optional<std::int64_t> namepos = {}) {
  StoryCharacterParam character;
  character.id = id;
  character.type = type;
  character.pos = pos;
  character.name = std::move(name);
  character.namepos = namepos;
  return character;
}

TEST(ChapterTwoLateEpisodes, OpeningsSceneChangesAndStagingSendTheirCommandsAsWritten) {
  struct Sent {
    const char* command;
    StoryCommandParam param;
  };
  struct Case {
    const char* story;
    // Counted from 1, as in the failure messages; sequence 10 is read from index 9.
    std::size_t seq;
    std::vector<Sent> sent;
  };
  // The first member is the animation type, 2 for the fade in and 3 for the fade out. The other
  // members stay unset, which is why 2_1sp's sequence 44, with 1.0 in the second, spells out its
  // own record.
  const StoryAnimationParam fadeIn{2, {}, {}, {}, {}};
  const StoryAnimationParam fadeOut{3, {}, {}, {}, {}};
  const std::vector<Case> cases = {
      // 2_10b spreads its opening over two sequences and changes its background with character 1
      // taken off by id alone.
      {"2_10b",
       1,
       {{"VIEWSETBG", param(StoryDataParam{{}, "bg_regular_007_01.png", {}}, {})},
        {"VIEWSETMAINTITLE", param(StoryDataParam{"Chapter 2 - Sequin Bay", {}, {}}, {})}}},
      {"2_10b",
       2,
       {{"VIEWSETTITLE", param(StoryDataParam{"2-10 A Challenge for Valerie", {}, {}}, {})},
        {"SOUND_BGM", param(StoryDataParam{{}, "bgm_secret", {}}, {})},
        {"VIEWANIMATION", param({}, {}, fadeIn)}}},
      {"2_10b",
       10,
       {{"CHARACTER_UNSET", param({}, who(1, {}, {}))},
        {"VIEWSETBG", param(StoryDataParam{{}, "bg_regular_002_02.png", {}}, {})}}},
      // 2_1sp fades in on its first background and changes background and music in one sequence.
      {"2_1sp",
       1,
       {{"VIEWSETBG", param(StoryDataParam{{}, "bg_regular_005_02.png", {}}, {}, fadeIn)},
        {"VIEWSETMAINTITLE", param(StoryDataParam{"Chapter 2 - Sequin Bay", {}, {}}, {})},
        {"VIEWSETTITLE", param(StoryDataParam{"2-SP1 Late for the Club", {}, {}}, {})},
        {"SOUND_BGM", param(StoryDataParam{{}, "bgm_school", {}}, {})},
        {"VIEWANIMATION", param({}, {}, fadeIn)}}},
      {"2_1sp",
       8,
       {{"VIEWSETBG", param(StoryDataParam{{}, "bg_regular_006_02.png", {}}, {})},
        {"SOUND_BGM", param(StoryDataParam{{}, "bgm_lab", {}}, {})},
        {"VIEWANIMATION", param({}, {}, fadeIn)}}},
      {"2_1sp", 17, {{"CHARACTER_UNSET", param({}, who(2, 4, 2, "Noa", 2))}}},
      {"2_1sp", 18, {{"CHARACTER_SET", param({}, who(3, {}, 2, "Ruby", 2))}}},
      {"2_1sp", 44, {{"VIEWANIMATION", param({}, {}, StoryAnimationParam{3, 1.0, {}, {}, {}})}}},
      {"2_3sp",
       45,
       {{"VIEWSETBG", param(StoryDataParam{{}, "bg_regular_006_03.png", {}}, {})},
        {"VIEWANIMATION", param({}, {}, fadeIn)}}},
      // The plates travel on the first staging of Ambrose and of character 1 in 2_10.
      {"2_8", 8, {{"CHARACTER_SET", param({}, who(19, {}, 2, "Ambrose", 2), fadeIn)}}},
      {"2_10", 6, {{"CHARACTER_SET", param({}, who(1, 1, 2, "Valerie"), fadeIn)}}},
      {"2_9", 6, {{"CHARACTER_SET", param({}, who(20, {}, 5), fadeIn)}}},
      {"2_9b", 8, {{"CHARACTER_UNSET", param(StoryDataParam{{}, {}, true}, who(20, {}, 2))}}},
      {"2_2bsp",
       2,
       {{"CHARACTER_SET", param({}, who(-999, {}, 1, {}, 1), fadeIn)},
        {"CHARACTER_SET", param({}, who(2, 4, 2), fadeIn)}}},
      {"2_3bsp",
       13,
       {{"VIEWANIMATION", param(StoryDataParam{{}, "bg_regular_006_03.png", {}}, {}, fadeOut)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.story) + " sequence " + std::to_string(c.seq));
    const auto& sequence = testing::playedShipped(c.story).sequences.at(c.seq - 1);
    // The loop indexes c.sent by the length of the sequence, so unequal sizes must stop here. The
    // assertion ends the whole test, and the rows after a failing one are not checked.
    ASSERT_EQ(sequence.size(), c.sent.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
      EXPECT_EQ(sequence[i].number, commandId(c.sent[i].command)) << "command " << i + 1;
      // Compares the whole record, so a key that is sent but not listed fails as surely as a
      // missing one.
      EXPECT_EQ(sequence[i].param, c.sent[i].param) << "command " << i + 1;
    }
  }
}

TEST(ChapterTwoLateEpisodes, EveryStoryEndsOnAFadeOutWithItsCastStillOnStage) {
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    const auto& sequences = testing::playedShipped(story).sequences;
    ASSERT_FALSE(sequences.empty());
    // Exactly one command may stand in the last sequence, so the front() calls below look at all
    // of it.
    ASSERT_EQ(sequences.back().size(), 1u);
    EXPECT_EQ(sequences.back().front().number, commandId("VIEWANIMATION"));
    // The closing fade carries no data or character group and nothing beyond its type, unlike the
    // fade-out in 2_3bsp's sequence 13, which names a background file.
    EXPECT_EQ(sequences.back().front().param,
              param({}, {}, StoryAnimationParam{3, {}, {}, {}, {}}));
    // No command before the fade-out takes anybody off in the sequence right before it.
    const auto& before = sequences[sequences.size() - 2];
    for (const auto& command : before) {
      EXPECT_NE(command.number, commandId("CHARACTER_UNSET"));
    }
  }
}

}  // namespace
}  // namespace lookbook
