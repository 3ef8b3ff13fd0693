// Chapter 2's episodes 1 to 6 (2_1 to 2_6b) as the host receives them: the odd records that the
// figures table cannot show, the chapter's window and placement rules with the lines that break
// them, who stands on stage, and the marks their texts keep.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lookbook/story.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;

const std::vector<std::string> kStories = {"2_1", "2_1b", "2_2", "2_2b", "2_3", "2_3b",
                                           "2_4", "2_4b", "2_5", "2_5b", "2_6", "2_6b"};

using Place = std::pair<std::string, std::int64_t>;  // story, sequence

const std::vector<testing::HostEvent>& sequenceOf(const std::string& story, std::int64_t seq) {
  return testing::playedShipped(story).sequences.at(static_cast<std::size_t>(seq - 1));
}

bool isLine(const testing::HostEvent& command) { return command.number == commandId("PLAYSERIF"); }

// A record as a short text: each group present with the keys it carries, in the record's order.
// A line's text is content: only its presence shows ("text").
std::string describe(const testing::HostEvent& command) {
  const auto& param = command.param;
  std::string out;
  auto group = [&out](const char* name, const std::vector<std::string>& keys) {
    if (!out.empty()) out += " ";
    out += name;
    out += "{";
    for (std::size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + keys[i];
    out += "}";
  };
  auto number = [](const char* key, const auto& value, std::vector<std::string>& keys) {
    if (value) keys.push_back(std::string(key) + "=" + std::to_string(*value));
  };
  auto quoted = [](const char* key, const auto& value, std::vector<std::string>& keys) {
    if (value) keys.push_back(std::string(key) + "=\"" + *value + "\"");
  };
  if (param.data) {
    std::vector<std::string> keys;
    if (param.data->text) {
      if (isLine(command)) {
        keys.push_back("text");
      } else {
        quoted("text", param.data->text, keys);
      }
    }
    quoted("file", param.data->file, keys);
    if (param.data->afterclose)
      keys.push_back(*param.data->afterclose ? "afterclose=true" : "afterclose=false");
    group("data", keys);
  }
  if (param.character) {
    const auto& c = *param.character;
    std::vector<std::string> keys;
    number("id", c.id, keys);
    number("type", c.type, keys);
    number("pos", c.pos, keys);
    quoted("name", c.name, keys);
    number("namepos", c.namepos, keys);
    number("emotion", c.emotion, keys);
    number("balloon", c.balloon, keys);
    quoted("itemparts", c.itemparts, keys);
    quoted("scale", c.scale, keys);
    group("character", keys);
  }
  if (param.animation) {
    const auto& a = *param.animation;
    std::vector<std::string> keys;
    number("type", a.type, keys);
    if (a.time) {
      std::ostringstream time;
      time << *a.time;
      keys.push_back("time=" + time.str());
    }
    quoted("dir", a.dir, keys);
    quoted("from", a.from, keys);
    quoted("speedlv", a.speedlv, keys);
    group("animation", keys);
  }
  if (param.subparameter) group("subparameter", {"..."});
  return out;
}

TEST(ChapterTwoEpisodesOneToSix, OddRecordsReachTheHostExactlyAsWritten) {
  struct Case {
    std::string story;
    std::int64_t seq;
    std::size_t index;  // the command's place in its sequence
    const char* command;
    const char* record;
  };
  const std::vector<Case> cases = {
      // Openings name only the background; 2_4 adds a type 0, 2_5 changes view without a fade.
      {"2_1", 1, 0, "VIEWSETBG", "data{file=\"bg_chp002_001_01.png\"}"},
      {"2_5b", 1, 0, "VIEWSETBG", "data{file=\"bg_chp002_001_02.png\"}"},
      {"2_4", 1, 0, "VIEWSETBG", "data{file=\"bg_chp002_001_01.png\"} character{type=0}"},
      {"2_5", 6, 0, "VIEWSETBG", "data{file=\"bg_chp002_001_02.png\"} animation{type=2}"},
      // Lines from off stage and lines without a speaker.
      {"2_1", 12, 0, "PLAYSERIF", "data{text} character{id=99, name=\"???\"}"},
      {"2_1", 13, 0, "PLAYSERIF", "data{text}"},
      {"2_1b", 17, 0, "PLAYSERIF", "data{text}"},
      {"2_4", 27, 0, "PLAYSERIF", "data{text}"},
      {"2_4", 11, 0, "PLAYSERIF", "data{text, afterclose=true} character{id=99}"},
      {"2_5", 27, 0, "PLAYSERIF", "data{text, afterclose=true} character{id=99}"},
      {"2_5b", 11, 0, "PLAYSERIF", "data{text, afterclose=true} character{id=99}"},
      {"2_6", 3, 0, "PLAYSERIF", "data{text} character{id=99}"},
      {"2_6", 11, 0, "PLAYSERIF", "data{text} character{id=99}"},
      // The Herald under the mystery plate, with no position on her lines.
      {"2_1", 15, 0, "CHARACTER_SET",
       "character{id=3, type=2, pos=2, name=\"???\", namepos=2, emotion=10} animation{type=2}"},
      {"2_1", 17, 0, "PLAYSERIF",
       "data{text, afterclose=false} character{id=3, type=2, name=\"???\", namepos=2, emotion=9}"},
      {"2_1", 27, 0, "PLAYSERIF",
       "data{text, afterclose=true} character{id=3, type=2, name=\"Ruby\", namepos=2, emotion=9}"},
      // A removal with a blank text; a removal by id alone.
      {"2_1b", 9, 0, "CHARACTER_UNSET", "data{text=\" \"} character{id=-999, pos=1}"},
      {"2_6b", 8, 1, "CHARACTER_UNSET", "character{id=1}"},
      // Tobin before he is named: a plate position and no plate.
      {"2_3", 7, 0, "PLAYSERIF",
       "data{text, afterclose=true} character{id=16, pos=2, namepos=2, balloon=6}"},
      {"2_3b", 5, 0, "PLAYSERIF", "data{text, afterclose=true} character{id=-999, emotion=1}"},
      // Plates on staging commands, sets without a fade, a timed fade-out, a line with no text.
      {"2_4", 16, 0, "CHARACTER_SET", "character{id=5, pos=2, name=\"Pipit\"}"},
      {"2_4", 18, 0, "CHARACTER_UNSET", "character{id=5, pos=2, name=\"Pipit\"}"},
      {"2_4", 19, 0, "CHARACTER_SET", "character{id=17, pos=2, name=\"???\"}"},
      {"2_4", 12, 0, "CHARACTER_SET", "character{id=-999, pos=1}"},
      {"2_4b", 19, 0, "VIEWANIMATION", "animation{type=3, time=1}"},
      {"2_4b", 24, 0, "PLAYSERIF",
       "data{afterclose=true} character{id=-999, pos=1, namepos=1, emotion=2}"},
      {"2_4b", 8, 0, "PLAYSERIF",
       "data{text, afterclose=true} character{id=5, pos=1, name=\"Pipit\", namepos=1, emotion=5, "
       "balloon=5}"},
      // One sequence frees position 2 and fills it again.
      {"2_5", 7, 0, "CHARACTER_UNSET", "character{id=5, pos=2}"},
      {"2_5", 7, 1, "CHARACTER_SET", "character{id=2, type=3, pos=2, namepos=2} animation{type=2}"},
      // A line followed by a removal in one sequence; lines without a plate position.
      {"2_6", 11, 1, "CHARACTER_UNSET", "character{id=1, type=3, pos=2}"},
      {"2_6b", 8, 0, "PLAYSERIF", "data{text} character{id=1, type=3, pos=2}"},
      {"2_6", 4, 0, "PLAYSERIF",
       "data{text, afterclose=true} character{id=-999, pos=1, emotion=3, balloon=3}"},
      {"2_6", 12, 0, "PLAYSERIF",
       "data{text} character{id=-999, pos=1, namepos=1, emotion=10, balloon=6}"},
      // Closing fade-outs name no file.
      {"2_5", 31, 0, "VIEWANIMATION", "animation{type=3}"},
      {"2_6b", 11, 0, "VIEWANIMATION", "animation{type=3}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq));
    const auto& sequence = sequenceOf(c.story, c.seq);
    ASSERT_LT(c.index, sequence.size());
    EXPECT_EQ(sequence[c.index].number, commandId(c.command)) << c.command;
    EXPECT_EQ(describe(sequence[c.index]), c.record);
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

// The window stays open (afterclose false) exactly when the next sequence opens with a line of
// the same speaker; these lines break that rule or leave the key out, and no others do.
TEST(ChapterTwoEpisodesOneToSix, WindowsFollowTheChapterRuleButForTheNamedLines) {
  const std::set<Place> openAgainstTheRule = {
      {"2_1", 17}, {"2_1b", 8}, {"2_2b", 8}, {"2_4", 36}, {"2_5", 30}};
  const std::set<Place> closedAgainstTheRule = {{"2_1", 5}, {"2_4", 35}, {"2_4b", 23}, {"2_6b", 7}};
  const std::set<Place> withoutTheKey = {{"2_1", 12}, {"2_1", 13}, {"2_1b", 17}, {"2_4", 27},
                                         {"2_6", 3},  {"2_6", 11}, {"2_6", 12},  {"2_6b", 8}};
  std::set<Place> open, closed, absent;
  for (const auto& story : kStories) {
    const auto& sequences = testing::playedShipped(story).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      for (const auto& command : sequences[i]) {
        if (!isLine(command)) continue;
        Place place{story, static_cast<std::int64_t>(i + 1)};
        const auto& param = command.param;
        if (!param.data || !param.data->afterclose) {
          absent.insert(place);
          continue;
        }
        bool sameSpeakerNext = false;
        if (i + 1 < sequences.size() && isLine(sequences[i + 1].front())) {
          const auto& next = sequences[i + 1].front().param.character;
          sameSpeakerNext = next && param.character && next->id == param.character->id;
        }
        bool rule = !sameSpeakerNext;
        if (*param.data->afterclose != rule) (rule ? open : closed).insert(place);
      }
    }
  }
  EXPECT_EQ(open, openAgainstTheRule);
  EXPECT_EQ(closed, closedAgainstTheRule);
  EXPECT_EQ(absent, withoutTheKey);
}

// Every line of a speaker on stage names the speaker's position as its position and its plate's
// position, but for the named lines; off-stage lines name neither. Characters are set only on
// free positions, removed only from the stage, and the stories end with the given cast on stage.
TEST(ChapterTwoEpisodesOneToSix, LinesStandWhereTheirSpeakersStand) {
  const std::set<Place> withoutPositions = {{"2_1", 7}, {"2_3b", 5}, {"2_3b", 8}};
  const std::set<Place> withoutPlatePosition = {{"2_1b", 7}, {"2_6", 4}, {"2_6b", 8}};
  const std::set<Place> withoutPosition = {{"2_1", 16}, {"2_1", 17}, {"2_1", 20}, {"2_1", 21},
                                           {"2_1", 23}, {"2_1", 24}, {"2_1", 25}, {"2_1", 27}};
  const std::map<std::string, std::map<std::int64_t, std::int64_t>> castAtTheEnd = {
      {"2_1", {{-999, 1}, {3, 2}}},  {"2_1b", {{-999, 1}, {5, 2}}}, {"2_2", {{-999, 1}, {15, 2}}},
      {"2_2b", {{-999, 1}, {5, 2}}}, {"2_3", {{-999, 1}, {16, 2}}}, {"2_3b", {{-999, 1}, {5, 2}}},
      {"2_4", {{-999, 1}, {17, 2}}}, {"2_4b", {{-999, 1}, {5, 2}}}, {"2_5", {{-999, 1}, {2, 2}}},
      {"2_5b", {{-999, 1}, {2, 2}}}, {"2_6", {{-999, 1}, {1, 2}}},  {"2_6b", {{-999, 1}}},
  };
  std::set<Place> noPositions, noPlatePosition, noPosition;
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    std::map<std::int64_t, std::int64_t> stage;  // character id -> position
    const auto& sequences = testing::playedShipped(story).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      Place place{story, static_cast<std::int64_t>(i + 1)};
      for (const auto& command : sequences[i]) {
        const auto& who = command.param.character;
        if (command.number == commandId("CHARACTER_SET")) {
          ASSERT_TRUE(who && who->id && who->pos);
          EXPECT_FALSE(stage.contains(*who->id)) << "set twice, sequence " << place.second;
          for (const auto& [id, pos] : stage)
            EXPECT_NE(pos, *who->pos) << "position taken, sequence " << place.second;
          stage[*who->id] = *who->pos;
        } else if (command.number == commandId("CHARACTER_UNSET")) {
          ASSERT_TRUE(who && who->id);
          EXPECT_TRUE(stage.erase(*who->id)) << "not on stage, sequence " << place.second;
        } else if (isLine(command) && who) {
          auto standing = stage.find(*who->id);
          if (standing == stage.end()) {
            EXPECT_EQ(*who->id, 99) << "only the off-stage speaker speaks from off stage";
            EXPECT_FALSE(who->pos || who->namepos);
            continue;
          }
          if (!who->pos && !who->namepos)
            noPositions.insert(place);
          else if (!who->namepos)
            noPlatePosition.insert(place);
          else if (!who->pos)
            noPosition.insert(place);
          if (who->pos) {
            EXPECT_EQ(*who->pos, standing->second) << "sequence " << place.second;
          }
          if (who->namepos) {
            EXPECT_EQ(*who->namepos, standing->second) << "sequence " << place.second;
          }
        }
      }
    }
    EXPECT_EQ(stage, castAtTheEnd.at(story));
  }
  EXPECT_EQ(noPositions, withoutPositions);
  EXPECT_EQ(noPlatePosition, withoutPlatePosition);
  EXPECT_EQ(noPosition, withoutPosition);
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
