// Chapter 3, episodes 7 to 10 and the three special episodes: what the figures table cannot
// show. Lines and staging commands that carry or lack keys against the chapter's common form,
// the odd texts (a single blank, a single letter, the "/v" marks), the seven-command opening of
// 3_10, and how each after-battle story takes up the scene its before-battle story left.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

std::string nameOf(std::int64_t number) {
  for (const auto& [name, value] : storyCommandTable())
    if (std::get<std::int64_t>(value) == number) return name;
  return "?";
}

// A command as one line: its name and every key it carries, group by group. Numbers show their
// values; a text shows as "text", or as "text(n)" when it is at most one character long; a name
// plate shows as "name".
std::string keysOf(const HostEvent& command) {
  std::ostringstream out;
  out << nameOf(command.number);
  const auto& p = command.param;
  auto group = [&out](const char* name, const std::vector<std::string>& keys) {
    out << ' ' << name << '{';
    for (std::size_t k = 0; k < keys.size(); ++k) out << (k ? "," : "") << keys[k];
    out << '}';
  };
  auto number = [](const char* key, const std::optional<std::int64_t>& value,
                   std::vector<std::string>& into) {
    if (value) into.push_back(std::string(key) + "=" + std::to_string(*value));
  };
  if (p.data) {
    std::vector<std::string> keys;
    if (p.data->text)
      keys.push_back(p.data->text->size() <= 1
                         ? "text(" + std::to_string(p.data->text->size()) + ")"
                         : "text");
    if (p.data->file) keys.push_back("file=" + *p.data->file);
    if (p.data->afterclose)
      keys.push_back(*p.data->afterclose ? "afterclose=true" : "afterclose=false");
    group("data", keys);
  }
  if (p.character) {
    std::vector<std::string> keys;
    const auto& c = *p.character;
    number("id", c.id, keys);
    number("type", c.type, keys);
    number("pos", c.pos, keys);
    number("namepos", c.namepos, keys);
    number("emotion", c.emotion, keys);
    number("balloon", c.balloon, keys);
    if (c.name) keys.push_back("name");
    group("character", keys);
  }
  if (p.animation) {
    std::vector<std::string> keys;
    number("type", p.animation->type, keys);
    group("animation", keys);
  }
  return out.str();
}

const HostEvent& commandAt(const PlayedStory& story, int seq, std::size_t index) {
  static const HostEvent none{};
  if (seq < 1 || static_cast<std::size_t>(seq) > story.sequences.size()) return none;
  const auto& sequence = story.sequences[seq - 1];
  return index < sequence.size() ? sequence[index] : none;
}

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
       "PLAYSERIF data{text(1),afterclose=true} character{id=28,pos=2,namepos=2,balloon=11,name}"},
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
       "character{id=6,pos=1,namepos=2,emotion=10,balloon=3,name}"},
      {"3_10b", 12, 0, "CHARACTER_UNSET character{id=6,pos=2}"},
      {"3_10b", 12, 1, "CHARACTER_SET character{id=3,type=3,pos=2}"},
      // 3_1sp: the silent line of 4 has no clip; the avatar's first lines have no name side
      {"3_1sp", 45, 0,
       "PLAYSERIF data{text,afterclose=true} "
       "character{id=4,type=7,pos=2,namepos=2,emotion=5,name}"},
      {"3_1sp", 3, 0, "PLAYSERIF data{text,afterclose=false} character{id=-999,pos=1,emotion=3}"},
      {"3_1sp", 7, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=10,balloon=3}"},
      // 3_1bsp opens with 2 on the avatar's side and sends no afterclose at all
      {"3_1bsp", 2, 0, "CHARACTER_SET character{id=2,type=6,pos=1}"},
      {"3_1bsp", 3, 0,
       "PLAYSERIF data{text,file=4_85} "
       "character{id=4,type=7,pos=2,namepos=2,emotion=10,balloon=9,name}"},
      {"3_1bsp", 10, 0, "PLAYSERIF data{text} character{id=-999,pos=1,namepos=1,emotion=3}"},
      // 3_2sp: a blank text that still carries its clip; a line without afterclose, one without
      // clip
      {"3_2sp", 3, 0,
       "PLAYSERIF data{text(1),file=2_107,afterclose=false} "
       "character{id=2,type=6,pos=2,namepos=2,emotion=1,name}"},
      {"3_2sp", 16, 0,
       "PLAYSERIF data{text,file=1_70} character{id=1,type=7,pos=1,namepos=1,emotion=5,name}"},
      {"3_2sp", 34, 0,
       "PLAYSERIF data{text,afterclose=false} "
       "character{id=1,type=7,pos=2,namepos=2,emotion=16,name}"},
      // 3_2bsp: a sound line of 99; the avatar's lines without a name side
      {"3_2bsp", 3, 0, "PLAYSERIF data{text} character{id=99}"},
      {"3_2bsp", 8, 0, "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,emotion=1}"},
      // 3_3sp: a set that carries a name plate and a name side; lines without afterclose or name
      // side
      {"3_3sp", 26, 0, "CHARACTER_SET character{id=1,type=7,pos=1,namepos=1,name}"},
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
       "character{id=2,type=6,pos=2,emotion=1,name}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.story) + " sequence " + std::to_string(c.seq) + " command " +
                 std::to_string(c.index));
    EXPECT_EQ(keysOf(commandAt(testing::playedShipped(c.story), c.seq, c.index)), c.keys);
  }
}

