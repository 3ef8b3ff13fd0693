// Chapter 1, episodes 1 to 6 (1_1 to 1_6b): the chapter's rules for a line's window and
// placement, checked line by line with each story's own exceptions, and the odd records that
// these stories send as they are written (blank-text keys, keys a command does not need,
// missing keys, a character set onto a position somebody holds).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "lookbook/story.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;

const std::vector<std::string> kStories = {"1_1",  "1_2", "1_2b", "1_3", "1_3b", "1_4",
                                           "1_4b", "1_5", "1_5b", "1_6", "1_6b"};

const StoryCommandParam& commandAt(const std::string& story, std::size_t seq, std::size_t index) {
  const auto& sequences = testing::playedShipped(story).sequences;
  EXPECT_LE(seq, sequences.size()) << story;
  EXPECT_LT(index, sequences.at(seq - 1).size()) << story << " sequence " << seq;
  return sequences.at(seq - 1).at(index).param;
}

// Every key of a record but the texts' wording: "data.text" stands for a text that is there,
// other texts are quoted so that blanks show.
std::string keysOf(const StoryCommandParam& param) {
  std::ostringstream out;
  auto key = [&out](const char* name, const auto& value) {
    if (!value) return;
    if (out.tellp() > 0) out << ' ';
    out << name << '=';
    using T = std::decay_t<decltype(*value)>;
    if constexpr (std::is_same_v<T, std::string>) {
      out << '\'' << *value << '\'';
    } else if constexpr (std::is_same_v<T, bool>) {
      out << (*value ? "true" : "false");
    } else {
      out << *value;
    }
  };
  if (const auto& d = param.data) {
    if (d->text) out << (out.tellp() > 0 ? " " : "") << "data.text";
    key("data.file", d->file);
    key("data.afterclose", d->afterclose);
  }
  if (const auto& c = param.character) {
    key("character.id", c->id);
    key("character.type", c->type);
    key("character.pos", c->pos);
    key("character.name", c->name);
    key("character.namepos", c->namepos);
    key("character.emotion", c->emotion);
    key("character.balloon", c->balloon);
  }
  if (const auto& a = param.animation) {
    key("animation.type", a->type);
    key("animation.time", a->time);
    key("animation.dir", a->dir);
    key("animation.from", a->from);
  }
  return out.str();
}

