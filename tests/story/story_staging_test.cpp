// The staging rules that every chapter story and the prologue's battle stories keep, each checked
// once over all of them, with each story's exceptions as rows: no position holds two characters
// at once, each story ends with its cast on stage, every line stands where its speaker stands,
// the text window follows its rule, no text line is wider than the window, and each
// after-battle story opens on the scene its before-battle story left.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::playedShipped;

// The stories these rules hold for: the prologue's battle stages, then chapters 1 to 5.
const std::vector<std::string> kStories = {
    "0_7",    "0_7b",   "0_8",    "0_8b",   "0_9",    "0_9b",   "0_10",   "0_10b",  "1_1",
    "1_2",    "1_2b",   "1_3",    "1_3b",   "1_4",    "1_4b",   "1_5",    "1_5b",   "1_6",
    "1_6b",   "1_7",    "1_7b",   "1_8",    "1_8b",   "1_9",    "1_9b",   "1_10",   "1_10b",
    "1_1sp",  "1_1bsp", "1_2sp",  "1_2bsp", "1_3sp",  "1_3bsp", "2_1",    "2_1b",   "2_2",
    "2_2b",   "2_3",    "2_3b",   "2_4",    "2_4b",   "2_5",    "2_5b",   "2_6",    "2_6b",
    "2_7",    "2_7b",   "2_8",    "2_8b",   "2_9",    "2_9b",   "2_10",   "2_10b",  "2_1sp",
    "2_1bsp", "2_2sp",  "2_2bsp", "2_3sp",  "2_3bsp", "3_1",    "3_1b",   "3_2",    "3_2b",
    "3_3",    "3_3b",   "3_4",    "3_4b",   "3_5",    "3_5b",   "3_6",    "3_7",    "3_7b",
    "3_8",    "3_8b",   "3_9",    "3_9b",   "3_10",   "3_10b",  "3_1sp",  "3_1bsp", "3_2sp",
    "3_2bsp", "3_3sp",  "3_3bsp", "4_1",    "4_1b",   "4_2",    "4_2b",   "4_3",    "4_3b",
    "4_4",    "4_4b",   "4_5",    "4_5b",   "4_6",    "4_6b",   "4_7",    "4_7b",   "4_8",
    "4_8b",   "4_9",    "4_9b",   "4_10",   "4_10b",  "4_1sp",  "4_1bsp", "4_2sp",  "4_2bsp",
    "4_3sp",  "4_3bsp", "5_1",    "5_1b",   "5_2",    "5_2b",   "5_3",    "5_3b",   "5_4",
    "5_4b",   "5_5",    "5_5b",   "5_6b",   "5_7",    "5_7b",   "5_8",    "5_8b",   "5_9",
    "5_9b",   "5_10",   "5_10b",  "5_1sp",  "5_1bsp", "5_2bsp", "5_3sp",  "5_3bsp",
};

