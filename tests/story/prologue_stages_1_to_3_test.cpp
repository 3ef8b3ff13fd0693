// The stories of prologue stages 2001 to 2003 (0_7 to 0_9b), played through the story player.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookbook/story.hpp"
#include "support/recording_host.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

using testing::commandId;

// Turns command names into ids, keeping order and repeats, so that an expected list of names can
// be compared directly with what commandIds reads from a played sequence.
std::vector<std::int64_t> idsOfNames(const std::vector<const char*>& names) {
  std::vector<std::int64_t> out;
  for (const char* name : names) out.push_back(commandId(name));
  return out;
}

std::vector<std::int64_t> commandIds(const std::vector<HostEvent>& sequence) {
  std::vector<std::int64_t> out;
  for (const auto& command : sequence) out.push_back(command.number);
  return out;
}

// Collects the PLAYSERIF commands of all sequences in playing order. The pointers lead into the
// story passed in, so that story has to outlive the result; callers keep it in a local variable
// for this reason.
std::vector<const HostEvent*> lines(const PlayedStory& story) {
  std::vector<const HostEvent*> out;
  for (const auto& sequence : story.sequences) {
    for (const auto& command : sequence) {
      if (command.number == commandId("PLAYSERIF")) out.push_back(&command);
    }
  }
  return out;
}

// Measures a row without the blanks at its ends; "  ab " has its first letter at 2 and its last at
// 3, giving 3 - 2 + 1 = 2. An empty or all-blank row returns 0 before the subtraction, which needs
// real positions. The length is in bytes.
std::size_t trimmedLength(const std::string& line) {
  auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  return line.find_last_not_of(' ') - first + 1;
}

// The order matters beyond the shape test: the test on backgrounds and titles reads this sequence
// by position, with the background at 0, the main title at 1, the episode title at 2 and the music
// at 5.
const std::vector<const char*> kFirstSequence = {
    "VIEWSETBG",     "VIEWSETMAINTITLE", "VIEWSETTITLE", "CHARACTER_SET",
    "CHARACTER_SET", "SOUND_BGM",        "VIEWANIMATION"};
const std::vector<const char*> kFade = {"VIEWANIMATION"};

// Expected counts for one story. Since the opening sequence takes 7 commands, the 32 commands of
// 0_7 leave 25 for its other 25 sequences.
struct StoryCase {
  const char* id;
  std::size_t sequences;
  std::size_t commands;
  std::size_t lines;
  const char* closingFadeFile;  // the background named on the closing fade-out, or none
};

// File names are compared exactly, which is why 0_9 has no extension here. A nullptr demands that
// the closing fade carry no data group at all.
const StoryCase kStories[] = {
    {"0_7", 26, 32, 14, "bg_tutorial_001_01.png"}, {"0_7b", 14, 20, 10, nullptr},
    {"0_8", 18, 25, 13, "bg_tutorial_002_01.png"}, {"0_8b", 7, 13, 5, "bg_tutorial_002_01.png"},
    {"0_9", 29, 38, 20, "bg_tutorial_003_01"},     {"0_9b", 20, 27, 10, nullptr},
};

TEST(PrologueStages1To3, EachStoryHasItsShape) {
  for (const auto& story : kStories) {
    SCOPED_TRACE(story.id);
    auto played = testing::playStory(testing::contentRoot(), story.id);
    // Stops the test on a wrong count, because the log positions and the front and back accesses
    // below rely on it.
    ASSERT_EQ(played.sequences.size(), story.sequences);
    EXPECT_EQ(played.commandCount(), story.commands);
    EXPECT_EQ(played.lineCount(), story.lines);
    // "StoryView_enter()", then "seqN.0" and "StoryView_finishSequence() N" per sequence.
    ASSERT_EQ(played.logs.size(), 2 * story.sequences + 1);
    // Log 0 belongs to entering, so sequence n logs its text at 2n - 1 and its finish at 2n. With
    // 26 sequences there are 53 logs and the last text is at 51.
    for (std::size_t n = 1; n <= story.sequences; ++n) {
      EXPECT_EQ(played.logs[2 * n - 1], "seq" + std::to_string(n) + ".0");
    }
    EXPECT_EQ(commandIds(played.sequences.front()), idsOfNames(kFirstSequence));
    EXPECT_EQ(commandIds(played.sequences.back()), idsOfNames(kFade));
    const auto& fade = played.sequences.back().front().param;
    EXPECT_EQ(fade.animation->type, 3);
    if (story.closingFadeFile) {
      ASSERT_TRUE(fade.data.has_value());
      EXPECT_EQ(fade.data->file, story.closingFadeFile);
    } else {
      EXPECT_FALSE(fade.data.has_value());
    }
  }
}

