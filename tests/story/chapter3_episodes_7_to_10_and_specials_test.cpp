// Chapter 3, episodes 7 to 10 and the three special episodes: what the figures table cannot
// show. Lines and staging commands that carry or lack keys against the chapter's common form,
// the odd texts (a single blank, a single letter, the "/v" marks), the seven-command opening of
// 3_10, and the closing of each story. How each after-battle story takes up the scene its
// before-battle story left is a row of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandName;
using testing::sequenceOf;
using testing::shapeOf;

const std::vector<std::string> kStories = {"3_7",   "3_7b",   "3_8",   "3_8b",  "3_9",
                                           "3_9b",  "3_10",   "3_10b", "3_1sp", "3_1bsp",
                                           "3_2sp", "3_2bsp", "3_3sp", "3_3bsp"};

TEST(Chapter3LaterStories, CommandsThatDepartFromTheCommonFormReachTheHostAsWritten) {
  struct Case {
    const char* story;
    int seq;
    std::size_t index;  // the command's place within its sequence
    const char* keys;
  };
  const Case cases[] = {
      // 3_7: two sound lines of 99 with text alone; 26 comes on with a name side and afterclose
      {"3_7", 7, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_7", 14, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_7", 16, 0,
       "CHARACTER_SET data{afterclose=false} character{id=26,pos=2,namepos=2} animation{type=2}"},
      // 3_8 opens on a background without the look-0 group that 3_8b and the others carry
      {"3_8", 1, 0, "VIEWSETBG data{file=bg_chp003_001_01.png}"},
      {"3_8b", 1, 0, "VIEWSETBG data{file=bg_chp003_001_01.png} character{type=0}"},
      {"3_8", 2, 0, "CHARACTER_SET character{id=-999,pos=1,emotion=6} animation{type=2}"},
      {"3_8", 2, 1, "CHARACTER_SET character{id=5,pos=2,emotion=12} animation{type=2}"},
      {"3_8b", 2, 0, "CHARACTER_SET character{id=-999,pos=1}"},
      {"3_8b", 2, 1, "CHARACTER_SET character{id=27,pos=2}"},
      {"3_8b", 6, 0, "PLAYSERIF data{text}"},
      // 3_9: avatar lines without a name side or without afterclose; 99 speaks with afterclose
      {"3_9", 3, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=1}"},
      {"3_9", 5, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=3}"},
      {"3_9", 21, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"3_9", 23, 0, "PLAYSERIF data{text,afterclose=false} character{id=99}"},
      {"3_9", 27, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"3_9", 37, 0, "CHARACTER_SET character{id=5,pos=2,emotion=12}"},
      {"3_9", 47, 0, "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=3}"},
      {"3_9", 61, 0,
       "PLAYSERIF data{text=I,afterclose=true} character{id=28,pos=2,name='Mill "
       "Owner',namepos=2,balloon=11}"},
      // 3_10: the cast comes on inside the opening sequence; the scene change clears the stage
      {"3_10", 1, 4, "CHARACTER_SET character{id=-999,pos=1} animation{type=2}"},
      {"3_10", 1, 5, "CHARACTER_SET character{id=6,pos=2} animation{type=2}"},
      {"3_10", 1, 6, "SOUND_BGM data{file=bgm_start}"},
      {"3_10", 4, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=2}"},
      {"3_10", 10, 0, "CHARACTER_UNSET character{id=-999,pos=1}"},
      {"3_10", 10, 1, "CHARACTER_UNSET character{id=6,pos=2}"},
      {"3_10", 12, 0, "VIEWSETBG data{file=bg_regular_001_01.png}"},
      // 3_10b: the parent's line is sent at 1 while she stands at 2
      {"3_10b", 11, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=6,pos=1,name=Mom,namepos=2,emotion=10,balloon=3}"},
      {"3_10b", 12, 0, "CHARACTER_UNSET character{id=6,pos=2}"},
      {"3_10b", 12, 1, "CHARACTER_SET character{id=3,type=3,pos=2}"},
      // 3_1sp: the silent line of 4 has no clip; the avatar's first lines have no name side
      {"3_1sp", 45, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=4,type=7,pos=2,name=Celeste,namepos=2,emotion=5}"},
      {"3_1sp", 3, 0, "PLAYSERIF data{text,afterclose=false} character{id=-999,pos=1,emotion=3}"},
      {"3_1sp", 7, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=10,balloon=3}"},
      // 3_1bsp opens with 2 on the avatar's side and sends no afterclose at all
      {"3_1bsp", 2, 0, "CHARACTER_SET character{id=2,type=6,pos=1}"},
      {"3_1bsp", 3, 0,
       "PLAYSERIF data{text,file=4_85} "
       "character{id=4,type=7,pos=2,name=Celeste,namepos=2,emotion=10,balloon=9}"},
      {"3_1bsp", 10, 0, "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=3}"},
      // 3_2sp: a blank text that still carries its clip; a line without afterclose, one without
      // clip
      {"3_2sp", 3, 0,
       "PLAYSERIF data{text=' ',file=2_107,afterclose=false} "
       "character{id=2,type=6,pos=2,name=Noa,namepos=2,emotion=1}"},
      {"3_2sp", 16, 0,
       "PLAYSERIF data{text,file=1_70} "
       "character{id=1,type=7,pos=1,name=Valerie,namepos=1,emotion=5}"},
      {"3_2sp", 34, 0,
       "PLAYSERIF data{text,afterclose=false} "
       "character{id=1,type=7,pos=2,name=Valerie,namepos=2,emotion=16}"},
      // 3_2bsp: a sound line of 99; the avatar's lines without a name side
      {"3_2bsp", 3, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_2bsp", 8, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=1}"},
      // 3_3sp: a set that carries a name plate and a name side; lines without afterclose or name
      // side
      {"3_3sp", 26, 0, "CHARACTER_SET character{id=1,type=7,pos=1,name=Valerie,namepos=1}"},
      {"3_3sp", 3, 0, "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=3}"},
      {"3_3sp", 16, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=2,balloon=10}"},
      // 3_3bsp: a line of 99 that is no sound line, a bare fade pair, a set with an emotion,
      // and a line of 2 with its plate but no name side
      {"3_3bsp", 14, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_3bsp", 15, 0, "VIEWANIMATION animation{type=3}"},
      {"3_3bsp", 16, 0, "VIEWANIMATION animation{type=2}"},
      {"3_3bsp", 17, 0, "CHARACTER_SET character{id=1,type=7,pos=1,emotion=1}"},
      {"3_3bsp", 18, 0,
       "PLAYSERIF data{text,file=2_127,afterclose=true} "
       "character{id=2,type=6,pos=2,name=Noa,emotion=1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.story) + " sequence " + std::to_string(c.seq) + " command " +
                 std::to_string(c.index));
    const auto& sequence = sequenceOf(c.story, c.seq);
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(shapeOf(sequence[c.index]), c.keys);
  }
}

TEST(Chapter3LaterStories, OddTextsAreSentAsWritten) {
  const auto& text = [](const char* story, int seq) {
    const auto& data = sequenceOf(story, seq).front().param.data;
    return data && data->text ? *data->text : std::string("(none)");
  };
  EXPECT_EQ(text("3_2sp", 3), " ");
  EXPECT_EQ(text("3_9", 61).size(), 1u);
  EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(text("3_9", 61)[0])));
  // "/v" stands right before each of the two line breaks, and nowhere else.
  auto marked = text("3_1bsp", 10);
  std::size_t breaks = 0, marks = 0;
  for (std::size_t at = marked.find('\n'); at != std::string::npos;
       at = marked.find('\n', at + 1)) {
    ++breaks;
    EXPECT_EQ(marked.substr(at >= 2 ? at - 2 : 0, 2), "/v") << marked;
  }
  for (std::size_t at = marked.find("/v"); at != std::string::npos; at = marked.find("/v", at + 1))
    ++marks;
  EXPECT_EQ(breaks, 2u);
  EXPECT_EQ(marks, 2u);
  // The silent lines of the special episodes are six full stops and carry no clip.
  EXPECT_EQ(text("3_1sp", 45), "......");
  EXPECT_EQ(text("3_2sp", 34), "......");
}

TEST(Chapter3LaterStories, ThreeTenOpensWithItsCastBeforeTheMusic) {
  const auto& story = testing::playedShipped("3_10");
  std::vector<std::string> names;
  for (const auto& command : story.sequences.at(0)) names.push_back(commandName(command.number));
  EXPECT_EQ(names, (std::vector<std::string>{"VIEWSETBG", "VIEWANIMATION", "VIEWSETMAINTITLE",
                                             "VIEWSETTITLE", "CHARACTER_SET", "CHARACTER_SET",
                                             "SOUND_BGM"}));
  EXPECT_EQ(commandName(story.sequences.at(1).at(0).number), "PLAYSERIF");
}

TEST(Chapter3LaterStories, EachStoryEndsOnALoneFadeOutAfterALine) {
  for (const auto& id : kStories) {
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    ASSERT_GE(story.sequences.size(), 2u);
    EXPECT_EQ(shapeOf(story.sequences.back().at(0)), "VIEWANIMATION animation{type=3}");
    EXPECT_EQ(story.sequences.back().size(), 1u);
    EXPECT_EQ(commandName(story.sequences[story.sequences.size() - 2].back().number), "PLAYSERIF");
  }
}

}  // namespace
}  // namespace lookbook
