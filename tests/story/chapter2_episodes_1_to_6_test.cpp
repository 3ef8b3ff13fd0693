// Chapter 2's episodes 1 to 6 (2_1 to 2_6b) as the host receives them: the odd records that the
// figures table cannot show, the order of the sequences that send several commands, and the
// marks their texts keep. The chapter's window and placement rules, with the lines that break
// them, and who stands on stage are rows of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandId;

const std::vector<std::string> kStories = {"2_1", "2_1b", "2_2", "2_2b", "2_3", "2_3b",
                                           "2_4", "2_4b", "2_5", "2_5b", "2_6", "2_6b"};

using testing::isLine;
using testing::sequenceOf;

TEST(ChapterTwoEpisodesOneToSix, OddRecordsReachTheHostExactlyAsWritten) {
  struct Case {
    std::string story;
    std::int64_t seq;
    std::size_t index;  // the command's place in its sequence
    const char* shape;
  };
  const std::vector<Case> cases = {
      // Openings name only the background; 2_4 adds a type 0, 2_5 changes view without a fade.
      {"2_1", 1, 0, "VIEWSETBG data{file=bg_chp002_001_01.png}"},
      {"2_5b", 1, 0, "VIEWSETBG data{file=bg_chp002_001_02.png}"},
      {"2_4", 1, 0, "VIEWSETBG data{file=bg_chp002_001_01.png} character{type=0}"},
      {"2_5", 6, 0, "VIEWSETBG data{file=bg_chp002_001_02.png} animation{type=2}"},
      // Lines from off stage and lines without a speaker.
      {"2_1", 12, 0, "PLAYSERIF data{text} character{id=99,name=???}"},
      {"2_1", 13, 0, "PLAYSERIF data{text}"},
      {"2_1b", 17, 0, "PLAYSERIF data{text}"},
      {"2_4", 27, 0, "PLAYSERIF data{text}"},
      {"2_4", 11, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"2_5", 27, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"2_5b", 11, 0, "PLAYSERIF data{text,afterclose=true} character{id=99}"},
      {"2_6", 3, 0, "PLAYSERIF data{text} character{id=99}"},
      {"2_6", 11, 0, "PLAYSERIF data{text} character{id=99}"},
      // The Herald under the mystery plate, with no position on her lines.
      {"2_1", 15, 0,
       "CHARACTER_SET character{id=3,type=2,pos=2,name=???,namepos=2,emotion=10} "
       "animation{type=2}"},
      {"2_1", 17, 0,
       "PLAYSERIF data{text,afterclose=false} character{id=3,type=2,name=???,namepos=2,emotion=9}"},
      {"2_1", 27, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=3,type=2,name=Ruby,namepos=2,emotion=9}"},
      // A removal with a blank text; a removal by id alone.
      {"2_1b", 9, 0, "CHARACTER_UNSET data{text=' '} character{id=-999,pos=1}"},
      {"2_6b", 8, 1, "CHARACTER_UNSET character{id=1}"},
      // Tobin before he is named: a plate position and no plate.
      {"2_3", 7, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=16,pos=2,namepos=2,balloon=6}"},
      {"2_3b", 5, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,emotion=1}"},
      // Plates on staging commands, sets without a fade, a timed fade-out, a line with no text.
      {"2_4", 16, 0, "CHARACTER_SET character{id=5,pos=2,name=Pipit}"},
      {"2_4", 18, 0, "CHARACTER_UNSET character{id=5,pos=2,name=Pipit}"},
      {"2_4", 19, 0, "CHARACTER_SET character{id=17,pos=2,name=???}"},
      {"2_4", 12, 0, "CHARACTER_SET character{id=-999,pos=1}"},
      {"2_4b", 19, 0, "VIEWANIMATION animation{type=3,time=1}"},
      {"2_4b", 24, 0,
       "PLAYSERIF data{afterclose=true} character{id=-999,pos=1,namepos=1,emotion=2}"},
      {"2_4b", 8, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=5,pos=1,name=Pipit,namepos=1,emotion=5,balloon=5}"},
      // One sequence frees position 2 and fills it again.
      {"2_5", 7, 0, "CHARACTER_UNSET character{id=5,pos=2}"},
      {"2_5", 7, 1, "CHARACTER_SET character{id=2,type=3,pos=2,namepos=2} animation{type=2}"},
      // A line followed by a removal in one sequence; lines without a plate position.
      {"2_6", 11, 1, "CHARACTER_UNSET character{id=1,type=3,pos=2}"},
      {"2_6b", 8, 0, "PLAYSERIF data{text} character{id=1,type=3,pos=2}"},
      {"2_6", 4, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=3,balloon=3}"},
      {"2_6", 12, 0,
       "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=10,balloon=6}"},
      // Closing fade-outs name no file.
      {"2_5", 31, 0, "VIEWANIMATION animation{type=3}"},
      {"2_6b", 11, 0, "VIEWANIMATION animation{type=3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq));
    const auto& sequence = sequenceOf(c.story, c.seq);
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(testing::shapeOf(sequence[c.index]), c.shape);
  }
}

TEST(ChapterTwoEpisodesOneToSix, SequencesSendTheirCommandsInTheGivenOrder) {
  struct Case {
    std::string story;
    std::int64_t seq;
    std::vector<const char*> commands;
  };
  const std::vector<Case> cases = {
      {"2_6b",
       1,
       {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "CHARACTER_SET", "CHARACTER_SET",
        "SOUND_BGM", "VIEWANIMATION"}},
      {"2_6", 11, {"PLAYSERIF", "CHARACTER_UNSET"}},
      {"2_6b", 8, {"PLAYSERIF", "CHARACTER_UNSET"}},
      {"2_5", 7, {"CHARACTER_UNSET", "CHARACTER_SET"}},
      {"2_4", 8, {"CHARACTER_UNSET", "CHARACTER_UNSET"}},
      {"2_4b", 18, {"CHARACTER_UNSET", "CHARACTER_UNSET"}},
      {"2_5", 31, {"VIEWANIMATION"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq));
    const auto& sequence = sequenceOf(c.story, c.seq);
    ASSERT_EQ(sequence.size(), c.commands.size());
    for (std::size_t i = 0; i < sequence.size(); ++i)
      EXPECT_EQ(sequence[i].number, commandId(c.commands[i])) << c.commands[i];
  }
}

TEST(ChapterTwoEpisodesOneToSix, TextsKeepTheirMarks) {
  const std::string sound = "\u2015\u2015 ";
  struct Case {
    std::string story;
    std::int64_t seq;
    std::string mark;
    bool atStart;
  };
  const std::vector<Case> cases = {
      {"2_1", 3, "${username}", false}, {"2_4b", 8, "${username}", false},
      {"2_1", 27, "<deeppink>", false}, {"2_6", 28, "/b\n", false},
      {"2_6", 18, "\u266a", false},     {"2_6", 20, "\u266a", false},
      {"2_4", 11, sound, true},         {"2_4", 21, sound, true},
      {"2_4", 25, sound, true},         {"2_5", 27, sound, true},
      {"2_5b", 11, sound, true},        {"2_6", 3, sound, true},
      {"2_6", 11, sound, true},         {"2_6b", 8, sound, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq) + ": " + c.mark);
    const auto& line = sequenceOf(c.story, c.seq).front();
    ASSERT_TRUE(isLine(line) && line.param.data && line.param.data->text);
    const auto& text = *line.param.data->text;
    if (c.atStart) {
      EXPECT_TRUE(text.starts_with(c.mark));
    } else {
      EXPECT_NE(text.find(c.mark), std::string::npos);
    }
  }
  // The one colour span of 2_1 runs over a line break and names the theme of its battle.
  const auto& tagged = *sequenceOf("2_1", 27).front().param.data->text;
  auto open = tagged.find("<deeppink>");
  auto close = tagged.find("</deeppink>");
  ASSERT_NE(close, std::string::npos);
  EXPECT_NE(tagged.substr(open, close - open).find('\n'), std::string::npos);

  // No other line of these stories names the player; every sound line is one of those above.
  int names = 0, sounds = 0;
  for (const auto& story : kStories) {
    for (const auto& sequence : testing::playedShipped(story).sequences) {
      for (const auto& command : sequence) {
        if (!isLine(command) || !command.param.data || !command.param.data->text) continue;
        const auto& text = *command.param.data->text;
        names += text.find("${username}") != std::string::npos;
        sounds += text.starts_with(sound);
      }
    }
  }
  EXPECT_EQ(names, 2);
  EXPECT_EQ(sounds, 8);
}

}  // namespace
}  // namespace lookbook