// Who each stage's battle is against, as its two stories show the rival.
struct StageCase {
  int stage;
  const char* before;
  const char* after;
  std::int64_t rival;
  // An empty value is itself an expectation: the commands that name this rival must then leave the
  // type out.
  std::optional<std::int64_t> rivalLook;  // none: the stories give no look
  const char* plate;
  const char* theme;  // the outfit theme that the before-battle story's last line names
  const char* background;
  // The blank at the end belongs to the prefix; without it "0-1" would also accept a title that
  // begins with "0-10".
  const char* title;     // how the episode title of both stories begins
  std::size_t maxWidth;  // the longest text line, blanks at the ends aside
};

const StageCase kStages[] = {
    {2001, "0_7", "0_7b", 9, std::nullopt, "Marigold", "Sunny Picnic", "bg_tutorial_001_01.png",
     "0-1 ", 40},
    {2002, "0_8", "0_8b", 10, std::nullopt, "Lady-in-Waiting", "Formal Elegance",
     "bg_tutorial_002_01.png", "0-2 ", 44},
    {2003, "0_9", "0_9b", 4, 2, "Queen", "Royal Glamour", "bg_tutorial_003_01.png", "0-3 ", 40},
};

TEST(PrologueStages1To3, TheRivalSpeaksUnderTheStagePlate) {
  for (const auto& stage : kStages) {
    for (const char* id : {stage.before, stage.after}) {
      SCOPED_TRACE(std::to_string(stage.stage) + " " + id);
      auto played = testing::playStory(testing::contentRoot(), id);
      int spoken = 0;
      for (const auto& sequence : played.sequences) {
        for (const auto& command : sequence) {
          const auto& who = command.param.character;
          if (!who || who->id != stage.rival) continue;
          // Checked before the filter on lines, so the look must also agree where the rival enters
          // or leaves the stage.
          EXPECT_EQ(who->type, stage.rivalLook) << "command " << command.number;
          if (command.number != commandId("PLAYSERIF")) continue;
          // The flower-seller is still unnamed on her very first line.
          const bool unnamed =
              stage.stage == 2001 && std::string_view(id) == stage.before && spoken == 0;
          EXPECT_EQ(who->name, unnamed ? "???" : stage.plate) << command.param.data->text.value();
          ++spoken;
        }
      }
      // Without this, a story in which the rival says nothing would pass with no plate compared.
      EXPECT_GT(spoken, 0);
    }
  }
}

TEST(PrologueStages1To3, TheBeforeBattleStoryEndsOnTheRivalNamingTheTheme) {
  for (const auto& stage : kStages) {
    SCOPED_TRACE(stage.stage);
    auto played = testing::playStory(testing::contentRoot(), stage.before);
    // The vector is a temporary, but the pointer taken from it leads into played and stays valid.
    // The story must have at least one line.
    const auto* last = lines(played).back();
    EXPECT_EQ(last->param.character->id, stage.rival);
    EXPECT_NE(last->param.data->text->find(stage.theme), std::string::npos)
        << last->param.data->text.value();
  }
}

TEST(PrologueStages1To3, BothStoriesOfAStageOpenOnOneBackgroundAndTitles) {
  for (const auto& stage : kStages) {
    SCOPED_TRACE(stage.stage);
    // Holds copies of the strings, since each played story is gone before the two openings are
    // compared.
    std::vector<std::vector<std::optional<std::string>>> openings;
    for (const char* id : {stage.before, stage.after}) {
      auto played = testing::playStory(testing::contentRoot(), id);
      const auto& first = played.sequences.front();
      openings.push_back({first[0].param.data->file, first[1].param.data->text,
                          first[2].param.data->text, first[5].param.data->file});
      // Starts at the second sequence because the first one is where the background is set.
      for (std::size_t n = 1; n < played.sequences.size(); ++n) {
        for (const auto& command : played.sequences[n]) {
          EXPECT_NE(command.number, commandId("VIEWSETBG"))
              << id << ": the background never changes";
        }
      }
    }
    // Once both openings are equal, checking the first against the expected values covers the
    // second as well.
    EXPECT_EQ(openings[0], openings[1]);
    EXPECT_EQ(openings[0][0], stage.background);
    EXPECT_EQ(openings[0][1], "Prologue");
    EXPECT_TRUE(openings[0][2]->starts_with(stage.title)) << *openings[0][2];
    EXPECT_EQ(openings[0][3], "bgm_ch_tutorial");
  }
}

