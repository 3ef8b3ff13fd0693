// The opening scenes in which the guide comes to life (0_5, 0_5b, 0_6) and the variant n0_5,
// played through the sequence protocol from the shipped content.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

// These ids appear in three places: the `id` of character records, the speaker of a line, and the
// front of clip names, so the guide's clips are `5_1`, `5_2` and on. Changing the guide's id means
// changing the literal prefix in the clip test too.
constexpr std::int64_t kGuide = 5;
constexpr std::int64_t kCastMember = 4;

using testing::commandId;

bool isLine(const HostEvent& command) { return command.number == commandId("PLAYSERIF"); }

// Copies the lines out in order of play and drops their sequence numbers, so tests that report a
// sequence walk `sequences` themselves. The copies matter: callers pass a story made on the spot,
// and references into it could dangle once the loop over the result begins.
std::vector<HostEvent> lines(const PlayedStory& story) {
  std::vector<HostEvent> out;
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence)
      if (isLine(command)) out.push_back(command);
  return out;
}

// Both `value()` calls throw when the group or its id is absent, so a line without a speaker fails
// the test with an exception and is not taken for somebody's line.
std::int64_t speaker(const HostEvent& line) { return line.param.character.value().id.value(); }

// Parameter records with just the keys a command of these scenes gives.
StoryCharacterParam character(std::optional<std::int64_t> id, std::optional<std::int64_t> pos,
                              std::optional<std::int64_t> namepos = std::nullopt) {
  // Keys not passed stay unset, and the tests compare whole records, so an expected record also
  // demands the absence of the keys it leaves out. `character(kGuide, 2)` would not equal a record
  // that carries `namepos` as well.
  StoryCharacterParam out;
  out.id = id;
  out.pos = pos;
  out.namepos = namepos;
  return out;
}

StoryAnimationParam animation(std::optional<std::int64_t> type,
                              std::optional<double> time = std::nullopt) {
  StoryAnimationParam out;
  out.type = type;
  out.time = time;
  return out;
}

StoryDataParam file(std::string name) {
  StoryDataParam out;
  out.file = std::move(name);
  return out;
}

StoryCommandParam record(std::optional<StoryDataParam> data, std::optional<StoryCharacterParam> who,
                         std::optional<StoryAnimationParam> anim = std::nullopt) {
  StoryCommandParam out;
  out.data = std::move(data);
  out.character = std::move(who);
  out.animation = std::move(anim);
  return out;
}

struct StoryCase {
  const char* id;
  std::size_t sequences;
  std::size_t commands;
  std::size_t lines;
  std::int64_t firstRight;  // who enters at RIGHT in sequence 1
  const char* background;
};

// The command counts follow from the shape: seven commands in the first sequence and one in each
// later one, so 30 sequences give 7 + 29 = 36. `firstRight` also serves the tests below as the
// switch between 0_5 with its variant (cast member) and the two scenes where the guide stands
// there from the start.
const std::vector<StoryCase> kStories = {
    {"0_5", 30, 36, 26, kCastMember, "bg_regular_002_01.png"},
    {"n0_5", 30, 36, 26, kCastMember, "bg_regular_002_01.png"},
    {"0_5b", 13, 19, 11, kGuide, "bg_regular_002_01.png"},
    {"0_6", 9, 15, 7, kGuide, "bg_tutorial_004_01.png"},
};

TEST(OpeningGuideScenes, ShapeOfEachStory) {
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    const auto story = testing::playStory(testing::contentRoot(), c.id);
    ASSERT_EQ(story.sequences.size(), c.sequences);
    EXPECT_EQ(story.commandCount(), c.commands);
    EXPECT_EQ(story.lineCount(), c.lines);
    EXPECT_EQ(story.events.back().kind, "finishStory");

    std::vector<std::string> sequenceLogs;
    for (const auto& log : story.logs)
      if (log.rfind("seq", 0) == 0) sequenceLogs.push_back(log);
    ASSERT_EQ(sequenceLogs.size(), c.sequences);
    for (std::size_t n = 0; n < c.sequences; ++n)
      EXPECT_EQ(sequenceLogs[n], "seq" + std::to_string(n + 1) + ".0");

    const auto& first = story.sequences.front();
    // The order is part of the check, since the record checks below pick commands by index: 0 the
    // background, 3 the entrance at RIGHT, 4 the avatar's entrance, 5 the music.
    const std::vector<std::int64_t> openingIds = {
        commandId("VIEWSETBG"),     commandId("VIEWSETMAINTITLE"), commandId("VIEWSETTITLE"),
        commandId("CHARACTER_SET"), commandId("CHARACTER_SET"),    commandId("SOUND_BGM"),
        commandId("VIEWANIMATION")};
    ASSERT_EQ(first.size(), openingIds.size());
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k].number, openingIds[k]) << k;
    EXPECT_EQ(first[0].param, record(file(c.background), character(std::nullopt, 0)));
    EXPECT_EQ(first[3].param, record(std::nullopt, character(c.firstRight, 2), animation(2)));
    EXPECT_EQ(first[4].param, record(std::nullopt, character(MYAVATAR_ID, 1), animation(2)));
    EXPECT_EQ(first[5].param.data.value().file, "bgm_start");

    // Starts at index 1 because the opening sequence was checked above. One command per later
    // sequence is what lets other tests look at `front()` and take it for the whole sequence.
    for (std::size_t n = 1; n < story.sequences.size(); ++n)
      EXPECT_EQ(story.sequences[n].size(), 1u) << n + 1;
    const auto& closing = story.sequences.back().front();
    EXPECT_EQ(closing.number, commandId("VIEWANIMATION"));
    EXPECT_EQ(closing.param, record(file(c.background), std::nullopt, animation(3)));
  }
}

