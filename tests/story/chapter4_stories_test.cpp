// Chapter 4's stories of main episodes 1 to 5 and 10, played through the story player: what
// their figures row cannot show. The openings and the titles, the battles' opponents, and the
// few commands that carry keys of their own (a line of the off-stage speaker with a look and a
// plate, staging commands with an afterclose, a line with no character group, the one pause).
// The width of a text line and the stage are rows of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;

const std::vector<std::string> kStoryIds = {"4_1", "4_1b", "4_2", "4_2b", "4_3",  "4_3b",
                                            "4_4", "4_4b", "4_5", "4_5b", "4_10", "4_10b"};

using testing::codePoints;
using testing::commandName;
using testing::lastTextOf;

std::string names(const std::vector<HostEvent>& sequence) {
  return testing::commandNames(sequence);
}

TEST(Chapter4Stories, EachOpensInItsOrderOnABackgroundWithOnlyLookZero) {
  struct Case {
    const char* id;
    const char* opening;
  };
  const std::string titles = "VIEWSETMAINTITLE VIEWSETTITLE";
  const Case cases[] = {
      {"4_1", "VIEWSETBG VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM"},
      {"4_1b", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_2", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_2b", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_3", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_3b", "VIEWSETBG VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM"},
      {"4_4", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_4b", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_5", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_5b", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_10", "VIEWSETBG SOUND_BGM VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE"},
      {"4_10b", "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto& story = testing::playedShipped(c.id);
    ASSERT_GE(story.sequences.size(), 3u);
    EXPECT_EQ(names(story.sequences.front()), c.opening);
    const auto& background = story.sequences.front().front().param;
    StoryCharacterParam lookZero;
    lookZero.type = 0;
    EXPECT_EQ(background.character, lookZero);
    // The view's fades: the opening fade-in (none in 4_3b) and a lone closing fade-out.
    EXPECT_EQ(names(story.sequences.back()), "VIEWANIMATION");
    EXPECT_EQ(testing::shapeOf(story.sequences.back().front()), "VIEWANIMATION animation{type=3}");
    EXPECT_EQ(names(story.sequences[story.sequences.size() - 2]), "PLAYSERIF");
    EXPECT_EQ(names(story.sequences[2]), "PLAYSERIF") << "sequence 3 holds the first line";
  }
}

TEST(Chapter4Stories, AllShowOneMainTitleAndEachPairOneEpisodeTitleButEpisode2) {
  std::string mainTitle = lastTextOf(testing::playedShipped("4_1"), "VIEWSETMAINTITLE");
  EXPECT_FALSE(mainTitle.empty());
  for (const auto& id : kStoryIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(lastTextOf(testing::playedShipped(id), "VIEWSETMAINTITLE"), mainTitle);
  }
  struct Pair {
    const char* before;
    const char* after;
    std::size_t length;  // the episode title's length in characters
  };
  const Pair pairs[] = {{"4_1", "4_1b", 11},
                        {"4_3", "4_3b", 22},
                        {"4_4", "4_4b", 24},
                        {"4_5", "4_5b", 24},
                        {"4_10", "4_10b", 18}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.before);
    auto title = lastTextOf(testing::playedShipped(pair.before), "VIEWSETTITLE");
    EXPECT_EQ(codePoints(title), pair.length);
    EXPECT_EQ(lastTextOf(testing::playedShipped(pair.after), "VIEWSETTITLE"), title);
  }
  // Episode 2's after-battle title is its before-battle title with one word more.
  auto before = lastTextOf(testing::playedShipped("4_2"), "VIEWSETTITLE");
  auto after = lastTextOf(testing::playedShipped("4_2b"), "VIEWSETTITLE");
  EXPECT_EQ(codePoints(before), 21u);
  EXPECT_EQ(codePoints(after), 25u);
  auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string word; in >> word;) ++count;
    return count;
  };
  EXPECT_EQ(words(after), words(before) + 1);
}

// The battle's opponent speaks the before-battle story's last line, at 2, in its look; the
// after-battle story's second sequence sets the stage and does nothing else. (What the
// after-battle story takes up from its battle is a row of story_staging_test.cpp.)
TEST(Chapter4Stories, EachBattleIsCalledByItsOpponentAndTheStageSetAgainAfterIt) {
  struct Pair {
    const char* before;
    const char* after;
    std::int64_t opponent;
    std::optional<std::int64_t> look;  // none: the default look, sent without a type
  };
  const Pair pairs[] = {
      {"4_1", "4_1b", 7, 2}, {"4_2", "4_2b", 29, std::nullopt}, {"4_3", "4_3b", 1, 8},
      {"4_4", "4_4b", 4, 8}, {"4_5", "4_5b", 30, std::nullopt}, {"4_10", "4_10b", 4, 9}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.before);
    const auto& before = testing::playedShipped(pair.before);
    const auto& last = before.sequences[before.sequences.size() - 2].front().param;
    ASSERT_TRUE(last.character);
    EXPECT_EQ(last.character->id, pair.opponent);
    EXPECT_EQ(last.character->pos, 2);
    EXPECT_EQ(last.character->type, pair.look);
    for (const auto& command : testing::sequenceOf(pair.after, 2))
      EXPECT_EQ(commandName(command.number), "CHARACTER_SET");
  }
}