// Who stands where when each story ends, by position.
const std::map<std::string, std::string> kCastAtTheEnd = {
    {"1_1", "-999@1 6@2"},    {"1_2", "-999@1 3@2"},    {"1_2b", "-999@1 3@2"},
    {"1_3", "-999@1 1@2"},    {"1_3b", "-999@1"},       {"1_4", "-999@1 2@2"},
    {"1_4b", "-999@1 2@2"},   {"1_5", "11@1 12@2"},     {"1_5b", "-999@1 12@2"},
    {"1_6", "-999@1 13@2"},   {"1_6b", "-999@1 13@2"},  {"1_7", "-999@1 14@2"},
    {"1_7b", "-999@1 14@2"},  {"1_8", "-999@1 8@2"},    {"1_8b", "-999@1 8@2"},
    {"1_9", "-999@1 4@2"},    {"1_9b", "-999@1 1@2"},   {"1_10", "-999@1 7@2"},
    {"1_10b", "-999@1 7@2"},  {"1_1sp", "-999@1 2@2"},  {"1_1bsp", "1@1 2@2"},
    {"1_2sp", "-999@1 1@2"},  {"1_2bsp", "-999@1 4@2"}, {"1_3sp", "-999@1 1@2"},
    {"1_3bsp", "-999@1 2@2"}, {"2_1", "-999@1 3@2"},    {"2_1b", "-999@1 5@2"},
    {"2_2", "-999@1 15@2"},   {"2_2b", "-999@1 5@2"},   {"2_3", "-999@1 16@2"},
    {"2_3b", "-999@1 5@2"},   {"2_4", "-999@1 17@2"},   {"2_4b", "-999@1 5@2"},
    {"2_5", "-999@1 2@2"},    {"2_5b", "-999@1 2@2"},   {"2_6", "-999@1 1@2"},
    {"2_6b", "-999@1"},       {"2_7", "-999@1 18@2"},   {"2_7b", "-999@1 18@2"},
    {"2_8", "-999@1 19@2"},   {"2_8b", "-999@1 5@2"},   {"2_9", "-999@1 20@2"},
    {"2_9b", "-999@1 20@2"},  {"2_10", "-999@1 1@2"},   {"2_10b", "-999@1"},
    {"2_1sp", "-999@1 4@2"},  {"2_1bsp", "-999@1 1@2"}, {"2_2sp", "-999@1 2@2"},
    {"2_2bsp", "-999@1 1@2"}, {"2_3sp", "-999@1 1@2"},  {"2_3bsp", "-999@1 4@2"},
    {"3_1", "-999@1 2@2"},    {"3_1b", "-999@1 5@2"},   {"3_2", "-999@1 4@2"},
    {"3_2b", "-999@1 4@2"},   {"3_3", "-999@1 21@2"},   {"3_3b", "-999@1 5@2"},
    {"3_4", "-999@1 1@2"},    {"3_4b", "-999@1 1@2"},   {"3_5", "-999@1 22@2"},
    {"3_5b", "23@1 22@2"},    {"3_6", "-999@1 25@2"},   {"3_7", "-999@1 26@2"},
    {"3_7b", "-999@1 26@2"},  {"3_8", "-999@1 27@2"},   {"3_8b", "-999@1 27@2"},
    {"3_9", "-999@1 28@2"},   {"3_9b", "-999@1 28@2"},  {"3_10", "-999@1 3@2"},
    {"3_10b", "-999@1 3@2"},  {"3_1sp", "-999@1 4@2"},  {"3_1bsp", "-999@1 4@2"},
    {"3_2sp", "4@1 1@2"},     {"3_2bsp", "-999@1 4@2"}, {"3_3sp", "-999@1 2@2"},
    {"3_3bsp", "-999@1 2@2"}, {"4_1", "-999@1 7@2"},    {"4_1b", "-999@1 7@2"},
    {"4_2", "-999@1 29@2"},   {"4_2b", "-999@1 29@2"},  {"4_3", "-999@1 1@2"},
    {"4_3b", "-999@1 5@2"},   {"4_4", "-999@1 4@2"},    {"4_4b", "-999@1 4@2"},
    {"4_5", "-999@1 30@2"},   {"4_5b", "-999@1 30@2"},  {"4_10", "-999@1 4@2"},
    {"4_10b", "-999@1"},      {"4_6", "-999@1 31@2"},   {"4_6b", "-999@1 31@2"},
    {"4_7", "-999@1 32@2"},   {"4_7b", "5@1"},          {"4_8", "-999@1 3@2"},
    {"4_8b", "-999@1 5@2"},   {"4_9", "-999@1 2@2"},    {"4_9b", "-999@1 2@2"},
    {"4_1sp", "-999@1 1@2"},  {"4_1bsp", "-999@1 1@2"}, {"4_2sp", "-999@1 2@2"},
    {"4_2bsp", "-999@1 2@2"}, {"4_3sp", "-999@1 3@2"},  {"4_3bsp", "-999@1 3@2"},
    {"5_1", "-999@1 4@2"},    {"5_1b", "-999@1"},       {"5_2", "-999@1 33@2"},
    {"5_2b", "-999@1 5@2"},   {"5_3", "-999@1 2@2"},    {"5_3b", "-999@1 2@2"},
    {"5_4", "-999@1 3@2"},    {"5_4b", "-999@1"},       {"5_5", "-999@1 34@2"},
    {"5_5b", "35@1 34@2"},    {"5_6b", "-999@1 1@2"},   {"5_7", "-999@1 36@2"},
    {"5_7b", "-999@1 36@2"},  {"5_8", "-999@1 8@2"},    {"5_8b", "-999@1 5@2"},
    {"5_9", "-999@1 37@2"},   {"5_9b", "-999@1 37@2"},  {"5_10", "-999@1 2@2"},
    {"5_10b", "-999@1"},      {"5_1sp", "-999@1 1@2"},  {"5_1bsp", "-999@1 1@2"},
    {"5_2bsp", "-999@1 2@2"}, {"5_3sp", "-999@1 1@2"},  {"5_3bsp", "-999@1 2@2"},
    {"0_7", "-999@1 9@2"},    {"0_7b", "-999@1 9@2"},   {"0_8", "-999@1 10@2"},
    {"0_8b", "-999@1 10@2"},  {"0_9", "-999@1 4@2"},    {"0_9b", "-999@1 4@2"},
    {"0_10", "-999@1 4@2"},   {"0_10b", "-999@1 4@2"}};