TEST(ChapterOneEpisodesOneToSix, OddRecordsGoOutAsWritten) {
  struct Case {
    std::string story;
    std::size_t seq, index;
    std::string keys;
  };
  const std::vector<Case> cases = {
      // blank-text keys ride on the opening music and on two of Mom's and the avatar's lines
      {"1_1", 1, 0, "data.file='bg_regular_001_01.png' character.pos=0 animation.type=2"},
      {"1_1", 1, 3, "data.file='bgm_start' animation.dir='          '"},
      {"1_1", 5, 0,
       "data.text data.file='6_6' data.afterclose=true character.id=6 character.name='Mom' "
       "character.namepos=2 character.emotion=1 character.balloon=3 animation.from=' '"},
      {"1_1", 6, 0,
       "data.text data.afterclose=true character.id=-999 character.namepos=1 "
       "character.emotion=10 character.balloon=10 animation.dir=' '"},
      // the avatar set again where she stands, with an emotion only, then a line
      {"1_2", 8, 0, "character.id=-999 character.pos=1 character.emotion=1"},
      // 1_3 opens without a fade key, takes Valerie off by id, and sets her back onto 99's place
      {"1_3", 1, 0, "data.file='bg_regular_004_01.png' character.pos=0"},
      {"1_3", 12, 0, "character.id=1"},
      {"1_3", 13, 0, "data.text character.id=99 character.pos=2 character.namepos=2"},
      {"1_3", 14, 0, "animation.time=1.5"},
      {"1_3", 15, 0, "character.id=99 character.pos=2"},
      {"1_3", 18, 0, "character.id=1 character.pos=2"},
      {"1_3b", 7, 1, "character.id=-999 animation.type=3"},
      {"1_3b", 9, 0,
       "data.text data.file='s_as_117914' data.afterclose=false character.id=99 "
       "character.pos=2 character.name='Noa's Fans' character.namepos=2"},
      {"1_3b", 13, 0, "character.id=-999 character.pos=1 character.emotion=10 animation.type=2"},
      {"1_3b", 17, 0, "character.id=1 character.pos=2"},
      // 1_4: a timed line, a plate on a placement, a removal with the fade-in value, bare narration
      {"1_4", 4, 0,
       "data.text character.id=-999 character.pos=1 character.namepos=1 character.emotion=2 "
       "animation.time=1"},
      {"1_4", 6, 0,
       "character.id=99 character.pos=2 character.name='Noa's Fans' character.namepos=2 "
       "animation.type=2"},
      {"1_4", 29, 0, "character.id=2 character.pos=2 animation.type=2"},
      {"1_4", 32, 0, "data.text"},
      // 1_5: a line without its plate position, plate positions on placements and a removal
      {"1_5", 4, 0,
       "data.text data.afterclose=true character.id=-999 character.pos=1 character.emotion=3 "
       "character.balloon=3"},
      {"1_5", 6, 0, "character.id=11 character.pos=1 character.namepos=2 animation.type=2"},
      {"1_5", 6, 1, "character.id=12 character.pos=2"},
      {"1_5", 24, 1, "character.id=11 character.pos=2 character.namepos=2 animation.type=2"},
      {"1_5", 42, 0, "animation.type=3"},
      {"1_5b", 3, 0, "data.text data.afterclose=false"},
      // 1_6: mid-story backgrounds without a character group, narration, the guide off stage
      {"1_6", 5, 0, "data.text data.afterclose=true"},
      {"1_6", 8, 0, "data.file='bg_regular_004_05.png' animation.type=2"},
      {"1_6", 9, 0,
       "data.text data.afterclose=true character.id=99 character.pos=2 character.name='Pipit' "
       "character.namepos=2"},
      {"1_6", 14, 0, "character.id=13 character.pos=2 character.namepos=2 animation.type=2"},
      {"1_6b", 2, 1, "character.id=13 character.pos=2 animation.type=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " sequence " + std::to_string(c.seq));
    EXPECT_EQ(keysOf(commandAt(c.story, c.seq, c.index)), c.keys);
  }
}

// The window rule: a line keeps the window open (afterclose false) exactly when the next
// sequence opens with a line by the same character, and closes it otherwise. Listed here are
// the lines that break it, and the lines that send no afterclose at all.
TEST(ChapterOneEpisodesOneToSix, LinesKeepTheWindowRuleButForTheirExceptions) {
  enum Window { Open, Closed, Unsent };
  std::map<std::string, std::map<std::size_t, Window>> exceptions = {
      {"1_1", {{3, Open}, {8, Open}, {21, Closed}}},
      {"1_2b", {{3, Closed}, {4, Open}}},
      {"1_3", {{4, Open}, {13, Unsent}, {16, Unsent}}},
      {"1_5", {{15, Unsent}, {33, Closed}}},
      {"1_5b", {{3, Open}}},
  };
  for (std::size_t seq = 3; seq <= 32; ++seq)
    if (seq != 15 && seq != 16) exceptions["1_4"][seq] = Unsent;

  for (const auto& story : kStories) {
    const auto& sequences = testing::playedShipped(story).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      for (const auto& command : sequences[i]) {
        if (command.number != commandId("PLAYSERIF")) continue;
        SCOPED_TRACE(story + " sequence " + std::to_string(i + 1));
        const auto& speaker = command.param.character;
        bool sameNext = false;
        if (speaker && i + 1 < sequences.size()) {
          const auto& next = sequences[i + 1].front();
          sameNext = next.number == commandId("PLAYSERIF") && next.param.character &&
                     next.param.character->id == speaker->id;
        }
        Window expected = sameNext ? Open : Closed;
        if (auto found = exceptions[story].find(i + 1); found != exceptions[story].end())
          expected = found->second;
        const auto& afterclose = command.param.data->afterclose;
        if (expected == Unsent) {
          EXPECT_FALSE(afterclose.has_value());
        } else {
          ASSERT_TRUE(afterclose.has_value());
          EXPECT_EQ(*afterclose, expected == Closed);
        }
      }
    }
  }
}

// The placement rule: a line names its speaker's stage position, the one of the speaker's last
// placement (2 for the off-stage speaker, placed or not), for itself and for its plate. 1_1's
// lines send the plate position alone, and 1_5 sequence 4 the line position alone.
TEST(ChapterOneEpisodesOneToSix, LinesStandWhereTheirSpeakersWerePlaced) {
  for (const auto& story : kStories) {
    std::map<std::int64_t, std::int64_t> placed;
    const auto& sequences = testing::playedShipped(story).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      for (const auto& command : sequences[i]) {
        const auto& character = command.param.character;
        if (command.number == commandId("CHARACTER_SET")) placed[*character->id] = *character->pos;
        if (command.number != commandId("PLAYSERIF") || !character) continue;
        SCOPED_TRACE(story + " sequence " + std::to_string(i + 1));
        auto id = *character->id;
        std::optional<std::int64_t> where =
            id == 99 ? std::optional<std::int64_t>(2)
                     : (placed.contains(id) ? std::optional(placed[id]) : std::nullopt);
        ASSERT_TRUE(where.has_value()) << "a line by a character who was never placed";
        bool plateOnly = story == "1_1";
        bool lineOnly = story == "1_5" && i + 1 == 4;
        EXPECT_EQ(character->pos, plateOnly ? std::nullopt : where);
        EXPECT_EQ(character->namepos, lineOnly ? std::nullopt : where);
      }
    }
  }
}

}  // namespace
}  // namespace lookbook