TEST(PrologueStages1To3, EveryLineKeepsTheStoryTextForm) {
  for (const auto& stage : kStages) {
    for (const char* id : {stage.before, stage.after}) {
      SCOPED_TRACE(id);
      auto played = testing::playStory(testing::contentRoot(), id);
      for (const auto* line : lines(played)) {
        const auto& text = line->param.data->text.value();
        auto parts = testing::textRows(text);
        EXPECT_GE(parts.size(), 1u);
        EXPECT_LE(parts.size(), 3u) << text;
        for (const auto& part : parts) EXPECT_LE(trimmedLength(part), stage.maxWidth) << part;
        EXPECT_TRUE(line->param.data->afterclose.has_value()) << text;
        EXPECT_FALSE(line->param.subparameter.has_value()) << text;
        const auto& who = *line->param.character;
        EXPECT_EQ(who.namepos, who.pos) << text;
        // Compares two conditions, so it fails both for an avatar with a plate and for another
        // speaker without one.
        EXPECT_EQ(who.name.has_value(), who.id != MYAVATAR_ID) << "only the avatar has no plate";
      }
    }
  }
}

// Follows who stands where through each story: one portrait per position, every speaker on stage
// at the position its line names.
TEST(PrologueStages1To3, TheStageNeverHoldsTwoCharactersOnOnePosition) {
  for (const auto& stage : kStages) {
    for (const char* id : {stage.before, stage.after}) {
      SCOPED_TRACE(id);
      auto played = testing::playStory(testing::contentRoot(), id);
      std::map<std::int64_t, std::int64_t> standsAt;  // character id -> position
      for (const auto& sequence : played.sequences) {
        for (const auto& command : sequence) {
          const auto& who = command.param.character;
          if (command.number == commandId("CHARACTER_SET")) {
            for (const auto& [other, pos] : standsAt) {
              // A character already on stage may be set again, even at its own position; only the
              // other characters' places are compared.
              if (other != who->id) {
                EXPECT_NE(pos, who->pos) << *who->id << " enters where " << other << " stands";
              }
            }
            standsAt[*who->id] = *who->pos;
          } else if (command.number == commandId("CHARACTER_UNSET")) {
            EXPECT_EQ(standsAt.erase(*who->id), 1u) << "leaves without being on stage";
          } else if (command.number == commandId("PLAYSERIF")) {
            // Has to come before the lookup below, where operator[] would insert position 0 for a
            // character who is absent.
            ASSERT_TRUE(standsAt.contains(*who->id)) << "speaks off stage: " << *who->id;
            EXPECT_EQ(standsAt[*who->id], who->pos);
          }
        }
      }
    }
  }
}

TEST(PrologueStages1To3, TheGuideGoesOnWithHerClipsAndPlate) {
  std::vector<std::string> clips;
  for (const auto& stage : kStages) {
    for (const char* id : {stage.before, stage.after}) {
      auto played = testing::playStory(testing::contentRoot(), id);
      for (const auto* line : lines(played)) {
        const auto& who = *line->param.character;
        if (who.id == 5) {
          EXPECT_EQ(who.name, "Pipit") << id;
          clips.push_back(line->param.data->file.value_or("(none)"));
        } else {
          EXPECT_FALSE(line->param.data->file.has_value()) << id << ": only the guide is voiced";
        }
      }
    }
  }
  std::vector<std::string> expected;
  // The clips run on across all six stories without restarting, so the order of kStages and of
  // before and after matters here.
  for (int n = 31; n <= 38; ++n) expected.push_back("5_" + std::to_string(n));
  EXPECT_EQ(clips, expected);
}

TEST(PrologueStages1To3, TheAudienceBeginsAfterAPauseOnAnEmptyStage) {
  auto played = testing::playStory(testing::contentRoot(), "0_9");
  // Index 6 is the highest one read below. The steps are two exits, a fade of type 3, a fade of
  // type 2, then two entrances.
  ASSERT_GE(played.sequences.size(), 7u);
  EXPECT_EQ(commandIds(played.sequences[3]), idsOfNames({"CHARACTER_UNSET", "CHARACTER_UNSET"}));
  EXPECT_EQ(commandIds(played.sequences[4]), idsOfNames(kFade));
  EXPECT_EQ(commandIds(played.sequences[5]), idsOfNames(kFade));
  EXPECT_EQ(played.sequences[4][0].param.animation->type, 3);
  EXPECT_EQ(played.sequences[5][0].param.animation->type, 2);
  EXPECT_EQ(commandIds(played.sequences[6]), idsOfNames({"CHARACTER_SET", "CHARACTER_SET"}));
}

}  // namespace
}  // namespace lookbook