TEST(Chapter4Stories, TheCommandsWithKeysOfTheirOwnSendThemAsWritten) {
  struct Case {
    const char* id;
    std::size_t seq;    // the sequence number
    std::size_t index;  // the command's place in its sequence, from 0
    const char* shape;
  };
  const Case cases[] = {
      // An unset that carries the leaving character's plate and name side.
      {"4_1", 10, 0, "CHARACTER_UNSET character{id=2,pos=2,name=Noa,namepos=2}"},
      // The off-stage speaker with a look, a position and a plate, while 2 stands empty.
      {"4_1", 31, 0,
       "PLAYSERIF data{text,afterclose=false} character{id=99,type=2,pos=2,name=???,namepos=2}"},
      // Changes at position 2 whose unset and set each carry an afterclose of their own.
      {"4_2", 14, 0, "CHARACTER_UNSET data{afterclose=true} character{id=5,pos=2}"},
      {"4_2", 15, 0,
       "CHARACTER_SET data{afterclose=false} character{id=29,pos=2} animation{type=2}"},
      {"4_2", 26, 0, "CHARACTER_UNSET data{afterclose=true} character{id=29,pos=2}"},
      {"4_2", 27, 0, "CHARACTER_SET data{afterclose=false} character{id=5,pos=2}"},
      {"4_2", 32, 0, "CHARACTER_UNSET data{afterclose=true} character{id=5,pos=2}"},
      {"4_2", 33, 0, "CHARACTER_SET data{afterclose=false} character{id=29,pos=2}"},
      {"4_3", 11, 0, "CHARACTER_UNSET data{afterclose=true} character{id=5,pos=2}"},
      {"4_3", 12, 0, "CHARACTER_SET data{afterclose=false} character{id=1,type=8,pos=2}"},
      {"4_10b", 6, 0, "CHARACTER_UNSET data{afterclose=true} character{id=4,type=9,pos=2}"},
      // Sound lines of the off-stage speaker: the id alone, with or without an afterclose.
      {"4_2", 30, 0, "PLAYSERIF data{text} character{id=99}"},
      {"4_3b", 20, 0, "PLAYSERIF data{text} character{id=99}"},
      {"4_5", 5, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      // The avatar taken off by id alone, and the guide speaking from 2 while it stands at 1.
      {"4_3", 37, 0, "CHARACTER_UNSET character{id=-999}"},
      {"4_3", 38, 0, "CHARACTER_SET character{id=5,pos=1}"},
      {"4_3", 39, 0,
       "PLAYSERIF data{text,afterclose=false} "
       "character{id=5,pos=2,name=Pipit,namepos=2,emotion=8}"},
      {"4_3", 40, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=5,pos=2,name=Pipit,namepos=2,emotion=8,balloon=12}"},
      {"4_3", 42, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=5,pos=1,name=Pipit,namepos=1,emotion=15,balloon=1}"},
      // A background changed with no fade, a line with no character group, the one pause.
      {"4_4", 9, 0, "VIEWSETBG data{file=bg_chp004_001_02.png}"},
      {"4_4", 10, 0, "PLAYSERIF data{text,file=s_as_53153,afterclose=true}"},
      {"4_4", 16, 0, "DELAY animation{time=1}"},
      // The avatar's line with a position and no name side.
      {"4_5", 3, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=3,balloon=5}"},
      // Episode 10's scene without the avatar: unsets by id with their own fade-outs, main
      // cast 4 sent in look 1 by name, main cast 2 in its default look speaking from 1.
      {"4_10", 7, 1, "CHARACTER_UNSET character{id=-999} animation{type=3}"},
      {"4_10", 7, 2, "CHARACTER_UNSET character{id=4,type=9} animation{type=3}"},
      {"4_10", 9, 0, "CHARACTER_SET character{id=4,type=1,pos=2} animation{type=2}"},
      {"4_10", 9, 1, "CHARACTER_SET character{id=2,pos=1} animation{type=2}"},
      {"4_10", 12, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=2,pos=1,name=Noa,namepos=1,emotion=1}"},
      {"4_10", 15, 0, "VIEWSETBG data{file=bg_regular_007_01.png}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " sequence " + std::to_string(c.seq));
    const auto& story = testing::playedShipped(c.id);
    ASSERT_LE(c.seq, story.sequences.size());
    const auto& sequence = story.sequences[c.seq - 1];
    ASSERT_LT(c.index, sequence.size());
    const auto name = commandName(sequence[c.index].number);
    if (name == "VIEWSETBG" || name == "DELAY") {
      EXPECT_EQ(sequence.size(), 1u) << "stands alone in its sequence";
    }
    EXPECT_EQ(testing::shapeOf(sequence[c.index]), c.shape);
  }
}

TEST(Chapter4Stories, MarksAndLineBreaksStandInTheTextsAsWritten) {
  struct Case {
    const char* id;
    std::size_t seq;
    const char* mark;  // the mark that stands right before a line break
    std::size_t times;
  };
  const Case cases[] = {
      {"4_1b", 3, "/b", 1}, {"4_1b", 4, "/b", 1}, {"4_2", 8, "/m", 1}, {"4_2", 9, "/m", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " sequence " + std::to_string(c.seq));
    const auto& text = *testing::playedShipped(c.id).sequences[c.seq - 1].front().param.data->text;
    std::size_t found = 0;
    for (auto at = text.find(std::string(c.mark) + "\n"); at != std::string::npos;
         at = text.find(std::string(c.mark) + "\n", at + 1))
      ++found;
    EXPECT_EQ(found, c.times);
  }
  const auto& opening = *testing::playedShipped("4_2").sequences[3].front().param.data->text;
  EXPECT_TRUE(opening.starts_with("\n")) << "4_2 sequence 4 begins with a line break";
}

}  // namespace
}  // namespace lookbook