// Every scene shows the opening's one main title and the second episode title of the opening.
TEST(OpeningGuideScenes, ShareTheOpeningTitles) {
  // Takes a copy of the first sequence, so it stays usable after the played story is gone. Indexes
  // 1 and 2 are the main and the episode title, as the shape test establishes.
  const auto reference = testing::playStory(testing::contentRoot(), "0_5").sequences.front();
  for (const auto& c : kStories) {
    const auto first = testing::playStory(testing::contentRoot(), c.id).sequences.front();
    EXPECT_EQ(first[1].param, reference[1].param) << c.id;
    EXPECT_EQ(first[2].param, reference[2].param) << c.id;
  }
}

// The guide is voiced on every line, in the order of play across the three scenes; 5_12 to
// 5_16 belong to the Japanese opening alone. Nobody else is voiced.
TEST(OpeningGuideScenes, GuideClipsRunInOrderOfPlay) {
  // Gathered across the three stories, so a clip out of place at a story's border shows too. n0_5
  // is left out: it carries the clips of 0_5, and playing it here would list them twice.
  std::vector<std::string> clips;
  for (const char* id : {"0_5", "0_5b", "0_6"}) {
    for (const auto& line : lines(testing::playStory(testing::contentRoot(), id))) {
      const auto& file = line.param.data.value().file;
      if (speaker(line) == kGuide) {
        ASSERT_TRUE(file.has_value()) << id;
        clips.push_back(*file);
      } else {
        EXPECT_FALSE(file.has_value()) << id << " voices character " << speaker(line);
      }
    }
  }
  // Skipping 12 to 16 leaves 5_1 to 5_11 and 5_17 to 5_30, 11 + 14 = 25 clips.
  std::vector<std::string> expected;
  for (int n = 1; n <= 30; ++n)
    if (n < 12 || n > 16) expected.push_back("5_" + std::to_string(n));
  EXPECT_EQ(clips, expected);
}

// Plates, sides and text form of every line: the avatar speaks plateless from LEFT, character 4
// and the guide from RIGHT; the guide is "???" only on her first line in 0_5; one to three text
// lines, never ending on a break; `${username}` only in the guide's first and last lines of 0_5.
TEST(OpeningGuideScenes, LinesKeepTheirSpeakersForm) {
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    const auto story = testing::playStory(testing::contentRoot(), c.id);
    bool guideSpoke = false;
    std::vector<std::size_t> withUsername;
    for (std::size_t n = 0; n < story.sequences.size(); ++n) {
      for (const auto& command : story.sequences[n]) {
        if (command.param.character) {
          EXPECT_FALSE(command.param.character->type.has_value()) << "no look is given";
        }
        if (!isLine(command)) continue;
        const auto& ch = command.param.character.value();
        const auto& text = command.param.data.value().text.value();
        EXPECT_TRUE(command.param.data->afterclose.has_value());
        if (ch.id == MYAVATAR_ID) {
          EXPECT_FALSE(ch.name.has_value()) << "sequence " << n + 1;
          EXPECT_EQ(ch.pos, 1);
          EXPECT_EQ(ch.namepos, 1);
        } else {
          EXPECT_EQ(ch.pos, 2);
          EXPECT_EQ(ch.namepos, 2);
          // In 0_5 `guideSpoke` is false at the guide's first line, which makes her unnamed; it is
          // set after the comparison, so her next line must be named. In 0_5b and 0_6 `firstRight`
          // is the guide and she is named from her first line on. Character 4 is unnamed
          // throughout.
          const bool unnamed = ch.id == kCastMember || (!guideSpoke && c.firstRight == kCastMember);
          EXPECT_EQ(ch.name == "???", unnamed) << "sequence " << n + 1;
          if (ch.id == kGuide) guideSpoke = true;
        }
        const auto breaks = std::count(text.begin(), text.end(), '\n');
        EXPECT_LE(breaks, 2) << "sequence " << n + 1;
        EXPECT_NE(text.back(), '\n') << "sequence " << n + 1;
        if (text.find("${username}") != std::string::npos) withUsername.push_back(n + 1);
      }
    }
    const std::vector<std::size_t> expected =
        c.firstRight == kCastMember ? std::vector<std::size_t>{11, 29} : std::vector<std::size_t>{};
    EXPECT_EQ(withUsername, expected);
  }
}

