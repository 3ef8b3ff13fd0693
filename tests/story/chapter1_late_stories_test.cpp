// The named quirks of chapter 1's episodes 7 to 10 and its special episodes that the figures
// table cannot show: keys left out or added on single records, the two spellings of Willa's
// nickname, the looks and plates on staging commands, the opening and closing records and the
// marks inside line texts. The text window kept open or closed against the chapter's rule is a
// row of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lookbook/story.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandId;

const std::vector<std::string> kStories = {"1_7",   "1_7b",   "1_8",   "1_8b",  "1_9",
                                           "1_9b",  "1_10",   "1_10b", "1_1sp", "1_1bsp",
                                           "1_2sp", "1_2bsp", "1_3sp", "1_3bsp"};
// Has to stay a subset of kStories: the tests walk kStories and use this set to choose which rule
// applies.
const std::set<std::string> kSpecial = {"1_1sp", "1_1bsp", "1_2sp", "1_2bsp", "1_3sp", "1_3bsp"};

using testing::commandsOf;
using testing::linesOf;
using testing::Place;
using testing::placesWhere;
using testing::Sent;

// Each case runs its predicate over the lines of all the stories and compares the complete set of
// places found. A listed line that no longer matches fails, and so does a new match that is not
// listed.
TEST(ChapterOneLateStories, OnlyTheListedLinesLackOrCarryAKey) {
  const auto lines = linesOf(kStories);
  // Character 3 is left out although the main-cast checks take ids 1 to 4, so an unvoiced line of
  // hers is not reported as silent.
  const auto voiced = [](const Sent& l) {
    auto who = l.speaker();
    return who == 1 || who == 2 || who == 4 || who == 7;
  };
  struct Case {
    const char* what;
    std::function<bool(const Sent&)> test;
    // Places are a story and a sequence number counted from 1. Being a set, it shows two matches
    // in one sequence as one entry.
    std::set<Place> where;
  };
  const std::vector<Case> cases = {
      {"no character group",
       [](const Sent& l) { return !l.param().character; },
       {{"1_7", 4}, {"1_8b", 10}, {"1_9", 19}, {"1_9", 45}}},
      {"a speaker but no pos",
       [](const Sent& l) { return l.param().character && !l.param().character->pos; },
       {{"1_7", 6}}},
      {"a speaker but no namepos",
       [](const Sent& l) { return l.param().character && !l.param().character->namepos; },
       {{"1_9", 13}, {"1_3sp", 23}}},
      {"no afterclose",
       [](const Sent& l) { return !l.param().data->afterclose; },
       {{"1_8b", 10}, {"1_9", 45}}},
      {"an emotionless line of the avatar or the main cast",
       [](const Sent& l) {
         // The speaker is tested first because `character` is dereferenced after it; a line
         // without a character group must not get that far.
         auto who = l.speaker();
         return (who == MYAVATAR_ID || (who >= 1 && who <= 4)) && !l.param().character->emotion;
       },
       {{"1_1sp", 17}}},
      {"a main-cast line without its look in a special story",
       [](const Sent& l) {
         return kSpecial.contains(l.story) && l.speaker() >= 1 && l.speaker() <= 4 &&
                !l.param().character->type;
       },
       {{"1_1sp", 48}}},
      {"an unvoiced line of a voiced character (the silent lines)",
       [&](const Sent& l) { return voiced(l) && !l.param().data->file; },
       {{"1_1sp", 25}, {"1_1sp", 43}, {"1_1sp", 47}, {"1_1bsp", 3}, {"1_3sp", 29}, {"1_3bsp", 12}}},
      {"a sound effect on a line",
       [](const Sent& l) { return l.param().data->file == "s_as_104459"; },
       {{"1_7", 4}, {"1_9", 19}}},
  };
  for (const auto& c : cases) EXPECT_EQ(placesWhere(lines, c.test), c.where) << c.what;
  for (const auto& line : lines) {
    // A line without a speaker has no plate or voice to check, and the lines below dereference its
    // character group. This also skips 1_7 sequence 4 and 1_9 sequence 19, whose file is a sound
    // effect and not a voice clip.
    if (line.speaker() == 0) continue;
    SCOPED_TRACE(line.story + " sequence " + std::to_string(line.seq));
    // Comparing the two truth values checks both directions: the avatar must have no name, and any
    // other speaker must have one.
    EXPECT_EQ(line.param().character->name.has_value(), line.speaker() != MYAVATAR_ID)
        << "every speaker but the avatar shows a plate";
    if (!voiced(line) || !line.param().data->file) continue;
    // Takes the part before the first underscore, so a clip "7_12" belongs to speaker 7. A name
    // without an underscore is compared whole.
    EXPECT_EQ(line.param().data->file->substr(0, line.param().data->file->find('_')),
              std::to_string(line.speaker()))
        << "a voice clip is its speaker's own";
  }
}

