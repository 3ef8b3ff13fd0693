// Chapter 4's stories of main episodes 1 to 5 and 10, played through the story player: what
// their figures row cannot show. The openings and the titles, the after-battle stories taking
// up the stage their before-battle stories leave, the width of a text line, and the few
// commands that carry keys of their own (a line of the off-stage speaker with a look and a
// plate, staging commands with an afterclose, a line with no character group, the one pause).
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;
using testing::PlayedStory;

const std::vector<std::string> kStoryIds = {"4_1", "4_1b", "4_2", "4_2b", "4_3",  "4_3b",
                                            "4_4", "4_4b", "4_5", "4_5b", "4_10", "4_10b"};

std::string commandName(std::int64_t id) {
  for (const char* name :
       {"PLAYSERIF", "VIEWSETBG", "VIEWSETTITLE", "VIEWSETMAINTITLE", "VIEWANIMATION", "SOUND_BGM",
        "CHARACTER_SET", "CHARACTER_UNSET", "DELAY"})
    if (commandId(name) == id) return name;
  return std::to_string(id);
}

std::string names(const std::vector<HostEvent>& sequence) {
  std::string out;
  for (const auto& command : sequence)
    out += (out.empty() ? "" : " ") + commandName(command.number);
  return out;
}

// The keys a command carries, group by group: asset names, numbers and plates with their value,
// the texts and the emotion and balloon (the wording and the expression) by their key alone.
std::string keys(const StoryCommandParam& param) {
  std::ostringstream out;
  auto group = [&](const char* name, const std::vector<std::string>& items) {
    if (out.tellp() > 0) out << ' ';
    out << name << '{';
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? "," : "") << items[i];
    out << '}';
  };
  auto number = [](const char* key, const std::optional<std::int64_t>& value,
                   std::vector<std::string>& items) {
    if (value) items.push_back(std::string(key) + "=" + std::to_string(*value));
  };
  if (param.data) {
    std::vector<std::string> items;
    if (param.data->text) items.push_back("text");
    if (param.data->file) items.push_back("file=" + *param.data->file);
    if (param.data->afterclose)
      items.push_back(std::string("afterclose=") + (*param.data->afterclose ? "true" : "false"));
    group("data", items);
  }
  if (param.character) {
    const auto& c = *param.character;
    std::vector<std::string> items;
    number("id", c.id, items);
    number("type", c.type, items);
    number("pos", c.pos, items);
    if (c.name) items.push_back("name=" + *c.name);
    number("namepos", c.namepos, items);
    if (c.emotion) items.push_back("emotion");
    if (c.balloon) items.push_back("balloon");
    group("character", items);
  }
  if (param.animation) {
    std::vector<std::string> items;
    number("type", param.animation->type, items);
    if (param.animation->time) {
      std::ostringstream time;
      time << *param.animation->time;
      items.push_back("time=" + time.str());
    }
    group("animation", items);
  }
  return out.str();
}

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\n') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

const HostEvent* firstOf(const std::vector<HostEvent>& sequence, const char* name) {
  for (const auto& command : sequence)
    if (command.number == commandId(name)) return &command;
  return nullptr;
}

// The text of the last command of that name that the story sends, or "".
std::string lastText(const PlayedStory& story, const char* name, bool file) {
  std::string found;
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence)
      if (command.number == commandId(name) && command.param.data) {
        const auto& value = file ? command.param.data->file : command.param.data->text;
        if (value) found = *value;
      }
  return found;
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
    ASSERT_TRUE(background.character);
    EXPECT_EQ(keys(StoryCommandParam{std::nullopt, background.character, std::nullopt, {}}),
              "character{type=0}");
    // The view's fades: the opening fade-in (none in 4_3b) and a lone closing fade-out.
    EXPECT_EQ(names(story.sequences.back()), "VIEWANIMATION");
    EXPECT_EQ(keys(story.sequences.back().front().param), "animation{type=3}");
    EXPECT_EQ(names(story.sequences[story.sequences.size() - 2]), "PLAYSERIF");
    EXPECT_EQ(names(story.sequences[2]), "PLAYSERIF") << "sequence 3 holds the first line";
  }
}

