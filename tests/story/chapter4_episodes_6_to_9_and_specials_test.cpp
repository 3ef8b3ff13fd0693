// Chapter 4's main episodes 6 to 9 and its special episodes, as the host receives them: what the
// figures table cannot show. How each story opens and what its after-battle story takes up, who
// stands where (and that no position ever holds two characters), the windows left open, the
// lines of the voiced episodes that carry no clip, the records with keys of their own, and the
// marks the texts keep.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;
using testing::PlayedStory;

const std::vector<std::string> kStories = {"4_6",   "4_6b",   "4_7",   "4_7b",  "4_8",
                                           "4_8b",  "4_9",    "4_9b",  "4_1sp", "4_1bsp",
                                           "4_2sp", "4_2bsp", "4_3sp", "4_3bsp"};
const std::vector<std::string> kSpecials = {"4_1sp",  "4_1bsp", "4_2sp",
                                            "4_2bsp", "4_3sp",  "4_3bsp"};

std::string nameOf(std::int64_t id) {
  for (const char* name :
       {"PLAYSERIF", "VIEWSETBG", "VIEWSETTITLE", "VIEWSETMAINTITLE", "VIEWANIMATION", "SOUND_BGM",
        "CHARACTER_SET", "CHARACTER_UNSET", "DELAY"})
    if (commandId(name) == id) return name;
  return std::to_string(id);
}

std::string names(const std::vector<HostEvent>& sequence) {
  std::string out;
  for (const auto& command : sequence) out += (out.empty() ? "" : " ") + nameOf(command.number);
  return out;
}

bool isLine(const HostEvent& command) { return command.number == commandId("PLAYSERIF"); }

// A record as the keys it carries, group by group: numbers, files and plates with their value;
// a line's text, emotion and balloon (its wording and expression) by their key alone.
std::string keys(const HostEvent& command) {
  const auto& param = command.param;
  std::ostringstream out;
  auto open = [&out](const char* group) {
    if (out.tellp() > 0) out << ' ';
    out << group << '{';
  };
  auto item = [](std::ostringstream& to, bool& first, const std::string& text) {
    to << (first ? "" : ",") << text;
    first = false;
  };
  if (param.data) {
    open("data");
    bool first = true;
    if (param.data->text) item(out, first, isLine(command) ? "text" : "text=" + *param.data->text);
    if (param.data->file) item(out, first, "file=" + *param.data->file);
    if (param.data->afterclose)
      item(out, first, std::string("afterclose=") + (*param.data->afterclose ? "true" : "false"));
    out << '}';
  }
  if (param.character) {
    const auto& c = *param.character;
    open("character");
    bool first = true;
    if (c.id) item(out, first, "id=" + std::to_string(*c.id));
    if (c.type) item(out, first, "type=" + std::to_string(*c.type));
    if (c.pos) item(out, first, "pos=" + std::to_string(*c.pos));
    if (c.name) item(out, first, "name=" + *c.name);
    if (c.namepos) item(out, first, "namepos=" + std::to_string(*c.namepos));
    if (c.emotion)
      item(out, first, isLine(command) ? "emotion" : "emotion=" + std::to_string(*c.emotion));
    if (c.balloon) item(out, first, "balloon");
    out << '}';
  }
  if (param.animation) {
    open("animation");
    bool first = true;
    if (param.animation->type) item(out, first, "type=" + std::to_string(*param.animation->type));
    if (param.animation->time) {
      std::ostringstream time;
      time << *param.animation->time;
      item(out, first, "time=" + time.str());
    }
    out << '}';
  }
  return out.str();
}

const std::vector<HostEvent>& sequenceOf(const std::string& story, std::size_t seq) {
  return testing::playedShipped(story).sequences.at(seq - 1);
}

// The last file or text that the story sends with a command of that name.
std::string last(const PlayedStory& story, const char* command, bool file) {
  std::string found;
  for (const auto& sequence : story.sequences)
    for (const auto& c : sequence)
      if (c.number == commandId(command) && c.param.data) {
        const auto& value = file ? c.param.data->file : c.param.data->text;
        if (value) found = *value;
      }
  return found;
}

