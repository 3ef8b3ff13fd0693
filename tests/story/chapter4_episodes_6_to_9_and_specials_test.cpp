// Chapter 4's main episodes 6 to 9 and its special episodes, as the host receives them: what the
// figures table cannot show. How each story opens and closes, how each after-battle story sets
// its stage, the lines of the voiced episodes that carry no clip, the records with keys of their
// own, and the marks the texts keep. Who stands where and the windows left open are rows of
// story_staging_test.cpp.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

const std::vector<std::string> kSpecials = {"4_1sp",  "4_1bsp", "4_2sp",
                                            "4_2bsp", "4_3sp",  "4_3bsp"};

using testing::isLine;
using testing::lastTextOf;
using testing::sequenceOf;
using testing::shapeOf;
using testing::speakerOf;

TEST(Chapter4Episodes6To9AndSpecials, EachOpensInItsOrderWithTheBackgroundRecordItSends) {
  struct Case {
    const char* id;
    const char* opening;
    const char* background;  // the keys of the opening VIEWSETBG
  };
  const std::string fadeFirst = "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE";
  const Case cases[] = {
      {"4_6", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_6b", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_7", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_7b", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_002_01.png} character{type=0}"},
      {"4_8", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_8b", "VIEWSETBG VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM",
       "VIEWSETBG data{file=bg_chp004_001_01.png}"},
      {"4_9", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_9b", "VIEWSETBG SOUND_BGM VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE",
       "VIEWSETBG data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_1sp", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_003_01.png}"},
      {"4_1bsp", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_004_01.png}"},
      {"4_2sp", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_004_01.png}"},
      {"4_2bsp", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_003_01.png}"},
      {"4_3sp", fadeFirst.c_str(), "VIEWSETBG data{file=bg_chp004_003_01.png}"},
      {"4_3bsp", "VIEWSETBG VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM",
       "VIEWSETBG data{file=bg_chp004_003_02.png}"},
  };
  const std::string mainTitle = lastTextOf(testing::playedShipped("4_6"), "VIEWSETMAINTITLE");
  EXPECT_FALSE(mainTitle.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto& story = testing::playedShipped(c.id);
    EXPECT_EQ(testing::commandNames(story.sequences.front()), c.opening);
    EXPECT_EQ(shapeOf(story.sequences.front().front()), c.background);
    EXPECT_EQ(lastTextOf(story, "VIEWSETMAINTITLE"), mainTitle);
    // Every story closes on a lone fade-out without a file; in the special episodes a line
    // comes right before it (4_7b takes 32 off after its last line, 4_8b pauses).
    EXPECT_EQ(shapeOf(story.sequences.back().front()), "VIEWANIMATION animation{type=3}");
    EXPECT_EQ(story.sequences.back().size(), 1u);
    if (std::string(c.id).ends_with("sp")) {
      EXPECT_EQ(testing::commandNames(story.sequences[story.sequences.size() - 2]), "PLAYSERIF");
    }
  }
}

