// Chapter 3, episodes 1 to 6: what the figures table cannot show. Episode 6 has no after-battle
// story; each after-battle story takes up the stage its before-battle story left; a few
// commands carry keys that the chapter's common form would not lead one to expect, and the
// host must receive them exactly as written.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"
#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

const std::vector<std::string> kEpisodes1To6 = {"3_1", "3_1b", "3_2", "3_2b", "3_3", "3_3b",
                                                "3_4", "3_4b", "3_5", "3_5b", "3_6"};

std::string commandName(std::int64_t number) {
  for (const auto& [name, value] : storyCommandTable())
    if (std::get<std::int64_t>(value) == number) return name;
  return "?";
}

// A command as one line: its name and the keys of each group it carries. Ids, looks,
// positions, name sides, `afterclose` and files show their values; texts, plates, emotions and
// balloons only that they are there (a one-character text shows its length).
std::string shape(const HostEvent& command) {
  std::ostringstream out;
  out << commandName(command.number);
  const auto& p = command.param;
  auto keys = [&out](const char* group, const std::vector<std::string>& present) {
    out << ' ' << group << '{';
    for (std::size_t k = 0; k < present.size(); ++k) out << (k ? "," : "") << present[k];
    out << '}';
  };
  auto number = [](const char* key, const std::optional<std::int64_t>& value,
                   std::vector<std::string>& into) {
    if (value) into.push_back(std::string(key) + "=" + std::to_string(*value));
  };
  if (p.data) {
    std::vector<std::string> present;
    if (p.data->text) present.push_back(p.data->text->size() == 1 ? "text(1)" : "text");
    if (p.data->file) present.push_back("file=" + *p.data->file);
    if (p.data->afterclose)
      present.push_back(*p.data->afterclose ? "afterclose=true" : "afterclose=false");
    keys("data", present);
  }
  if (p.character) {
    std::vector<std::string> present;
    const auto& c = *p.character;
    number("id", c.id, present);
    number("type", c.type, present);
    number("pos", c.pos, present);
    number("namepos", c.namepos, present);
    if (c.emotion) present.push_back("emotion");
    if (c.balloon) present.push_back("balloon");
    if (c.name) present.push_back("name");
    keys("character", present);
  }
  if (p.animation) {
    std::vector<std::string> present;
    number("type", p.animation->type, present);
    keys("animation", present);
  }
  return out.str();
}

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
       "PLAYSERIF data{text,afterclose=true} character{id=5,pos=2,namepos=1,emotion,name}"},
      {"3_4b", 9, 0,
       "PLAYSERIF data{text,afterclose=true} character{id=-999,pos=1,namepos=2,emotion}"},
      {"3_4b", 6, 0, "CHARACTER_UNSET data{afterclose=true} character{id=1,type=6,pos=2}"},
      {"3_4b", 7, 0, "CHARACTER_SET data{afterclose=false} character{id=5,pos=2}"},
      {"3_4b", 11, 0, "CHARACTER_SET data{afterclose=false} character{id=1,type=6,pos=2}"},
      // the center position: 24 stands there; the avatar, set at 1, is sent there
      {"3_5", 12, 0, "PLAYSERIF data{text,afterclose=true} character{id=24,pos=5,namepos=1,name}"},
      {"3_5", 15, 0,
       "PLAYSERIF data{text,afterclose=false} character{id=-999,pos=5,namepos=1,emotion,balloon}"},
      {"3_5", 17, 0, "CHARACTER_UNSET character{id=-999,pos=5}"},
      {"3_5", 54, 0,
       "PLAYSERIF data{text(1),afterclose=false} character{id=22,pos=2,namepos=2,name}"},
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
    EXPECT_EQ(shape(sequence[c.index]), c.shape);
  }
}

// Who stands where: position to character id and look, as the host's stage keeps it.
struct Standing {
  std::int64_t id;
  std::optional<std::int64_t> type;
};

struct Stage {
  std::map<std::int64_t, Standing> at;  // by position

  std::optional<std::int64_t> positionOf(std::int64_t id) const {
    for (const auto& [pos, who] : at)
      if (who.id == id) return pos;
    return std::nullopt;
  }
};