std::int64_t speakerOf(const HostEvent& line) {
  return line.param.character && line.param.character->id ? *line.param.character->id : 0;
}

TEST(Chapter4Episodes6To9AndSpecials, EachOpensInItsOrderWithTheBackgroundRecordItSends) {
  struct Case {
    const char* id;
    const char* opening;
    const char* background;  // the keys of the opening VIEWSETBG
  };
  const std::string fadeFirst = "VIEWSETBG VIEWANIMATION SOUND_BGM VIEWSETMAINTITLE VIEWSETTITLE";
  const Case cases[] = {
      {"4_6", fadeFirst.c_str(), "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_6b", fadeFirst.c_str(), "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_7", fadeFirst.c_str(), "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_7b", fadeFirst.c_str(), "data{file=bg_chp004_002_01.png} character{type=0}"},
      {"4_8", fadeFirst.c_str(), "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_8b", "VIEWSETBG VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM",
       "data{file=bg_chp004_001_01.png}"},
      {"4_9", fadeFirst.c_str(), "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_9b", "VIEWSETBG SOUND_BGM VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE",
       "data{file=bg_chp004_001_01.png} character{type=0}"},
      {"4_1sp", fadeFirst.c_str(), "data{file=bg_chp004_003_01.png}"},
      {"4_1bsp", fadeFirst.c_str(), "data{file=bg_chp004_004_01.png}"},
      {"4_2sp", fadeFirst.c_str(), "data{file=bg_chp004_004_01.png}"},
      {"4_2bsp", fadeFirst.c_str(), "data{file=bg_chp004_003_01.png}"},
      {"4_3sp", fadeFirst.c_str(), "data{file=bg_chp004_003_01.png}"},
      {"4_3bsp", "VIEWSETBG VIEWANIMATION VIEWSETMAINTITLE VIEWSETTITLE SOUND_BGM",
       "data{file=bg_chp004_003_02.png}"},
  };
  const std::string mainTitle = last(testing::playedShipped("4_6"), "VIEWSETMAINTITLE", false);
  EXPECT_FALSE(mainTitle.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto& story = testing::playedShipped(c.id);
    EXPECT_EQ(names(story.sequences.front()), c.opening);
    EXPECT_EQ(keys(story.sequences.front().front()), c.background);
    EXPECT_EQ(last(story, "VIEWSETMAINTITLE", false), mainTitle);
    // Every story closes on a lone fade-out without a file; in the special episodes a line
    // comes right before it (4_7b takes 32 off after its last line, 4_8b pauses).
    EXPECT_EQ(keys(story.sequences.back().front()), "animation{type=3}");
    EXPECT_EQ(story.sequences.back().size(), 1u);
    if (std::string(c.id).ends_with("sp")) {
      EXPECT_EQ(names(story.sequences[story.sequences.size() - 2]), "PLAYSERIF");
    }
  }
}

