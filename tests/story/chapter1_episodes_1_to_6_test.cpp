// Chapter 1, episodes 1 to 6 (1_1 to 1_6b): the odd records that these stories send as they are
// written (blank-text keys, keys a command does not need, missing keys, a character set onto a
// position somebody holds). Their window and placement rules, with each story's exceptions,
// are rows of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

TEST(ChapterOneEpisodesOneToSix, OddRecordsGoOutAsWritten) {
  struct Case {
    std::string story;
    std::size_t seq, index;
    std::string keys;
  };
  const std::vector<Case> cases = {
      // blank-text keys ride on the opening music and on two of Mom's and the avatar's lines
      {"1_1", 1, 0,
       "VIEWSETBG data{file=bg_regular_001_01.png} character{pos=0} animation{type=2}"},
      {"1_1", 1, 3, "SOUND_BGM data{file=bgm_start} animation{dir='          '}"},
      {"1_1", 5, 0,
       "PLAYSERIF data{text,file=6_6,afterclose=true} "
       "character{id=6,name=Mom,namepos=2,emotion=1,balloon=3} animation{from=' '}"},
      {"1_1", 6, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,namepos=1,emotion=10,balloon=10} "
       "animation{dir=' '}"},
      // the avatar set again where she stands, with an emotion only, then a line
      {"1_2", 8, 0, "CHARACTER_SET character{id=-999,pos=1,emotion=1}"},
      // 1_3 opens without a fade key, takes Valerie off by id, and sets her back onto 99's place
      {"1_3", 1, 0, "VIEWSETBG data{file=bg_regular_004_01.png} character{pos=0}"},
      {"1_3", 12, 0, "CHARACTER_UNSET character{id=1}"},
      {"1_3", 13, 0, "PLAYSERIF data{text} character{id=99,pos=2,namepos=2}"},
      {"1_3", 14, 0, "DELAY animation{time=1.5}"},
      {"1_3", 15, 0, "CHARACTER_SET character{id=99,pos=2}"},
      {"1_3", 18, 0, "CHARACTER_SET character{id=1,pos=2}"},
      {"1_3b", 7, 1, "CHARACTER_UNSET character{id=-999} animation{type=3}"},
      {"1_3b", 9, 0,
       "PLAYSERIF data{text,file=s_as_117914,afterclose=false} character{id=99,pos=2,name='Noa's "
       "Fans',namepos=2}"},
      {"1_3b", 13, 0, "CHARACTER_SET character{id=-999,pos=1,emotion=10} animation{type=2}"},
      {"1_3b", 17, 0, "CHARACTER_UNSET character{id=1,pos=2}"},
      // 1_4: a timed line, a plate on a placement, a removal with the fade-in value, bare narration
      {"1_4", 4, 0,
       "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=2} animation{time=1}"},
      {"1_4", 6, 0,
       "CHARACTER_SET character{id=99,pos=2,name='Noa's Fans',namepos=2} animation{type=2}"},
      {"1_4", 29, 0, "CHARACTER_UNSET character{id=2,pos=2} animation{type=2}"},
      {"1_4", 32, 0, "PLAYSERIF data{text}"},
      // 1_5: a line without its plate position, plate positions on placements and a removal
      {"1_5", 4, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=3,balloon=3}"},
      {"1_5", 6, 0, "CHARACTER_SET character{id=11,pos=1,namepos=2} animation{type=2}"},
      {"1_5", 6, 1, "CHARACTER_SET character{id=12,pos=2}"},
      {"1_5", 24, 1, "CHARACTER_UNSET character{id=11,pos=2,namepos=2} animation{type=2}"},
      {"1_5", 42, 0, "VIEWANIMATION animation{type=3}"},
      {"1_5b", 3, 0, "PLAYSERIF data{text,afterclose=false}"},
      // 1_6: mid-story backgrounds without a character group, narration, the guide off stage
      {"1_6", 5, 0, "PLAYSERIF data{text,afterclose=true}"},
      {"1_6", 8, 0, "VIEWSETBG data{file=bg_regular_004_05.png} animation{type=2}"},
      {"1_6", 9, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=99,pos=2,name=Pipit,namepos=2}"},
      {"1_6", 14, 0, "CHARACTER_SET character{id=13,pos=2,namepos=2} animation{type=2}"},
      {"1_6b", 2, 1, "CHARACTER_SET character{id=13,pos=2} animation{type=2}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq));
    const auto& sequences = testing::playedShipped(c.story).sequences;
    ASSERT_LE(c.seq, sequences.size());
    ASSERT_LT(c.index, sequences[c.seq - 1].size());
    EXPECT_EQ(testing::shapeOf(sequences[c.seq - 1][c.index]), c.keys);
  }
}

}  // namespace
}  // namespace lookbook
