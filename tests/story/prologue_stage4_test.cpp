// The stories of the prologue's fourth stage: 0_10 (first day at Maplewood High, the Style
// Club's tryout) and 0_10b (after the won tryout), played as the host plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "lookbook/story.hpp"
#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;

const testing::PlayedStory& played(const std::string& id) { return testing::playedShipped(id); }

// One line as the host received it, with the story and sequence it came in.
struct Line {
  std::string story;
  std::int64_t seq;
  StoryCommandParam param;
  // Gives 0 both without a character group and without an id. No speaker table below lists 0, so
  // the voice test takes such a line as unvoiced and the name plate test passes it by.
  std::int64_t speaker() const { return param.character ? param.character->id.value_or(0) : 0; }
};

// Keeps the order of `stories`, then the order of play. The voice test depends on that: its
// counters run on from 0_10 into 0_10b.
std::vector<Line> linesOf(const std::vector<std::string>& stories) {
  std::vector<Line> lines;
  for (const auto& story : stories) {
    const auto& sequences = played(story).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      for (const auto& command : sequences[i]) {
        if (command.number == commandId("PLAYSERIF")) {
          lines.push_back({story, static_cast<std::int64_t>(i + 1), command.param});
        }
      }
    }
  }
  return lines;
}

std::vector<std::int64_t> namesOf(const std::vector<testing::HostEvent>& sequence) {
  std::vector<std::int64_t> ids;
  for (const auto& command : sequence) ids.push_back(command.number);
  return ids;
}

