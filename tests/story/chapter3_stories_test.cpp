// Chapter 3, episodes 1 to 6: what the figures table cannot show. Episode 6 has no after-battle
// story; a few commands carry keys that the chapter's common form would not lead one to expect,
// and the host must receive them exactly as written. How each after-battle story takes up the
// stage its before-battle story left is a row of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lookbook/errors.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

const std::vector<std::string> kEpisodes1To6 = {"3_1", "3_1b", "3_2", "3_2b", "3_3", "3_3b",
                                                "3_4", "3_4b", "3_5", "3_5b", "3_6"};

using testing::commandName;
using testing::shapeOf;

TEST(Chapter3Stories, EpisodeSixHasNoAfterBattleStory) {
  testing::RecordingLayer host(testing::contentRoot());
  auto view =
      std::make_shared<testing::RecordingView>(std::vector<std::string>{"3_6b"}, &host.events);
  try {
    host.layer.story().enter(view);
    FAIL() << "3_6b loaded a script";
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_3_6b");
  }
  EXPECT_EQ(view->finished, 0) << "an absent story is not a story that finishes at once";
}

TEST(Chapter3Stories, OddKeysReachTheHostAsWritten) {
  struct Case {
    const char* story;
    int seq;
    std::size_t index;  // the command's place within its sequence
    const char* shape;
  };
  const Case cases[] = {
      // the opening background carries a character group with look 0; one set later does not
      {"3_1", 1, 0, "VIEWSETBG data{file=bg_regular_001_01.png} character{type=0}"},
      {"3_1", 6, 0, "VIEWSETBG data{file=bg_chp003_001_01.png}"},
      // the one sequence holding a line and music, the line first; a line with no data group
      {"3_1", 18, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_1", 18, 1, "SOUND_BGM data{file=bgm_parade}"},
      {"3_1", 21, 0, "PLAYSERIF character{id=99}"},
      // an unset without a position, a line without a character group, staging with afterclose
      {"3_1b", 8, 0, "CHARACTER_UNSET data{afterclose=true} character{id=2,type=5}"},
      {"3_1b", 9, 0, "PLAYSERIF data{text}"},
      {"3_1b", 10, 0,
       "CHARACTER_SET data{afterclose=true} character{id=5,pos=2} animation{type=2}"},
      {"3_3", 6, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_3b", 9, 0, "CHARACTER_UNSET data{afterclose=true} character{id=21,pos=2}"},
      {"3_3b", 10, 0, "PLAYSERIF data{text,file=s_as_53069} character{id=99}"},
      // name sides that differ from the speaker's position
      {"3_4", 38, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=5,pos=2,name=Pipit,namepos=1,emotion=12}"},
      {"3_4b", 9, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,namepos=2,emotion=1}"},
      {"3_4b", 6, 0, "CHARACTER_UNSET data{afterclose=true} character{id=1,type=6,pos=2}"},
      {"3_4b", 7, 0, "CHARACTER_SET data{afterclose=false} character{id=5,pos=2}"},
      {"3_4b", 11, 0, "CHARACTER_SET data{afterclose=false} character{id=1,type=6,pos=2}"},
      // the center position: 24 stands there; the avatar, set at 1, is sent there
      {"3_5", 12, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=24,pos=5,name=???,namepos=1}"},
      {"3_5", 15, 0,
       "PLAYSERIF data{text,afterclose=false} "
       "character{id=-999,pos=5,namepos=1,emotion=6,balloon=6}"},
      {"3_5", 17, 0, "CHARACTER_UNSET character{id=-999,pos=5}"},
      {"3_5", 54, 0,
       "PLAYSERIF data{text=P,afterclose=false} character{id=22,pos=2,name='Tassel "
       "Twins',namepos=2}"},
      // 25 changes its look in place, without a fade
      {"3_6", 28, 0, "CHARACTER_SET character{id=25,type=2,pos=2}"},
      {"3_6", 35, 0, "CHARACTER_SET character{id=25,type=1,pos=2}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.story) + " sequence " + std::to_string(c.seq));
    const auto& story = testing::playedShipped(c.story);
    ASSERT_LE(static_cast<std::size_t>(c.seq), story.sequences.size());
    const auto& sequence = story.sequences[c.seq - 1];
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(shapeOf(sequence[c.index]), c.shape);
  }
}

TEST(Chapter3Stories, EveryStoryEndsOnAFadeAfterALineWithTwoOnStage) {
  for (const auto& id : kEpisodes1To6) {
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    ASSERT_GE(story.sequences.size(), 2u);
    const auto& last = story.sequences.back();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(shapeOf(last.front()), "VIEWANIMATION animation{type=3}");
    const auto& before = story.sequences[story.sequences.size() - 2];
    EXPECT_EQ(commandName(before.back().number), "PLAYSERIF");
    EXPECT_EQ(testing::stageOf(story).at.size(), 2u);
  }
}

}  // namespace
}  // namespace lookbook