// Follows the stage through each story: no set onto a position another character holds, no
// removal of a character not on stage, no line from off stage but the off-stage speaker's, and
// a character who already stands set again only in place, in the listed sequences.
TEST(StoryStaging, NoPositionHoldsTwoCharactersAndEachStoryEndsWithItsCast) {
  const std::map<std::string, std::vector<std::string>> faults = {
      // 1_3 sets the off-stage speaker at 2 and puts Valerie there without taking it off.
      {"1_3", {"sequence 18: sets 1 at 2 where 99 stands"}},
  };
  const std::map<std::string, std::set<std::int64_t>> setAgainInPlace = {
      {"1_2", {8}},  {"3_6", {28, 35}}, {"4_7", {53, 65}}, {"4_2bsp", {5}},
      {"5_9b", {9}}, {"0_9b", {4}},     {"0_10b", {16}}};
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    const auto stage = testing::stageOf(playedShipped(story));
    EXPECT_EQ(stage.faults, faults.contains(story) ? faults.at(story) : std::vector<std::string>{});
    std::set<std::int64_t> again;
    for (const auto& set : stage.setAgain) {
      again.insert(set.seq);
      EXPECT_EQ(set.from, set.to) << "sequence " << set.seq << " moves " << set.id;
    }
    EXPECT_EQ(again, setAgainInPlace.contains(story) ? setAgainInPlace.at(story)
                                                     : std::set<std::int64_t>{});
    ASSERT_TRUE(kCastAtTheEnd.contains(story));
    EXPECT_EQ(stage.cast(), kCastAtTheEnd.at(story));
  }
}

// A line of a speaker on stage names the speaker's position as its own and as its plate's; a
// line of the off-stage speaker names neither. Listed: the lines that send otherwise, as
// "sequence pos/namepos" with "-" for a key left out.
TEST(StoryStaging, EveryLineStandsWhereItsSpeakerStands) {
  const std::map<std::string, std::string> otherwise = {
      {"1_1",
       "3 -/1, 4 -/2, 5 -/2, 6 -/1, 7 -/2, 8 -/1, 11 -/2, 12 -/1, 13 -/1, 14 -/2, 15 -/2, 16 -/1, "
       "17 -/1, 18 -/2, 19 -/2, 20 -/1, 21 -/2, 22 -/2, 23 -/1, 24 -/2, 25 -/2"},
      {"1_3", "13 2/2"},
      {"1_3b", "9 2/2, 10 2/2"},
      {"1_4", "12 2/2, 13 2/2, 14 2/2, 17 2/2, 21 2/2, 22 2/2, 30 2/2, 31 2/2"},
      {"1_5", "4 1/-"},
      {"1_6", "9 2/2"},
      {"1_7", "6 -/2"},
      {"1_9", "13 1/-"},
      {"1_3sp", "23 2/-"},
      {"2_1", "7 -/-, 16 -/2, 17 -/2, 20 -/2, 21 -/2, 23 -/2, 24 -/2, 25 -/2, 27 -/2"},
      {"2_1b", "7 1/-"},
      {"2_3b", "5 -/-, 8 -/-"},
      {"2_6", "4 1/-"},
      {"2_6b", "8 2/-"},
      {"2_9", "7 5/1, 8 5/1, 9 5/1"},
      {"2_1bsp", "10 1/-, 12 1/-"},
      {"2_2bsp", "4 1/-"},
      {"2_3sp", "3 1/-, 6 1/-"},
      {"3_4", "38 2/1"},
      {"3_4b", "9 1/2"},
      {"3_5", "12 5/1, 15 5/1"},
      {"3_9", "3 1/-, 5 1/-"},
      {"3_10", "4 1/-"},
      {"3_10b", "11 1/2"},
      {"3_1sp", "3 1/-, 4 1/-, 7 1/-"},
      {"3_2bsp", "6 1/-, 7 1/-, 8 1/-"},
      {"3_3sp", "16 1/-, 22 1/-, 23 1/-"},
      {"3_3bsp", "18 2/-"},
      {"4_1", "31 2/2"},
      {"4_3", "39 2/2, 40 2/2"},
      {"4_5", "3 1/-"},
      {"4_7", "31 2/2"},
      {"4_2bsp", "4 -/-"},
      {"4_3sp", "70 1/-"},
      {"5_1", "11 2/2"},
      {"5_2", "30 2/-"},
      {"5_3", "36 1/-"},
      {"5_4", "8 1/-, 10 1/-"},
      {"5_1sp", "29 1/-"}};
  auto shown = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("-");
  };
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    std::string found;
    for (const auto& line : testing::linePlacementsOf(playedShipped(story))) {
      if (line.pos == line.standsAt && line.namepos == line.standsAt) continue;
      found += (found.empty() ? "" : ", ") + std::to_string(line.seq) + " " + shown(line.pos) +
               "/" + shown(line.namepos);
    }
    EXPECT_EQ(found, otherwise.contains(story) ? otherwise.at(story) : "");
  }
}