TEST(Chapter4Episodes6To9AndSpecials, EachAfterBattleStoryTakesUpWhereItsBattleLeft) {
  struct Pair {
    const char* before;
    const char* after;
    std::size_t titleLength;  // 0: not fixed
    const char* secondSequence;
  };
  const Pair pairs[] = {
      {"4_6", "4_6b", 0,
       "character{id=-999,pos=1} animation{type=2} | character{id=31,pos=2} animation{type=2}"},
      // 4_7 ends with 32 in look 1; its after-battle story opens on the look 2.
      {"4_7", "4_7b", 0,
       "character{id=5,pos=1,emotion=12} animation{type=2} | "
       "character{id=32,type=2,pos=2} animation{type=2}"},
      {"4_8", "4_8b", 0, "character{id=-999,pos=1} | character{id=3,type=4,pos=2}"},
      {"4_9", "4_9b", 0, "character{id=-999,pos=1} | character{id=2,type=7,pos=2}"},
      {"4_1sp", "4_1bsp", 18,
       "character{id=2,type=8,pos=1} animation{type=2} | "
       "character{id=1,type=9,pos=2} animation{type=2}"},
      {"4_2sp", "4_2bsp", 15,
       "character{id=-999,pos=1,emotion=1} animation{type=2} | "
       "character{id=2,type=8,pos=2} animation{type=2}"},
      {"4_3sp", "4_3bsp", 19,
       "character{id=-999,pos=1} animation{type=2} | "
       "character{id=3,type=5,pos=2} animation{type=2}"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.after);
    const auto& before = testing::playedShipped(pair.before);
    const auto& after = testing::playedShipped(pair.after);
    auto title = last(before, "VIEWSETTITLE", false);
    EXPECT_EQ(last(after, "VIEWSETTITLE", false), title);
    if (pair.titleLength) {
      EXPECT_EQ(title.size(), pair.titleLength) << title;
    }
    EXPECT_EQ(after.sequences.front().front().param.data->file, last(before, "VIEWSETBG", true));
    EXPECT_EQ(last(after, "SOUND_BGM", true), last(before, "SOUND_BGM", true));
    std::string second;
    for (const auto& c : after.sequences.at(1)) {
      EXPECT_EQ(nameOf(c.number), "CHARACTER_SET");
      second += (second.empty() ? "" : " | ") + keys(c);
    }
    EXPECT_EQ(second, pair.secondSequence);
  }
}

// Who stands where, played through: no position ever holds two characters, every line's speaker
// stands on stage (but for the off-stage speaker and a line without character group), and each
// story ends with the stage its episode gives.
TEST(Chapter4Episodes6To9AndSpecials, TheStageHoldsOneCharacterAPositionAndEndsAsGiven) {
  const std::map<std::string, std::string> endings = {
      {"4_6", "-999@1 31@2"},   {"4_6b", "-999@1 31@2"}, {"4_7", "-999@1 32@2"},
      {"4_7b", "5@1"},          {"4_8", "-999@1 3@2"},   {"4_8b", "-999@1 5@2"},
      {"4_9", "-999@1 2@2"},    {"4_9b", "-999@1 2@2"},  {"4_1sp", "-999@1 1@2"},
      {"4_1bsp", "-999@1 1@2"}, {"4_2sp", "-999@1 2@2"}, {"4_2bsp", "-999@1 2@2"},
      {"4_3sp", "-999@1 3@2"},  {"4_3bsp", "-999@1 3@2"}};
  for (const auto& id : kStories) {
    SCOPED_TRACE(id);
    std::map<std::int64_t, std::int64_t> standing;  // character id -> position
    const auto& story = testing::playedShipped(id);
    for (std::size_t seq = 1; seq <= story.sequences.size(); ++seq) {
      for (const auto& c : story.sequences[seq - 1]) {
        const auto& ch = c.param.character;
        if (c.number == commandId("CHARACTER_SET")) {
          for (const auto& [other, pos] : standing)
            EXPECT_FALSE(other != *ch->id && pos == *ch->pos) << "sequence " << seq;
          standing[*ch->id] = *ch->pos;
        } else if (c.number == commandId("CHARACTER_UNSET")) {
          EXPECT_EQ(standing.erase(*ch->id), 1u) << "sequence " << seq;
        } else if (isLine(c) && ch && *ch->id != 99) {
          EXPECT_TRUE(standing.count(*ch->id)) << "sequence " << seq;
        }
      }
    }
    std::string stage;
    for (const auto& [who, pos] : standing)
      stage += (stage.empty() ? "" : " ") + std::to_string(who) + "@" + std::to_string(pos);
    EXPECT_EQ(stage, endings.at(id));
  }
}