TEST(Chapter4Stories, AllShowOneMainTitleAndEachPairOneEpisodeTitleButEpisode2) {
  std::string mainTitle = lastText(testing::playedShipped("4_1"), "VIEWSETMAINTITLE", false);
  EXPECT_FALSE(mainTitle.empty());
  for (const auto& id : kStoryIds) {
    SCOPED_TRACE(id);
    EXPECT_EQ(lastText(testing::playedShipped(id), "VIEWSETMAINTITLE", false), mainTitle);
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
    auto title = lastText(testing::playedShipped(pair.before), "VIEWSETTITLE", false);
    EXPECT_EQ(codePoints(title), pair.length);
    EXPECT_EQ(lastText(testing::playedShipped(pair.after), "VIEWSETTITLE", false), title);
  }
  // Episode 2's after-battle title is its before-battle title with one word more.
  auto before = lastText(testing::playedShipped("4_2"), "VIEWSETTITLE", false);
  auto after = lastText(testing::playedShipped("4_2b"), "VIEWSETTITLE", false);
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

TEST(Chapter4Stories, EachAfterBattleStoryTakesUpTheStageItsBattleLeft) {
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
    const auto& after = testing::playedShipped(pair.after);
    // The before-battle story's last line is the opponent's, at 2, in its look.
    const auto& last = before.sequences[before.sequences.size() - 2].front().param;
    ASSERT_TRUE(last.character);
    EXPECT_EQ(last.character->id, pair.opponent);
    EXPECT_EQ(last.character->pos, 2);
    EXPECT_EQ(last.character->type, pair.look);
    // The after-battle story opens on the background and music in force, and sets the
    // opponent at 2 again in the same look.
    const auto& opening = after.sequences.front();
    ASSERT_NE(firstOf(opening, "VIEWSETBG"), nullptr);
    ASSERT_NE(firstOf(opening, "SOUND_BGM"), nullptr);
    EXPECT_EQ(firstOf(opening, "VIEWSETBG")->param.data->file, lastText(before, "VIEWSETBG", true));
    EXPECT_EQ(firstOf(opening, "SOUND_BGM")->param.data->file, lastText(before, "SOUND_BGM", true));
    bool opponentSet = false;
    for (const auto& command : after.sequences[1]) {
      EXPECT_EQ(commandName(command.number), "CHARACTER_SET");
      const auto& c = *command.param.character;
      if (c.id == pair.opponent) {
        opponentSet = true;
        EXPECT_EQ(c.pos, 2);
        EXPECT_EQ(c.type, pair.look);
      }
    }
    EXPECT_TRUE(opponentSet);
  }
}

TEST(Chapter4Stories, NoTextLineIsWiderThan44Characters) {
  for (const auto& id : kStoryIds) {
    SCOPED_TRACE(id);
    for (const auto& sequence : testing::playedShipped(id).sequences)
      for (const auto& command : sequence) {
        if (command.number != commandId("PLAYSERIF")) continue;
        for (const auto& line : textLines(*command.param.data->text))
          EXPECT_LE(codePoints(line), 44u) << line;
      }
  }
}