// The window rule (see windowBreaksOf) with the lines that break it: those that keep the window
// open against it, those that close it against it, and those that send no afterclose.
TEST(StoryStaging, TheTextWindowFollowsItsRuleButForTheListedLines) {
  struct Breaks {
    std::string story;
    std::set<std::int64_t> open, closed, unsent;
  };
  const std::vector<Breaks> listed = {
      {"1_1", {3, 8}, {21}, {}},
      {"1_2b", {4}, {3}, {}},
      {"1_3", {4}, {}, {13, 16}},
      {"1_4", {}, {}, {3, 4, 7, 10, 12, 13, 14, 17, 19, 21, 22, 23, 25, 26, 27, 28, 30, 31, 32}},
      {"1_5", {}, {33}, {15}},
      {"1_5b", {3}, {}, {}},
      {"1_8b", {5}, {}, {10}},
      {"1_9", {55}, {}, {45}},
      {"1_10b", {7}, {6}, {}},
      {"1_2bsp", {4}, {}, {}},
      {"1_3sp", {}, {5}, {}},
      {"2_1", {17}, {5}, {12, 13}},
      {"2_1b", {8}, {}, {17}},
      {"2_2b", {8}, {}, {}},
      {"2_4", {36}, {35}, {27}},
      {"2_4b", {}, {23}, {}},
      {"2_5", {30}, {}, {}},
      {"2_6", {}, {}, {3, 11, 12}},
      {"2_6b", {}, {7}, {8}},
      {"2_7", {}, {}, {3}},
      {"2_9", {}, {}, {3}},
      {"2_10", {}, {14}, {}},
      {"2_1sp", {}, {87}, {6}},
      {"2_2bsp", {}, {}, {3, 4, 5, 8, 9, 10}},
      {"2_3sp", {}, {4}, {}},
      {"2_3bsp", {}, {}, {23, 24}},
      {"3_1", {9, 26}, {25}, {18, 21}},
      {"3_1b", {}, {}, {9}},
      {"3_2", {23}, {}, {}},
      {"3_3", {}, {}, {6}},
      {"3_3b", {8}, {}, {10}},
      {"3_4", {35}, {}, {}},
      {"3_5", {30}, {}, {}},
      {"3_6", {27}, {}, {}},
      {"3_7", {}, {}, {7, 14}},
      {"3_8b", {}, {}, {6}},
      {"3_9", {46}, {}, {47}},
      {"3_10", {23, 24}, {}, {}},
      {"3_1bsp", {}, {}, {3, 4, 7, 8, 9, 10}},
      {"3_2sp", {39}, {}, {16}},
      {"3_2bsp", {}, {}, {3}},
      {"3_3sp", {}, {}, {3}},
      {"3_3bsp", {}, {}, {14}},
      {"4_1", {31}, {}, {}},
      {"4_2", {}, {}, {30}},
      {"4_3b", {}, {}, {20}},
      {"4_10", {}, {4}, {}},
      {"4_7", {42, 52}, {}, {}},
      {"4_8", {}, {21}, {12}},
      {"4_1sp", {31, 33}, {14}, {}},
      {"4_3sp", {}, {22, 70, 71, 72}, {23, 29, 94}},
      {"5_1", {}, {10}, {}},
      {"5_1b", {6}, {}, {12, 13}},
      {"5_2", {}, {}, {6}},
      {"5_3", {}, {35, 36}, {33}},
      {"5_4", {}, {30, 35}, {20}},
      {"5_4b", {6}, {}, {}},
      {"5_5", {3}, {}, {}},
      {"5_9", {15}, {}, {}},
      {"5_9b", {8}, {}, {}},
      {"5_1sp", {4}, {37}, {}},
      {"0_7", {21}, {}, {}},
      {"0_10", {73}, {57}, {44}}};
  std::map<std::string, const Breaks*> byStory;
  for (const auto& row : listed) {
    EXPECT_TRUE(byStory.emplace(row.story, &row).second) << row.story << " has one row";
  }
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    const auto breaks = testing::windowBreaksOf(playedShipped(story));
    const Breaks none{story, {}, {}, {}};
    const Breaks& expected = byStory.contains(story) ? *byStory.at(story) : none;
    EXPECT_EQ(breaks.open, expected.open) << "open against the rule";
    EXPECT_EQ(breaks.closed, expected.closed) << "closed against the rule";
    EXPECT_EQ(breaks.unsent, expected.unsent) << "without afterclose";
  }
}