// Compares the full list of plates a character shows in a story, so the number of lines and the
// point where the plate changes are both fixed.
TEST(ChapterOneLateStories, PlatesChangeWhereTheStoriesSay) {
  struct Case {
    std::string story;
    std::int64_t speaker;
    std::vector<std::string> plates;  // in order of its lines
  };
  auto repeat = [](std::vector<std::string> head, const std::string& plate, int times) {
    head.insert(head.end(), times, plate);
    return head;
  };
  const std::vector<Case> cases = {
      {"1_7", 14, repeat({"???", "???", "???"}, "Rowan", 7)},
      {"1_7b", 14, repeat({}, "Rowan", 7)},
      {"1_8", 8, repeat({"???", "???", "???", "???", "???"}, "Willa", 9)},
      {"1_8b", 8, repeat({}, "Willa", 6)},
      // Willa's nickname is written one letter longer on four of her plates in 1_9.
      {"1_9", 8, {"Willa", "Willah", "Willah", "Willah", "Willah"}},
      {"1_9", 14, repeat({}, "Rowan", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " character " + std::to_string(c.speaker));
    std::vector<std::string> plates;
    // A line without a name adds an empty string, so it shows up as a mismatch in its own position
    // instead of shortening the list.
    for (const auto& line : linesOf(c.story))
      if (line.speaker() == c.speaker) plates.push_back(line.param().character->name.value_or(""));
    EXPECT_EQ(plates, c.plates);
  }
  for (const auto& line : linesOf("1_8")) {
    if (line.seq != 17) continue;
    // Has to look for the longer form, since "Willa" is the beginning of "Willah" and would match
    // either spelling.
    EXPECT_NE(line.text().find("Willah"), std::string::npos)
        << "1_8 sequence 17, in which Willa names herself, writes the longer form";
  }
}

// Looks, plates and emotions that staging commands carry, and the multi-command sequences.
TEST(ChapterOneLateStories, StagingCarriesTheListedKeys) {
  // Takes in every command of the stories, not just the lines, so each predicate below has to
  // narrow by command id where it means staging alone.
  const auto sent = commandsOf(kStories);
  auto staging = [](const Sent& s) {
    return s.id() == commandId("CHARACTER_SET") || s.id() == commandId("CHARACTER_UNSET");
  };
  auto mainCast = [](const Sent& s) { return s.speaker() >= 1 && s.speaker() <= 4; };
  struct Case {
    const char* what;
    std::function<bool(const Sent&)> test;
    std::set<Place> where;
  };
  // Gathered from the stories themselves because the rule there is general: in 1_3sp and 1_3bsp
  // each main-cast removal must carry its look. A removal added to them without a look then fails
  // the second case.
  std::set<Place> everyUnset3;
  for (const auto& s : sent)
    if ((s.story == "1_3sp" || s.story == "1_3bsp") && s.id() == commandId("CHARACTER_UNSET") &&
        mainCast(s))
      everyUnset3.insert({s.story, s.seq});
  auto unsetsWithLook = everyUnset3;
  // Outside those two stories, these three removals are the only ones expected to carry a look.
  unsetsWithLook.insert({{"1_1sp", 50}, {"1_2bsp", 5}, {"1_2bsp", 9}});
  // The last case has no command filter, so the avatar's lines count there along with her
  // placements. An absent `pos` compares unequal to 2 and does not match.
  const std::vector<Case> cases = {
      {"a main-cast placement without its look in a special story",
       [&](const Sent& s) {
         return kSpecial.contains(s.story) && s.id() == commandId("CHARACTER_SET") && mainCast(s) &&
                !s.param().character->type;
       },
       {{"1_1sp", 24}, {"1_1sp", 27}, {"1_1sp", 31}, {"1_1sp", 42}, {"1_2sp", 21}, {"1_2bsp", 13}}},
      {"a main-cast removal with its look",
       [&](const Sent& s) {
         return s.id() == commandId("CHARACTER_UNSET") && mainCast(s) && s.param().character->type;
       },
       unsetsWithLook},
      {"a staging command with a plate",
       [&](const Sent& s) { return staging(s) && s.param().character->name; },
       {{"1_1sp", 50}, {"1_1sp", 51}}},
      {"an avatar placed with an emotion",
       [](const Sent& s) {
         return s.id() == commandId("CHARACTER_SET") && s.speaker() == MYAVATAR_ID &&
                s.param().character->emotion;
       },
       {{"1_7b", 2}, {"1_9", 43}, {"1_3sp", 2}, {"1_3bsp", 2}}},
      {"the avatar on the right",
       [](const Sent& s) { return s.speaker() == MYAVATAR_ID && s.param().character->pos == 2; },
       {{"1_1sp", 39}, {"1_1sp", 40}, {"1_1sp", 41}}},
  };
  for (const auto& c : cases) EXPECT_EQ(placesWhere(sent, c.test), c.where) << c.what;
  // The case above fixes where staging commands have a plate; this loop fixes what the plates at
  // those two places say.
  for (const auto& s : commandsOf("1_1sp")) {
    if (s.seq == 50) {
      EXPECT_EQ(s.param().character->name, "Valerie");
    } else if (s.seq == 51) {
      EXPECT_EQ(s.param().character->name, "Noa") << "the avatar, under Noa's plate";
    }
  }

  // 1_9 sends three staging commands in two sequences: removals first, then placements.
  const std::vector<std::pair<std::int64_t, std::vector<const char*>>> threes = {
      {20, {"CHARACTER_UNSET", "CHARACTER_UNSET", "CHARACTER_SET"}},
      {46, {"CHARACTER_UNSET", "CHARACTER_SET", "CHARACTER_SET"}}};
  const auto& nine = testing::playedShipped("1_9").sequences;
  for (const auto& [seq, names] : threes) {
    SCOPED_TRACE("1_9 sequence " + std::to_string(seq));
    // Sequence numbers count from 1 and the vector from 0, so sequence 20 is nine[19]. The sizes
    // must agree before the loop indexes both lists.
    ASSERT_EQ(nine[seq - 1].size(), names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(nine[seq - 1][k].number, commandId(names[k]));
  }
}

TEST(ChapterOneLateStories, OpeningAndClosingRecordsCarryTheirStoryGroupKeys) {
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    const auto& sequences = testing::playedShipped(story).sequences;
    // The background is the first command of the first sequence, and the closing fade the first
    // command of the last one.
    const auto& background = sequences.front().front().param;
    const auto& closing = sequences.back().front().param;
    // Starts with no key set. Main episodes then expect pos 0, and four special stories type 0.
    // 1_1sp and 1_1bsp match neither branch, so `expected` stays empty and their background must
    // have no character group.
    StoryCharacterParam expected;
    std::optional<StoryAnimationParam> fade = StoryAnimationParam{};
    fade->type = 2;
    if (!kSpecial.contains(story)) {
      expected.pos = 0;
    } else if (story == "1_2sp" || story == "1_2bsp" || story == "1_3sp" || story == "1_3bsp") {
      expected.type = 0;
    }
    // An empty optional makes the comparison below require that 1_1sp's background has no
    // animation group at all.
    if (story == "1_1sp") fade.reset();
    const bool hasCharacterGroup = expected != StoryCharacterParam{};
    EXPECT_EQ(background.character.has_value(), hasCharacterGroup);
    if (hasCharacterGroup) {
      EXPECT_EQ(*background.character, expected);
    }
    EXPECT_EQ(background.animation, fade);
    EXPECT_EQ(closing.animation->type, 3);
    EXPECT_EQ(closing.data.has_value(), !kSpecial.contains(story))
        << "only the main episodes name the background on their closing fade";
  }
}

TEST(ChapterOneLateStories, TextsKeepTheirMarks) {
  const auto lines = linesOf(kStories);
  // Counts occurrences by searching again one byte after each hit. The marks passed in cannot
  // overlap themselves, so each one is counted once.
  auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  // Two horizontal bars. Where they stand decides the meaning: at the start of a text they mark a
  // sound line, at the end a line that is cut off.
  const std::string bars = "\u2015\u2015";
  struct Case {
    const char* what;
    std::function<bool(const Sent&)> test;
    std::set<Place> where;
  };
  // Some places belong to two cases: 1_3sp sequence 36 names the player twice, so it appears under
  // both name cases. The silent lines are the same six places that the unvoiced case of the key
  // test lists, so the two lists must change together.
  const std::vector<Case> cases = {
      {"the player's name",
       [&](const Sent& l) { return count(l.text(), "${username}") > 0; },
       {{"1_8", 9}, {"1_9", 57}, {"1_1sp", 37}, {"1_1sp", 44}, {"1_2bsp", 7}, {"1_3sp", 36}}},
      {"the player's name twice",
       [&](const Sent& l) { return count(l.text(), "${username}") == 2; },
       {{"1_3sp", 36}}},
      {"the coloured theme",
       [&](const Sent& l) { return count(l.text(), "<deeppink>Sweet Princess</deeppink>") == 1; },
       {{"1_9", 60}}},
      {"two feature names in double angle brackets",
       [&](const Sent& l) {
         // Two opening and two closing brackets are required, so a text with one name or an
         // unclosed bracket does not match.
         return count(l.text(), "\u300a") == 2 && count(l.text(), "\u300b") == 2;
       },
       {{"1_10", 11}, {"1_10", 18}}},
      {"a silent line",
       [](const Sent& l) { return l.text() == "......"; },
       {{"1_1sp", 25}, {"1_1sp", 43}, {"1_1sp", 47}, {"1_1bsp", 3}, {"1_3sp", 29}, {"1_3bsp", 12}}},
      {"a sound line",
       [&](const Sent& l) { return l.text().starts_with(bars); },
       {{"1_8b", 10}, {"1_9", 45}}},
      {"a line cut off by two bars",
       [&](const Sent& l) { return l.text().ends_with(bars); },
       {{"1_1sp", 48}, {"1_1bsp", 6}, {"1_2bsp", 4}}},
      {"a text that begins with a line break",
       [](const Sent& l) { return l.text().starts_with("\n"); },
       {{"1_8", 14}, {"1_9", 44}}},
      {"a text that ends with a line break",
       [](const Sent& l) { return l.text().ends_with("\n"); },
       {{"1_8", 25}, {"1_2sp", 29}}},
      {"a text that ends in a blank",
       [](const Sent& l) { return l.text().ends_with(" "); },
       {{"1_10", 10}, {"1_2sp", 17}}},
  };
  // As the sets are compared whole, a mark that turns up in an unlisted line fails just as a lost
  // one does.
  for (const auto& c : cases) EXPECT_EQ(placesWhere(lines, c.test), c.where) << c.what;
}

}  // namespace
}  // namespace lookbook