TEST(PrologueStageFour, PlaysItsSequencesAndCommands) {
  struct Case {
    std::string id;
    std::size_t sequences, commands, lines;
    // Sequences not listed must hold one command. The table accounts for the totals: 0_10 has 75
    // sequences, with 4 extra commands in the first, 2 each in 12 and 29, and 1 each in twelve
    // others, so 75 + 20 = 95.
    std::map<std::size_t, std::size_t> multiCommandSequences;  // sequence -> command count
    std::vector<const char*> first, last;
  };
  const std::vector<Case> cases = {
      {"0_10",
       75,
       95,
       52,
       {{1, 5},
        {12, 3},
        {29, 3},
        {27, 2},
        {30, 2},
        {33, 2},
        {35, 2},
        {38, 2},
        {43, 2},
        {52, 2},
        {56, 2},
        {59, 2},
        {61, 2},
        {67, 2},
        {70, 2}},
       {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "CHARACTER_SET", "VIEWANIMATION"},
       {"VIEWANIMATION"}},
      {"0_10b",
       27,
       34,
       15,
       {{1, 7}, {16, 2}},
       {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "CHARACTER_SET", "CHARACTER_SET",
        "SOUND_BGM", "VIEWANIMATION"},
       {"VIEWANIMATION"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto& story = played(c.id);
    ASSERT_EQ(story.sequences.size(), c.sequences);
    EXPECT_EQ(story.commandCount(), c.commands);
    EXPECT_EQ(story.lineCount(), c.lines);
    EXPECT_EQ(story.events.back().kind, "finishStory");
    // Index 0 and the last entry belong to other messages, so the first sequence's number stands
    // at index 1 and the last one's at the second place from the end.
    EXPECT_EQ(story.logs[1], "seq1.0");
    EXPECT_EQ(story.logs[story.logs.size() - 2], "seq" + std::to_string(c.sequences) + ".0");
    for (std::size_t i = 0; i < story.sequences.size(); ++i) {
      auto multi = c.multiCommandSequences.find(i + 1);
      EXPECT_EQ(story.sequences[i].size(),
                multi == c.multiCommandSequences.end() ? 1 : multi->second)
          << "sequence " << i + 1;
    }
    std::vector<std::int64_t> first, last;
    for (const char* name : c.first) first.push_back(commandId(name));
    for (const char* name : c.last) last.push_back(commandId(name));
    EXPECT_EQ(namesOf(story.sequences.front()), first);
    EXPECT_EQ(namesOf(story.sequences.back()), last);
    const auto& closing = story.sequences.back().front().param;
    EXPECT_EQ(closing.animation->type, 3) << "the closing fade-out";
    EXPECT_EQ(closing.data->file, "bg_regular_006_01.png") << "the ignored background on the fade";
    StoryCharacterParam onlyPosZero;
    onlyPosZero.pos = 0;
    EXPECT_EQ(story.sequences.front().front().param.character, onlyPosZero) << "the ignored group";
  }
  EXPECT_EQ(played("0_10").sequences[0][1].param, played("0_10b").sequences[0][1].param)
      << "main title";
  EXPECT_EQ(played("0_10").sequences[0][2].param, played("0_10b").sequences[0][2].param)
      << "episode title";
  EXPECT_EQ(played("0_10").sequences[0][2].param.data->text->rfind("0-4 ", 0), 0u);
}

TEST(PrologueStageFour, VoiceClipsRiseByOneFromTheFirstStoryIntoTheSecond) {
  // Speaker 4 starts at 12, the others at 1. `next` holds the number each speaker's next clip must
  // have.
  const std::map<std::int64_t, int> firstSerial = {{1, 1}, {2, 1}, {3, 1}, {4, 12}};
  std::map<std::int64_t, int> next = firstSerial;
  for (const auto& line : linesOf({"0_10", "0_10b"})) {
    SCOPED_TRACE(line.story + " sequence " + std::to_string(line.seq));
    const auto& clip = line.param.data->file;
    // `count` is used because `next[...]` would add an entry for the avatar or for 0, which would
    // then take part in the final comparison.
    if (!next.count(line.speaker())) {
      EXPECT_FALSE(clip) << "the avatar and the narration are never voiced";
    } else if (line.story == "0_10" && line.seq == 60) {
      EXPECT_FALSE(clip) << "the president's silent line";
    } else {
      // The increment happens inside the check, so it moves on by one per voiced line: speaker 4
      // expects 4_12, then 4_13. The silent line of sequence 60 takes the branch above and uses up
      // no number.
      EXPECT_EQ(clip,
                std::to_string(line.speaker()) + "_" + std::to_string(next[line.speaker()]++));
    }
  }
  // Each value is one past the last clip: speaker 4 ends at 23, so the clips ran from 12 to 22. It
  // also fails when lines at the end are lost, which the loop could not notice.
  EXPECT_EQ(next, (std::map<std::int64_t, int>{{1, 4}, {2, 7}, {3, 19}, {4, 23}}));
}

TEST(PrologueStageFour, NamePlatesTurnFromUnknownToNames) {
  struct Case {
    std::int64_t speaker;
    std::int64_t namedFrom;  // first sequence of 0_10 with the name plate
    std::string name;
  };
  const std::vector<Case> cases = {
      {1, 1, "Valerie"}, {2, 57, "Noa"}, {3, 18, "Ruby"}, {4, 55, "Celeste"}};
  for (const auto& line : linesOf({"0_10", "0_10b"})) {
    SCOPED_TRACE(line.story + " sequence " + std::to_string(line.seq));
    if (line.speaker() == MYAVATAR_ID) {
      EXPECT_FALSE(line.param.character->name);
    }
    for (const auto& c : cases) {
      if (c.speaker != line.speaker()) continue;
      const bool named = line.story == "0_10b" || line.seq >= c.namedFrom;
      EXPECT_EQ(line.param.character->name, named ? c.name : "???");
    }
  }
}

TEST(PrologueStageFour, OnlyTheListedLinesLackAKey) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. The `emotion` test asks for
    // the character group first; without that it would dereference the empty group of sequence 10.
    bool (*lacks)(const StoryCommandParam&);
    std::set<std::pair<std::string, std::int64_t>> where;
  };
  const std::vector<Case> cases = {
      {"character group", [](const StoryCommandParam& p) { return !p.character; }, {{"0_10", 10}}},
      {"afterclose",
       [](const StoryCommandParam& p) { return !p.data->afterclose; },
       {{"0_10", 44}}},
      {"emotion",
       [](const StoryCommandParam& p) { return p.character && !p.character->emotion; },
       {{"0_10", 51}, {"0_10", 54}, {"0_10", 58}}},
  };
  const auto lines = linesOf({"0_10", "0_10b"});
  for (const auto& c : cases) {
    std::set<std::pair<std::string, std::int64_t>> found;
    for (const auto& line : lines) {
      if (c.lacks(line.param)) found.insert({line.story, line.seq});
    }
    EXPECT_EQ(found, c.where) << c.what;
  }
}