// A window left open runs on into the same speaker's next line, in the very next sequence; the
// few that the stories leave open before another speaker or a change of stage are listed.
TEST(Chapter4Episodes6To9AndSpecials, AnOpenWindowRunsOnIntoTheSameSpeakersNextLine) {
  const std::set<std::pair<std::string, std::size_t>> exceptions = {
      {"4_7", 42}, {"4_7", 52}, {"4_1sp", 31}, {"4_1sp", 33}};
  for (const auto& id : kStories) {
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    for (std::size_t seq = 1; seq < story.sequences.size(); ++seq) {
      const auto& command = story.sequences[seq - 1].back();
      if (!isLine(command) || command.param.data->afterclose.value_or(true)) continue;
      const auto& next = story.sequences[seq].front();
      bool runsOn = isLine(next) && speakerOf(next) == speakerOf(command);
      EXPECT_EQ(runsOn, !exceptions.count({id, seq})) << "sequence " << seq;
    }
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
    const char* command;
    const char* keys;
  };
  const Case cases[] = {
      // The off-stage speaker: sound lines by id alone, voices with only a placeholder plate.
      {"4_6", 10, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99}"},
      {"4_6", 13, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99}"},
      {"4_6", 16, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99,name=???}"},
      {"4_6", 18, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99,name=???}"},
      {"4_8", 12, 0, "PLAYSERIF", "data{text} character{id=99}"},
      {"4_7b", 19, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99}"},
      {"4_7b", 19, 1, "CHARACTER_UNSET", "character{id=32,type=1,pos=2}"},
      {"4_3sp", 23, 0, "PLAYSERIF", "data{text} character{id=99}"},
      {"4_3sp", 29, 0, "PLAYSERIF", "data{text} character{id=99,name=Shopkeeper}"},
      // A narration line that is a sound line.
      {"4_9", 28, 0, "PLAYSERIF", "data{text,afterclose=true}"},
      // Episode 7: a background set with its data alone between two fades, a line of the
      // avatar from the wrong side, and 32 changing look in place and by an unset by id.
      {"4_7", 5, 0, "VIEWSETBG", "data{file=bg_chp004_002_01.png}"},
      {"4_7", 31, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=-999,pos=2,namepos=2,emotion}"},
      {"4_7", 53, 0, "CHARACTER_SET", "character{id=32,type=2,pos=2}"},
      {"4_7", 65, 0, "CHARACTER_SET", "character{id=32,type=1,pos=2}"},
      {"4_7b", 10, 0, "CHARACTER_UNSET", "character{id=32,type=2}"},
      // Episode 8's after-battle story: an unset and a set with windows and a face of their own,
      // and the pause.
      {"4_8b", 13, 0, "CHARACTER_UNSET",
       "data{afterclose=true} character{id=3,type=4,pos=2,emotion=10}"},
      {"4_8b", 14, 0, "CHARACTER_SET",
       "data{afterclose=false} character{id=5,pos=2} animation{type=2}"},
      {"4_8b", 16, 0, "DELAY", "animation{time=1}"},
      // The special episodes: the avatar set and speaking at 2, an unset of 2 with no look,
      // a line with neither position nor name side, a set of the avatar who already stands,
      // fade-outs that name the background in force, and lines without afterclose or name side.
      {"4_1sp", 25, 0, "CHARACTER_SET", "character{id=-999,pos=2,namepos=2}"},
      {"4_1sp", 26, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=-999,pos=2,namepos=2,emotion,balloon}"},
      {"4_2sp", 17, 0, "CHARACTER_UNSET", "character{id=2,pos=2}"},
      {"4_2bsp", 4, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=-999,emotion}"},
      {"4_2bsp", 5, 0, "CHARACTER_SET", "character{id=-999,pos=1,emotion=1}"},
      {"4_3sp", 13, 0, "VIEWANIMATION", "data{file=bg_chp004_003_01.png} animation{type=3}"},
      {"4_3sp", 47, 0, "VIEWANIMATION", "data{file=bg_chp004_005_01.png} animation{type=3}"},
      {"4_3sp", 48, 0, "VIEWANIMATION", "animation{type=2}"},
      {"4_3sp", 70, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=-999,pos=1,emotion,balloon}"},
      {"4_3sp", 78, 2, "VIEWANIMATION", "animation{type=3}"},
      {"4_3sp", 94, 0, "PLAYSERIF", "data{text} character{id=-999,pos=1,namepos=1,emotion}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " sequence " + std::to_string(c.seq));
    const auto& sequence = sequenceOf(c.id, c.seq);
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(nameOf(sequence[c.index].number), c.command);
    EXPECT_EQ(keys(sequence[c.index]), c.keys);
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