// Plays the story's staging; reports a set onto a position another character holds and a line
// whose speaker is not on stage.
Stage stageAtEnd(const PlayedStory& story) {
  Stage stage;
  for (std::size_t n = 0; n < story.sequences.size(); ++n) {
    for (const auto& command : story.sequences[n]) {
      const auto& c = command.param.character;
      auto name = commandName(command.number);
      if (name == "CHARACTER_SET") {
        auto held = stage.at.find(*c->pos);
        auto standing = stage.positionOf(*c->id);
        EXPECT_TRUE(held == stage.at.end() || held->second.id == *c->id)
            << "sequence " << n + 1 << " sets " << *c->id << " where " << held->second.id
            << " stands";
        if (standing) stage.at.erase(*standing);
        stage.at[*c->pos] = Standing{*c->id, c->type};
      } else if (name == "CHARACTER_UNSET") {
        auto standing = stage.positionOf(*c->id);
        EXPECT_TRUE(standing) << "sequence " << n + 1 << " takes off " << *c->id
                              << ", who is not on stage";
        if (standing) stage.at.erase(*standing);
      } else if (name == "PLAYSERIF" && c && c->id && *c->id != 99) {
        EXPECT_TRUE(stage.positionOf(*c->id))
            << "sequence " << n + 1 << ": " << *c->id << " speaks off stage";
      }
    }
  }
  return stage;
}

const HostEvent* firstCommand(const PlayedStory& story, const std::string& name) {
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence)
      if (commandName(command.number) == name) return &command;
  return nullptr;
}

const HostEvent* lastCommand(const PlayedStory& story, const std::string& name) {
  const HostEvent* last = nullptr;
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence)
      if (commandName(command.number) == name) last = &command;
  return last;
}

TEST(Chapter3Stories, EveryStoryEndsOnAFadeAfterALineWithTwoOnStage) {
  for (const auto& id : kEpisodes1To6) {
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    ASSERT_GE(story.sequences.size(), 2u);
    const auto& last = story.sequences.back();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(shape(last.front()), "VIEWANIMATION animation{type=3}");
    const auto& before = story.sequences[story.sequences.size() - 2];
    EXPECT_EQ(commandName(before.back().number), "PLAYSERIF");
    EXPECT_EQ(stageAtEnd(story).at.size(), 2u);
  }
}

TEST(Chapter3Stories, AfterBattleStoriesTakeUpTheStageTheirStoriesLeft) {
  const std::pair<const char*, const char*> pairs[] = {
      {"3_1", "3_1b"}, {"3_2", "3_2b"}, {"3_3", "3_3b"}, {"3_4", "3_4b"}, {"3_5", "3_5b"}};
  for (const auto& [beforeId, afterId] : pairs) {
    SCOPED_TRACE(afterId);
    const auto& before = testing::playedShipped(beforeId);
    const auto& after = testing::playedShipped(afterId);
    for (const char* name : {"VIEWSETBG", "SOUND_BGM"}) {
      const auto* left = lastCommand(before, name);
      const auto* opened = firstCommand(after, name);
      ASSERT_TRUE(left && opened) << name;
      EXPECT_EQ(*opened->param.data->file, *left->param.data->file) << name;
    }
    for (const char* name : {"VIEWSETMAINTITLE", "VIEWSETTITLE"}) {
      ASSERT_TRUE(firstCommand(before, name) && firstCommand(after, name)) << name;
      EXPECT_EQ(*firstCommand(after, name)->param.data->text,
                *firstCommand(before, name)->param.data->text)
          << name;
    }
    // The opponent, who stands at 2 when the battle begins, is set at 2 again, in the same look.
    auto opponent = stageAtEnd(before).at.at(2);
    const HostEvent* setAtTwo = nullptr;
    for (const auto& command : after.sequences.at(1))
      if (commandName(command.number) == "CHARACTER_SET" && *command.param.character->pos == 2)
        setAtTwo = &command;
    ASSERT_TRUE(setAtTwo);
    EXPECT_EQ(*setAtTwo->param.character->id, opponent.id);
    EXPECT_EQ(setAtTwo->param.character->type, opponent.type);
  }
}

}  // namespace
}  // namespace lookbook