// Follows the stage through the commands: at most one character per side, every entrance on a
// free side (the avatar's re-set in 0_10b sequence 16 aside), every line from its speaker's place,
// and no command gives anybody a look.
TEST(PrologueStageFour, TheStageHoldsOneCharacterPerSide) {
  struct Case {
    std::string id;
    // 0_10 uses {0, 0}, which matches nothing because sequences count from 1.
    std::pair<std::int64_t, std::int64_t> resetInPlace;  // sequence, character
    std::map<std::int64_t, std::int64_t> finalStage;     // position -> character
  };
  const std::vector<Case> cases = {
      {"0_10", {0, 0}, {{1, MYAVATAR_ID}, {2, 4}}},
      {"0_10b", {16, MYAVATAR_ID}, {{1, MYAVATAR_ID}, {2, 4}}},
  };
  for (const auto& c : cases) {
    // Keyed by position, so a side can hold one character at most and an exit, which names the
    // character, has to be searched for by value.
    std::map<std::int64_t, std::int64_t> stage;  // position -> character
    const auto& sequences = played(c.id).sequences;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
      const auto seq = static_cast<std::int64_t>(i + 1);
      SCOPED_TRACE(c.id + " sequence " + std::to_string(seq));
      for (const auto& command : sequences[i]) {
        const auto& who = command.param.character;
        EXPECT_FALSE(who && who->type) << "nobody is given a look";
        if (command.number == commandId("CHARACTER_SET")) {
          const auto pos = who->pos.value();
          EXPECT_TRUE(pos == 1 || pos == 2);
          if (c.resetInPlace == std::pair{seq, who->id.value()}) {
            EXPECT_EQ(stage[pos], who->id.value());
            EXPECT_FALSE(command.param.animation) << "set again in place, not animated";
          } else {
            // `count` leaves the map as it is; `stage[pos]` would create an entry and make a free
            // side look taken.
            EXPECT_FALSE(stage.count(pos)) << "entrance on an occupied side";
            EXPECT_EQ(command.param.animation->type, 2);
          }
          stage[pos] = who->id.value();
        } else if (command.number == commandId("CHARACTER_UNSET")) {
          auto standing = std::find_if(stage.begin(), stage.end(),
                                       [&](const auto& place) { return place.second == who->id; });
          ASSERT_NE(standing, stage.end()) << "exit of a character not on stage";
          EXPECT_EQ(command.param.animation->type, 3);
          stage.erase(standing);
        } else if (command.number == commandId("PLAYSERIF") && who) {
          // An empty side reads as 0 through `stage[...]` and so fails for a real speaker.
          EXPECT_EQ(stage[who->pos.value()], who->id.value()) << "speaker at its place";
          EXPECT_EQ(who->namepos, who->pos);
        } else if (command.number == commandId("PLAYSERIF")) {
          // Applies to sequence 10 of 0_10, the one line without a character: everybody must have
          // left before it.
          EXPECT_TRUE(stage.empty()) << "the narration plays on an empty stage";
        }
      }
    }
    EXPECT_EQ(stage, c.finalStage) << c.id;
  }
}

std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). A two-byte é, C3 A9,
  // counts once: C3 & C0 is C0, A9 & C0 is 80.
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

TEST(PrologueStageFour, LineTextsKeepTheirForm) {
  std::map<std::size_t, int> byTextLines;
  std::set<std::pair<std::string, std::int64_t>> marked, named, inParentheses;
  for (const auto& line : linesOf({"0_10", "0_10b"})) {
    SCOPED_TRACE(line.story + " sequence " + std::to_string(line.seq));
    const auto& text = line.param.data->text.value();
    std::size_t count = 0;
    // `count` rises after each pass, the last one included. "a\nb" finds the break at 1, starts
    // again at 2, finds none and ends with a count of 2; a break at the end of a text would add an
    // empty line. On the last pass `end - start` exceeds what is left and `substr` stops at the
    // end of the text.
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1, ++count) {
      end = text.find('\n', start);
      EXPECT_LE(codePoints(text.substr(start, end - start)), 44u);
    }
    ++byTextLines[count];
    if (text.find("/b\n") != std::string::npos) marked.insert({line.story, line.seq});
    if (text.find("${username}") != std::string::npos) named.insert({line.story, line.seq});
    if (text.front() == '(' && text.back() == ')') {
      EXPECT_EQ(line.speaker(), MYAVATAR_ID) << "only the avatar thinks aloud";
      inParentheses.insert({line.story, line.seq});
    }
  }
  // 20 + 27 + 20 = 67, the 52 lines of 0_10 and the 15 of 0_10b.
  EXPECT_EQ(byTextLines, (std::map<std::size_t, int>{{1, 20}, {2, 27}, {3, 20}}));
  EXPECT_EQ(marked, (std::set<std::pair<std::string, std::int64_t>>{{"0_10", 48}, {"0_10b", 4}}));
  EXPECT_EQ(named, (std::set<std::pair<std::string, std::int64_t>>{{"0_10", 22}, {"0_10", 51}}));
  EXPECT_EQ(inParentheses.size(), 12u);
  // Index 72 is sequence 73, which holds a single command.
  const auto theme = played("0_10").sequences[72].front().param.data->text.value();
  EXPECT_NE(theme.find("Cool Street Style"), std::string::npos)
      << "the tryout's theme, the battle hint";
}

}  // namespace
}  // namespace lookbook