// The special episodes' titles, and the second sequence of each after-battle story, which sets
// its stage. (What else the after-battle story takes up from its battle is a row of
// story_staging_test.cpp.)
TEST(Chapter4Episodes6To9AndSpecials, EachAfterBattleStorySetsItsStageAsWritten) {
  struct Pair {
    const char* before;
    const char* after;
    std::size_t titleLength;  // 0: not fixed
    const char* secondSequence;
  };
  const Pair pairs[] = {
      {"4_6", "4_6b", 0,
       "CHARACTER_SET character{id=-999,pos=1} animation{type=2} | CHARACTER_SET "
       "character{id=31,pos=2} animation{type=2}"},
      // 4_7 ends with 32 in look 1; its after-battle story opens on the look 2.
      {"4_7", "4_7b", 0,
       "CHARACTER_SET character{id=5,pos=1,emotion=12} animation{type=2} | "
       "CHARACTER_SET character{id=32,type=2,pos=2} animation{type=2}"},
      {"4_8", "4_8b", 0,
       "CHARACTER_SET character{id=-999,pos=1} | CHARACTER_SET character{id=3,type=4,pos=2}"},
      {"4_9", "4_9b", 0,
       "CHARACTER_SET character{id=-999,pos=1} | CHARACTER_SET character{id=2,type=7,pos=2}"},
      {"4_1sp", "4_1bsp", 18,
       "CHARACTER_SET character{id=2,type=8,pos=1} animation{type=2} | "
       "CHARACTER_SET character{id=1,type=9,pos=2} animation{type=2}"},
      {"4_2sp", "4_2bsp", 15,
       "CHARACTER_SET character{id=-999,pos=1,emotion=1} animation{type=2} | "
       "CHARACTER_SET character{id=2,type=8,pos=2} animation{type=2}"},
      {"4_3sp", "4_3bsp", 19,
       "CHARACTER_SET character{id=-999,pos=1} animation{type=2} | "
       "CHARACTER_SET character{id=3,type=5,pos=2} animation{type=2}"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.after);
    auto title = lastTextOf(testing::playedShipped(pair.before), "VIEWSETTITLE");
    if (pair.titleLength) {
      EXPECT_EQ(title.size(), pair.titleLength) << title;
    }
    std::string second;
    for (const auto& c : sequenceOf(pair.after, 2))
      second += (second.empty() ? "" : " | ") + shapeOf(c);
    EXPECT_EQ(second, pair.secondSequence);
  }
}

TEST(Chapter4Episodes6To9AndSpecials, EveryMainCastLineOfTheSpecialEpisodesIsVoicedButTwo) {
  const std::set<std::pair<std::string, std::size_t>> unvoiced = {{"4_1bsp", 26}, {"4_2sp", 19}};
  for (const auto& id : kSpecials) {
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    for (std::size_t seq = 1; seq <= story.sequences.size(); ++seq)
      for (const auto& c : story.sequences[seq - 1]) {
        if (!isLine(c)) continue;
        bool mainCast = speakerOf(c) >= 1 && speakerOf(c) <= 4;
        bool voiced = c.param.data->file.has_value();
        EXPECT_EQ(voiced, mainCast && !unvoiced.count({id, seq})) << "sequence " << seq;
      }
  }
}