TEST(Chapter3LaterStories, OddTextsAreSentAsWritten) {
  const auto& text = [](const char* story, int seq) {
    const auto& data = commandAt(testing::playedShipped(story), seq, 0).param.data;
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
  for (const auto& command : story.sequences.at(0)) names.push_back(nameOf(command.number));
  EXPECT_EQ(names, (std::vector<std::string>{"VIEWSETBG", "VIEWANIMATION", "VIEWSETMAINTITLE",
                                             "VIEWSETTITLE", "CHARACTER_SET", "CHARACTER_SET",
                                             "SOUND_BGM"}));
  EXPECT_EQ(nameOf(story.sequences.at(1).at(0).number), "PLAYSERIF");
}

// Who stands where, position by position, after each command.
struct Stage {
  std::map<std::int64_t, std::pair<std::int64_t, std::optional<std::int64_t>>> at;  // id, look

  std::optional<std::int64_t> positionOf(std::int64_t id) const {
    for (const auto& [pos, who] : at)
      if (who.first == id) return pos;
    return std::nullopt;
  }
};

// Plays the story's staging, reporting a set onto a held position, an unset of a character not
// on stage and a line spoken from off stage (other than by 99 or with no character group).
Stage staged(const PlayedStory& story) {
  Stage stage;
  for (std::size_t n = 0; n < story.sequences.size(); ++n) {
    for (const auto& command : story.sequences[n]) {
      const auto& c = command.param.character;
      auto name = nameOf(command.number);
      if (name == "CHARACTER_SET") {
        auto standing = stage.positionOf(*c->id);
        if (standing) stage.at.erase(*standing);
        EXPECT_FALSE(stage.at.count(*c->pos))
            << "sequence " << n + 1 << " sets " << *c->id << " on a held position";
        stage.at[*c->pos] = {*c->id, c->type};
      } else if (name == "CHARACTER_UNSET") {
        auto standing = stage.positionOf(*c->id);
        EXPECT_TRUE(standing) << "sequence " << n + 1 << " unsets " << *c->id;
        if (standing) stage.at.erase(*standing);
      } else if (name == "PLAYSERIF" && c && c->id && *c->id != 99) {
        EXPECT_TRUE(stage.positionOf(*c->id))
            << "sequence " << n + 1 << ": " << *c->id << " is off stage";
      }
    }
  }
  return stage;
}

std::string lastFile(const PlayedStory& story, const std::string& command) {
  std::string file;
  for (const auto& sequence : story.sequences)
    for (const auto& c : sequence)
      if (nameOf(c.number) == command && c.param.data && c.param.data->file)
        file = *c.param.data->file;
  return file;
}

std::string firstText(const PlayedStory& story, const std::string& command) {
  for (const auto& sequence : story.sequences)
    for (const auto& c : sequence)
      if (nameOf(c.number) == command && c.param.data && c.param.data->text)
        return *c.param.data->text;
  return "";
}

TEST(Chapter3LaterStories, AfterBattleStoriesTakeUpTheSceneTheirStoriesLeft) {
  struct Pair {
    const char* before;
    const char* after;
    std::int64_t atOne;  // who stands at 1 and 2 when each story ends
    std::int64_t atTwo;
    std::int64_t afterAtOne;
  };
  const Pair pairs[] = {
      {"3_7", "3_7b", -999, 26, -999},    {"3_8", "3_8b", -999, 27, -999},
      {"3_9", "3_9b", -999, 28, -999},    {"3_10", "3_10b", -999, 3, -999},
      {"3_1sp", "3_1bsp", -999, 4, -999}, {"3_2sp", "3_2bsp", 4, 1, -999},
      {"3_3sp", "3_3bsp", -999, 2, -999},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.after);
    const auto& before = testing::playedShipped(pair.before);
    const auto& after = testing::playedShipped(pair.after);
    EXPECT_EQ(commandAt(after, 1, 0).param.data->file, lastFile(before, "VIEWSETBG"));
    std::string music;
    for (const auto& c : after.sequences.at(0))
      if (nameOf(c.number) == "SOUND_BGM") music = *c.param.data->file;
    EXPECT_EQ(music, lastFile(before, "SOUND_BGM"));
    for (const char* name : {"VIEWSETMAINTITLE", "VIEWSETTITLE"})
      EXPECT_EQ(firstText(after, name), firstText(before, name)) << name;

    auto left = staged(before);
    auto ended = staged(after);
    ASSERT_EQ(left.at.size(), 2u);
    EXPECT_EQ(left.at.at(1).first, pair.atOne);
    EXPECT_EQ(left.at.at(2).first, pair.atTwo);
    ASSERT_EQ(ended.at.size(), 2u);
    EXPECT_EQ(ended.at.at(1).first, pair.afterAtOne);
    // Each story ends on a lone fade-out after a line.
    for (const auto* story : {&before, &after}) {
      EXPECT_EQ(keysOf(story->sequences.back().at(0)), "VIEWANIMATION animation{type=3}");
      EXPECT_EQ(story->sequences.back().size(), 1u);
      EXPECT_EQ(nameOf(story->sequences[story->sequences.size() - 2].back().number), "PLAYSERIF");
    }
  }
  // The main episodes' after-battle stories set the battle's opponent at 2 again, in its look.
  for (const auto& [beforeId, afterId] : std::vector<std::pair<const char*, const char*>>{
           {"3_7", "3_7b"}, {"3_8", "3_8b"}, {"3_9", "3_9b"}, {"3_10", "3_10b"}}) {
    SCOPED_TRACE(afterId);
    auto opponent = staged(testing::playedShipped(beforeId)).at.at(2);
    const HostEvent* setAtTwo = nullptr;
    for (const auto& c : testing::playedShipped(afterId).sequences.at(1))
      if (nameOf(c.number) == "CHARACTER_SET" && *c.param.character->pos == 2) setAtTwo = &c;
    ASSERT_TRUE(setAtTwo);
    EXPECT_EQ(*setAtTwo->param.character->id, opponent.first);
    EXPECT_EQ(setAtTwo->param.character->type, opponent.second);
  }
}

}  // namespace
}  // namespace lookbook