// Character 4 and the guide never stand on stage together, and the avatar never leaves LEFT.
TEST(OpeningGuideScenes, GuideTakesTheCastMembersPlace) {
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    std::set<std::int64_t> onStage;
    for (const auto& sequence : testing::playStory(testing::contentRoot(), c.id).sequences) {
      for (const auto& command : sequence) {
        const auto& ch = command.param.character;
        if (command.number == commandId("CHARACTER_SET")) {
          onStage.insert(ch.value().id.value());
          EXPECT_EQ(ch->pos, ch->id == MYAVATAR_ID ? 1 : 2);
        } else if (command.number == commandId("CHARACTER_UNSET")) {
          EXPECT_NE(ch.value().id, MYAVATAR_ID);
          onStage.erase(ch->id.value());
        }
        // Tested after every command, not just at the end, so the order counts: in 0_5 sequence 9
        // takes character 4 away before sequence 10 brings the guide. Swapped, the two would share
        // the stage for one command and fail.
        EXPECT_FALSE(onStage.count(kGuide) && onStage.count(kCastMember));
      }
    }
    EXPECT_EQ(onStage, (std::set<std::int64_t>{MYAVATAR_ID, kGuide}));
  }
}

// The keys the host reads not but the scenes carry as written: animation groups on two lines,
// namepos on the guide's entrance in 0_5.
TEST(OpeningGuideScenes, CarryTheirIgnoredKeys) {
  const std::map<std::pair<std::string, std::size_t>, StoryAnimationParam> lineAnimations = {
      {{"0_5", 11}, animation(2)},
      {{"n0_5", 11}, animation(2)},
      {{"0_6", 6}, animation(std::nullopt, 2.0)},
  };
  for (const auto& c : kStories) {
    const auto story = testing::playStory(testing::contentRoot(), c.id);
    for (std::size_t n = 0; n < story.sequences.size(); ++n) {
      for (const auto& command : story.sequences[n]) {
        if (!isLine(command)) continue;
        const auto found = lineAnimations.find({c.id, n + 1});
        // A line not listed above expects an empty optional, so the check works both ways: the
        // listed lines must have their group and the others must have none.
        const auto expected =
            found == lineAnimations.end() ? std::nullopt : std::optional(found->second);
        EXPECT_EQ(command.param.animation, expected) << c.id << " sequence " << n + 1;
      }
    }
    if (c.firstRight == kCastMember) {
      // Indexes 8 and 9 are sequences 9 and 10. The exit gives the id alone, without a fade, and
      // the entrance has no animation either.
      EXPECT_EQ(story.sequences[8].front().param,
                record(std::nullopt, character(kCastMember, std::nullopt)))
          << c.id;
      EXPECT_EQ(story.sequences[9].front().param, record(std::nullopt, character(kGuide, 2, 2)))
          << c.id;
    }
  }
}

// n0_5 is 0_5 but for its line of sequence 25, where the term in single quotation marks stands
// in square brackets; the line keeps its clip.
TEST(OpeningGuideScenes, VariantDiffersOnlyInTheBracketedTerm) {
  const auto original = testing::playStory(testing::contentRoot(), "0_5");
  const auto variant = testing::playStory(testing::contentRoot(), "n0_5");
  ASSERT_EQ(original.events.size(), variant.events.size());
  std::vector<std::size_t> differing;
  for (std::size_t k = 0; k < original.events.size(); ++k) {
    const auto& a = original.events[k];
    const auto& b = variant.events[k];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.text, b.text);
    if (!(a.param == b.param)) differing.push_back(k);
  }
  ASSERT_EQ(differing.size(), 1u);
  const auto& a = original.events[differing[0]].param;
  const auto& b = variant.events[differing[0]].param;
  EXPECT_EQ(a.data->file, "5_8");
  auto bracketed = a.data->text.value();
  const auto open = bracketed.find('\'');
  // With no first mark `open` is `npos`, `open + 1` wraps to 0 and the second search fails as
  // well, so testing `close` covers both marks.
  const auto close = bracketed.find('\'', open + 1);
  ASSERT_NE(close, std::string::npos);
  EXPECT_NE(bracketed.substr(open + 1, close - open - 1).find(' '), std::string::npos)
      << "two words";
  bracketed[open] = '[';
  bracketed[close] = ']';
  EXPECT_EQ(b.data->text, bracketed);
  // Giving the variant's record the original text must make the two equal, which shows that clip,
  // speaker and the remaining keys are untouched.
  auto rest = b;
  rest.data->text = a.data->text;
  EXPECT_EQ(rest, a);
  EXPECT_EQ(original.sequences[24].front().param, a) << "the line of sequence 25";
}

}  // namespace
}  // namespace lookbook