TEST(Chapter4Episodes6To9AndSpecials, TheRecordsWithKeysOfTheirOwnGoOutAsWritten) {
  struct Case {
    const char* id;
    std::size_t seq;
    std::size_t index;  // the command's place in its sequence, from 0
    const char* shape;
  };
  const Case cases[] = {
      // The off-stage speaker: sound lines by id alone, voices with only a placeholder plate.
      {"4_6", 10, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"4_6", 13, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"4_6", 16, 0, "PLAYSERIF data{text,afterclose=true} character{id=99,name=???}"},
      {"4_6", 18, 0, "PLAYSERIF data{text,afterclose=true} character{id=99,name=???}"},
      {"4_8", 12, 0, "PLAYSERIF data{text} character{id=99}"},
      {"4_7b", 19, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"4_7b", 19, 1, "CHARACTER_UNSET character{id=32,type=1,pos=2}"},
      {"4_3sp", 23, 0, "PLAYSERIF data{text} character{id=99}"},
      {"4_3sp", 29, 0, "PLAYSERIF data{text} character{id=99,name=Shopkeeper}"},
      // A narration line that is a sound line.
      {"4_9", 28, 0, "PLAYSERIF data{text,afterclose=true}"},
      // Episode 7: a background set with its data alone between two fades, a line of the
      // avatar from the wrong side, and 32 changing look in place and by an unset by id.
      {"4_7", 5, 0, "VIEWSETBG data{file=bg_chp004_002_01.png}"},
      {"4_7", 31, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=2,namepos=2,emotion=10}"},
      {"4_7", 53, 0, "CHARACTER_SET character{id=32,type=2,pos=2}"},
      {"4_7", 65, 0, "CHARACTER_SET character{id=32,type=1,pos=2}"},
      {"4_7b", 10, 0, "CHARACTER_UNSET character{id=32,type=2}"},
      // Episode 8's after-battle story: an unset and a set with windows and a face of their own,
      // and the pause.
      {"4_8b", 13, 0,
       "CHARACTER_UNSET data{afterclose=true} character{id=3,type=4,pos=2,emotion=10}"},
      {"4_8b", 14, 0,
       "CHARACTER_SET data{afterclose=false} character{id=5,pos=2} animation{type=2}"},
      {"4_8b", 16, 0, "DELAY animation{time=1}"},
      // The special episodes: the avatar set and speaking at 2, an unset of 2 with no look,
      // a line with neither position nor name side, a set of the avatar who already stands,
      // fade-outs that name the background in force, and lines without afterclose or name side.
      {"4_1sp", 25, 0, "CHARACTER_SET character{id=-999,pos=2,namepos=2}"},
      {"4_1sp", 26, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=-999,pos=2,namepos=2,emotion=1,balloon=5}"},
      {"4_2sp", 17, 0, "CHARACTER_UNSET character{id=2,pos=2}"},
      {"4_2bsp", 4, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,emotion=2}"},
      {"4_2bsp", 5, 0, "CHARACTER_SET character{id=-999,pos=1,emotion=1}"},
      {"4_3sp", 13, 0, "VIEWANIMATION data{file=bg_chp004_003_01.png} animation{type=3}"},
      {"4_3sp", 47, 0, "VIEWANIMATION data{file=bg_chp004_005_01.png} animation{type=3}"},
      {"4_3sp", 48, 0, "VIEWANIMATION animation{type=2}"},
      {"4_3sp", 70, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=10,balloon=8}"},
      {"4_3sp", 78, 2, "VIEWANIMATION animation{type=3}"},
      {"4_3sp", 94, 0, "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=10}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " sequence " + std::to_string(c.seq));
    const auto& sequence = sequenceOf(c.id, c.seq);
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(shapeOf(sequence[c.index]), c.shape);
  }
}

TEST(Chapter4Episodes6To9AndSpecials, TheTextsKeepTheirMarks) {
  const std::string bars = "\u2015\u2015";
  auto text = [](const char* id, std::size_t seq) {
    return *sequenceOf(id, seq).front().param.data->text;
  };
  // Sound lines open with two horizontal bars; two lines of the avatar end with them instead.
  const std::vector<std::pair<const char*, std::size_t>> sound = {
      {"4_6", 10}, {"4_6", 13}, {"4_7b", 19}, {"4_8", 12}, {"4_9", 28}, {"4_3sp", 23}};
  for (const auto& [id, seq] : sound)
    EXPECT_TRUE(text(id, seq).starts_with(bars)) << id << " " << seq;
  for (const auto& [id, seq] : {std::pair{"4_8", 11}, std::pair{"4_8b", 11}}) {
    EXPECT_TRUE(text(id, seq).ends_with(bars)) << id << " " << seq;
    EXPECT_EQ(speakerOf(sequenceOf(id, seq).front()), -999);
  }
  // The music note stands in two of the persona's lines of 4_8 and in no other line.
  std::vector<std::size_t> notes;
  const auto& star = testing::playedShipped("4_8");
  for (std::size_t seq = 1; seq <= star.sequences.size(); ++seq)
    for (const auto& c : star.sequences[seq - 1])
      if (isLine(c) && c.param.data->text->find("\u266A") != std::string::npos)
        notes.push_back(seq);
  EXPECT_EQ(notes, (std::vector<std::size_t>{19, 22}));
  EXPECT_NE(text("4_8b", 6).find("/m\n"), std::string::npos);
  EXPECT_TRUE(text("4_3bsp", 9).ends_with("\n"));
}

}  // namespace
}  // namespace lookbook