// No text line (a line text's part between line breaks) is wider than the window's 44
// characters, colour tags counted, but for the listed lines.
TEST(StoryStaging, NoTextLineIsWiderThanTheWindow) {
  // 1_9 sequence 60 names the theme in a colour span, whose tags take no room on screen.
  const testing::Places wider = {{"1_9", 60}};
  for (const auto& story : kStories) {
    for (const auto& line : testing::linesOf(story)) {
      std::size_t widest = 0;
      for (const auto& row : testing::textRows(line.text()))
        widest = std::max(widest, testing::codePoints(row));
      EXPECT_EQ(widest > 44, wider.contains(line.place()))
          << story << " sequence " << line.seq << ": " << line.text();
    }
  }
}

// "id/look" of a standing character ("32/1", "31/-" for the default look).
std::string whoAndLook(const testing::Stage::Standing& who) {
  return std::to_string(who.id) + "/" + (who.type ? std::to_string(*who.type) : "-");
}

// An after-battle story opens on the background the battle was fought on, plays its first line
// to the music in force then, shows the same titles, and sets at 2 whoever stood there, in the
// same look, before its first line; but for the listed stories.
TEST(StoryStaging, AfterBattleStoriesOpenOnTheSceneTheirBattleLeft) {
  const std::set<std::string> otherTitle = {"4_2b"};  // the before-battle title and a word more
  // Whom the after-battle story sets at 2 instead ("": nobody before its first line).
  const std::map<std::string, std::string> otherAtTwo = {
      {"0_7b", "5/-"},   {"0_10b", "2/-"}, {"1_9b", "2/-"},   {"1_1bsp", "2/2"}, {"1_2bsp", "2/2"},
      {"1_3bsp", "2/2"}, {"2_10b", ""},    {"3_2bsp", "2/6"}, {"4_7b", "32/2"}};
  for (const auto& before : kStories) {
    const auto sp = before.ends_with("sp");
    const auto after = sp ? before.substr(0, before.size() - 2) + "bsp" : before + "b";
    if (before.ends_with("b") || before.ends_with("bsp") ||
        std::find(kStories.begin(), kStories.end(), after) == kStories.end())
      continue;
    SCOPED_TRACE(after);
    const auto& left = playedShipped(before);
    const auto& opened = playedShipped(after);
    ASSERT_FALSE(opened.sequences.empty());
    const auto& first = opened.sequences.front().front();
    EXPECT_EQ(testing::commandName(first.number), "VIEWSETBG");
    EXPECT_EQ(first.param.data->file, testing::lastFileOf(left, "VIEWSETBG"));
    std::string music, atTwo;
    for (const auto& sent : testing::commandsOf(after)) {
      if (testing::isLine(*sent.command)) break;
      const auto& param = sent.param();
      if (sent.id() == testing::commandId("SOUND_BGM") && music.empty()) music = *param.data->file;
      if (sent.id() == testing::commandId("CHARACTER_SET") && param.character->pos == 2 &&
          atTwo.empty())
        atTwo = whoAndLook({*param.character->id, param.character->type});
    }
    EXPECT_EQ(music, testing::lastFileOf(left, "SOUND_BGM")) << "the music of its first line";
    EXPECT_EQ(testing::lastTextOf(opened, "VIEWSETMAINTITLE"),
              testing::lastTextOf(left, "VIEWSETMAINTITLE"));
    EXPECT_EQ(
        testing::lastTextOf(opened, "VIEWSETTITLE") == testing::lastTextOf(left, "VIEWSETTITLE"),
        !otherTitle.contains(after));
    const auto stage = testing::stageOf(left);
    ASSERT_TRUE(stage.at.contains(2)) << "somebody stands at 2 when the battle begins";
    EXPECT_EQ(atTwo,
              otherAtTwo.contains(after) ? otherAtTwo.at(after) : whoAndLook(stage.at.at(2)));
  }
}

}  // namespace
}  // namespace lookbook