TEST(Chapter4Stories, TheCommandsWithKeysOfTheirOwnSendThemAsWritten) {
  struct Case {
    const char* id;
    std::size_t seq;    // the sequence number
    std::size_t index;  // the command's place in its sequence, from 0
    const char* command;
    const char* keys;
  };
  const Case cases[] = {
      // An unset that carries the leaving character's plate and name side.
      {"4_1", 10, 0, "CHARACTER_UNSET", "character{id=2,pos=2,name=Noa,namepos=2}"},
      // The off-stage speaker with a look, a position and a plate, while 2 stands empty.
      {"4_1", 31, 0, "PLAYSERIF",
       "data{text,afterclose=false} character{id=99,type=2,pos=2,name=???,namepos=2}"},
      // Changes at position 2 whose unset and set each carry an afterclose of their own.
      {"4_2", 14, 0, "CHARACTER_UNSET", "data{afterclose=true} character{id=5,pos=2}"},
      {"4_2", 15, 0, "CHARACTER_SET",
       "data{afterclose=false} character{id=29,pos=2} animation{type=2}"},
      {"4_2", 26, 0, "CHARACTER_UNSET", "data{afterclose=true} character{id=29,pos=2}"},
      {"4_2", 27, 0, "CHARACTER_SET", "data{afterclose=false} character{id=5,pos=2}"},
      {"4_2", 32, 0, "CHARACTER_UNSET", "data{afterclose=true} character{id=5,pos=2}"},
      {"4_2", 33, 0, "CHARACTER_SET", "data{afterclose=false} character{id=29,pos=2}"},
      {"4_3", 11, 0, "CHARACTER_UNSET", "data{afterclose=true} character{id=5,pos=2}"},
      {"4_3", 12, 0, "CHARACTER_SET", "data{afterclose=false} character{id=1,type=8,pos=2}"},
      {"4_10b", 6, 0, "CHARACTER_UNSET", "data{afterclose=true} character{id=4,type=9,pos=2}"},
      // Sound lines of the off-stage speaker: the id alone, with or without an afterclose.
      {"4_2", 30, 0, "PLAYSERIF", "data{text} character{id=99}"},
      {"4_3b", 20, 0, "PLAYSERIF", "data{text} character{id=99}"},
      {"4_5", 5, 0, "PLAYSERIF", "data{text,afterclose=true} character{id=99}"},
      // The avatar taken off by id alone, and the guide speaking from 2 while it stands at 1.
      {"4_3", 37, 0, "CHARACTER_UNSET", "character{id=-999}"},
      {"4_3", 38, 0, "CHARACTER_SET", "character{id=5,pos=1}"},
      {"4_3", 39, 0, "PLAYSERIF",
       "data{text,afterclose=false} character{id=5,pos=2,name=Pipit,namepos=2,emotion}"},
      {"4_3", 40, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=5,pos=2,name=Pipit,namepos=2,emotion,balloon}"},
      {"4_3", 42, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=5,pos=1,name=Pipit,namepos=1,emotion,balloon}"},
      // A background changed with no fade, a line with no character group, the one pause.
      {"4_4", 9, 0, "VIEWSETBG", "data{file=bg_chp004_001_02.png}"},
      {"4_4", 10, 0, "PLAYSERIF", "data{text,file=s_as_53153,afterclose=true}"},
      {"4_4", 16, 0, "DELAY", "animation{time=1}"},
      // The avatar's line with a position and no name side.
      {"4_5", 3, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=-999,pos=1,emotion,balloon}"},
      // Episode 10's scene without the avatar: unsets by id with their own fade-outs, main
      // cast 4 sent in look 1 by name, main cast 2 in its default look speaking from 1.
      {"4_10", 7, 1, "CHARACTER_UNSET", "character{id=-999} animation{type=3}"},
      {"4_10", 7, 2, "CHARACTER_UNSET", "character{id=4,type=9} animation{type=3}"},
      {"4_10", 9, 0, "CHARACTER_SET", "character{id=4,type=1,pos=2} animation{type=2}"},
      {"4_10", 9, 1, "CHARACTER_SET", "character{id=2,pos=1} animation{type=2}"},
      {"4_10", 12, 0, "PLAYSERIF",
       "data{text,afterclose=true} character{id=2,pos=1,name=Noa,namepos=1,emotion}"},
      {"4_10", 15, 0, "VIEWSETBG", "data{file=bg_regular_007_01.png}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " sequence " + std::to_string(c.seq));
    const auto& story = testing::playedShipped(c.id);
    ASSERT_LE(c.seq, story.sequences.size());
    const auto& sequence = story.sequences[c.seq - 1];
    ASSERT_LT(c.index, sequence.size());
    if (c.command == std::string_view("VIEWSETBG") || c.command == std::string_view("DELAY")) {
      EXPECT_EQ(sequence.size(), 1u) << "stands alone in its sequence";
    }
    EXPECT_EQ(commandName(sequence[c.index].number), c.command);
    EXPECT_EQ(keys(sequence[c.index].param), c.keys);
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
