// The opening at home and at school: 0_1, 0_2 (the present from Mom), 0_3 (the encounter at the
// gate, ending on the name entry), 0_3s (the name request alone), 0_4 (the outfit tips) and the
// variants n0_1 to n0_4, each played to its end through the sequence protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lookbook/story.hpp"
#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

// Serves two opposite checks on spoken text: a sound line must begin with these bars, and a
// character's line must not contain them anywhere.
const std::string kSoundBars = "\u2015\u2015";

using testing::commandId;

std::vector<std::int64_t> commandIds(const std::vector<std::string>& names) {
  std::vector<std::int64_t> out;
  for (const auto& name : names) out.push_back(commandId(name));
  return out;
}

std::vector<std::int64_t> commandIds(const std::vector<HostEvent>& sequence) {
  std::vector<std::int64_t> out;
  for (const auto& command : sequence) out.push_back(command.number);
  return out;
}

// Hands on a reference, and tests keep references to single sequences of it over several
// statements, so what it refers to must outlive the call.
const testing::PlayedStory& played(const std::string& id) { return testing::playedShipped(id); }

// Calls `visit(sequence number, command)` for every command of a played story.
template <typename Visit>
void forEachCommand(const PlayedStory& story, Visit visit) {
  // Sequence numbers given to `visit` count from 1, one above the index. A failed `ASSERT_` inside
  // a visitor returns from that visitor alone; the walk goes on with the next command.
  for (std::size_t i = 0; i < story.sequences.size(); ++i) {
    for (const auto& command : story.sequences[i]) visit(static_cast<int>(i + 1), command);
  }
}

// The counts are tied together: `commands` is the first sequence plus one for each later sequence,
// with one more for 0_1 and n0_1, where sequence 10 has two. For 0_1 that is 6 + 26 + 1 = 33; for
// 0_4 it is 7 + 9 = 16.
struct Shape {
  std::string id;
  std::size_t sequences, commands, lines;
  std::string logSuffix;                 // "seq1.0" or "seq1"
  std::vector<std::string> first, last;  // command names of the first and the last sequence
  std::map<std::int64_t, std::int64_t> stageAtEnd;  // character id -> position
  std::optional<std::string> avatarPlate;           // absent: the avatar's lines give no `name`
};

const std::vector<std::string> kHomeOpening = {
    "VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "CHARACTER_SET", "SOUND_BGM", "VIEWANIMATION"};
const std::vector<std::string> kHomeContinued = {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE",
                                                 "CHARACTER_SET", "SOUND_BGM"};
// A copy made at start-up, so `kHomeOpening` must stay above it; initialization runs from top to
// bottom within a source file.
const std::vector<std::string> kSchoolAlone = kHomeOpening;
const std::vector<std::string> kSchoolPair = {"VIEWSETBG",     "VIEWSETMAINTITLE", "VIEWSETTITLE",
                                              "CHARACTER_SET", "CHARACTER_SET",    "SOUND_BGM",
                                              "VIEWANIMATION"};

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> table = {
      {"0_1", 27, 33, 15, ".0", kHomeOpening, {"PLAYSERIF"}, {{-999, 1}}, "Me"},
      {"n0_1", 27, 33, 15, ".0", kHomeOpening, {"PLAYSERIF"}, {{-999, 1}}, "Me"},
      {"0_2", 8, 12, 5, ".0", kHomeContinued, {"VIEWANIMATION"}, {{-999, 1}}, "Me"},
      {"n0_2", 8, 12, 5, ".0", kHomeContinued, {"VIEWANIMATION"}, {{-999, 1}}, "Me"},
      {"0_3", 19, 24, 15, ".0", kSchoolAlone, {"VIEWANIMATION"}, {{-999, 1}, {4, 2}}, "Me"},
      {"n0_3", 19, 24, 15, ".0", kSchoolAlone, {"VIEWANIMATION"}, {{-999, 1}, {4, 2}}, "Me"},
      {"0_3s", 3, 9, 1, "", kSchoolPair, {"VIEWSHOWPOPUP"}, {{-999, 1}, {4, 2}}, std::nullopt},
      {"0_4", 10, 16, 7, ".0", kSchoolPair, {"VIEWANIMATION"}, {{-999, 1}, {4, 2}}, std::nullopt},
      {"n0_4", 10, 16, 7, ".0", kSchoolPair, {"VIEWANIMATION"}, {{-999, 1}, {4, 2}}, std::nullopt},
  };
  return table;
}

TEST(OpeningScenesOneToFour, PlayTheirSequencesAndLogTheirNumbersAsWritten) {
  for (const auto& shape : shapes()) {
    SCOPED_TRACE(shape.id);
    const auto& story = played(shape.id);
    ASSERT_EQ(story.sequences.size(), shape.sequences);
    EXPECT_EQ(story.commandCount(), shape.commands);
    EXPECT_EQ(story.lineCount(), shape.lines);
    EXPECT_EQ(commandIds(story.sequences.front()), commandIds(shape.first));
    EXPECT_EQ(commandIds(story.sequences.back()), commandIds(shape.last));
    for (std::size_t i = 1; i < shape.sequences; ++i) {
      // `ends_with` takes in both 0_1 and n0_1; no other id of the table ends that way.
      const bool bothLeave = shape.id.ends_with("0_1") && i + 1 == 10;
      EXPECT_EQ(story.sequences[i].size(), bothLeave ? 2u : 1u) << "seq " << i + 1;
    }

    // One entry on entering, then two per sequence. Sequence n thus has its start at index 2n - 1
    // and its finish at 2n: for the 27 sequences of 0_1 that makes 55 entries, the last at index
    // 54. The size is asserted first because the loop indexes up to it.
    ASSERT_EQ(story.logs.size(), 2 * shape.sequences + 1);
    EXPECT_EQ(story.logs.front(), "StoryView_enter()");
    for (std::size_t n = 1; n <= shape.sequences; ++n) {
      EXPECT_EQ(story.logs[2 * n - 1], "seq" + std::to_string(n) + shape.logSuffix);
      EXPECT_EQ(story.logs[2 * n], "StoryView_finishSequence() " + std::to_string(n));
    }
    EXPECT_EQ(story.events.back().kind, "finishStory");
  }
}

TEST(OpeningScenesOneToFour, EndWithTheStageTheNextSceneTakesUp) {
  for (const auto& shape : shapes()) {
    SCOPED_TRACE(shape.id);
    // Rebuilt for each story from its entrances and exits. The speaker check sees the stage as it
    // is at that very command, so a line ahead of its speaker's entrance fails. Id 99 and lines
    // without a character are exempt, being sounds rather than people on stage.
    std::map<std::int64_t, std::int64_t> stage;
    forEachCommand(played(shape.id), [&](int seq, const HostEvent& command) {
      const auto& character = command.param.character;
      if (command.number == commandId("CHARACTER_SET")) stage[*character->id] = *character->pos;
      if (command.number == commandId("CHARACTER_UNSET")) stage.erase(*character->id);
      if (command.number == commandId("PLAYSERIF") && character && character->id != 99) {
        EXPECT_TRUE(stage.count(*character->id)) << "seq " << seq << ": the speaker is on stage";
      }
    });
    EXPECT_EQ(stage, shape.stageAtEnd);
  }
  const auto& home = played("0_1").sequences.back();
  ASSERT_EQ(home.back().number, commandId("PLAYSERIF"));
  EXPECT_EQ(home.back().param.data->afterclose, false) << "0_1 leaves the window open for 0_2";
}

TEST(OpeningScenesOneToFour, LinesKeepTheOpeningsPlatesSidesAndMarks) {
  const std::set<std::int64_t> emotions = {1, 2, 3, 4, 10}, balloons = {3, 6};
  for (const auto& shape : shapes()) {
    SCOPED_TRACE(shape.id);
    forEachCommand(played(shape.id), [&](int seq, const HostEvent& command) {
      if (command.number != commandId("PLAYSERIF")) return;
      SCOPED_TRACE("seq " + std::to_string(seq));
      const auto& data = command.param.data;
      ASSERT_TRUE(data && data->text && data->afterclose);
      EXPECT_FALSE(data->file) << "no voice clip before the guide wakes";
      EXPECT_EQ(data->text->find("${username}"), std::string::npos);
      const auto& who = command.param.character;
      // Sound lines come in two forms, without a character group or with id 99, and the second
      // form must leave out everything that would place or pose somebody.
      if (!who || who->id == 99) {
        EXPECT_EQ(data->text->rfind(kSoundBars, 0), 0u) << "a sound line opens with two bars";
        if (who) {
          EXPECT_EQ(who->name, "???");
          EXPECT_EQ(who->namepos, 2);
          EXPECT_FALSE(who->pos || who->type || who->emotion || who->balloon) << "never on stage";
        }
        // Needed here: the checks below dereference `who`, which may be empty for a sound line,
        // and demand the opposite about the bars.
        return;
      }
      EXPECT_EQ(data->text->find(kSoundBars), std::string::npos);
      EXPECT_TRUE(!who->emotion || emotions.count(*who->emotion)) << who->emotion.value_or(0);
      EXPECT_TRUE(!who->balloon || balloons.count(*who->balloon)) << who->balloon.value_or(0);
      switch (*who->id) {
        case -999:
          EXPECT_EQ(who->pos, 1);
          EXPECT_EQ(who->namepos, 1);
          EXPECT_EQ(who->name, shape.avatarPlate);
          break;
        case 6:
          EXPECT_EQ(who->pos, 2);
          EXPECT_EQ(who->namepos, 2);
          EXPECT_EQ(who->name, "Mom");
          break;
        case 4:
          // The position a line gives need not be that of the entrance: in 0_3s character 4 ends
          // on stage at 2 but must give 5 when speaking.
          EXPECT_EQ(who->pos, shape.id == "0_3s" ? 5 : 2);
          EXPECT_EQ(who->namepos, 2);
          EXPECT_EQ(who->name, "???") << "not yet named";
          break;
        // A speaker missing from the cases fails at once, so a new character in these scenes needs
        // a case of its own.
        default: ADD_FAILURE() << "unexpected speaker " << *who->id;
      }
    });
  }
}

TEST(OpeningScenesOneToFour, ShareTheOpeningsTitles) {
  // Returns empty strings when a title command is absent. That is why the titles of 0_1 are tested
  // for being non-empty before others are compared with them; two missing titles would otherwise
  // count as equal.
  auto titles = [](const std::string& id) {
    std::pair<std::string, std::string> out;  // main title, episode title
    for (const auto& command : played(id).sequences.front()) {
      if (command.number == commandId("VIEWSETMAINTITLE")) out.first = *command.param.data->text;
      if (command.number == commandId("VIEWSETTITLE")) out.second = *command.param.data->text;
    }
    return out;
  };
  const auto home = titles("0_1"), school = titles("0_3"), request = titles("0_3s");
  EXPECT_FALSE(home.first.empty());
  EXPECT_FALSE(home.second.empty());
  for (const auto& id : {"n0_1", "0_2", "n0_2"}) EXPECT_EQ(titles(id), home) << id;
  for (const auto& id : {"n0_3", "0_4", "n0_4"}) EXPECT_EQ(titles(id), school) << id;
  EXPECT_EQ(request.first, home.first);
  EXPECT_EQ(school.first, home.first);
  EXPECT_NE(school.second, home.second);
  EXPECT_NE(request.second, home.second);
  EXPECT_NE(request.second, school.second);
}

TEST(OpeningScenesOneToFour, PopUpsAndLineSubparametersStandWhereTheSceneAsks) {
  struct Mark {
    std::string story;
    int seq;
    std::string command;
    std::int64_t id1;
    std::optional<std::string> text1;
    std::optional<std::int64_t> emotion;  // the ignored character group of a pop-up
    // Gives both the order that `std::sort` uses and the equality of the final comparison. Members
    // compare from the top down, and an empty optional sorts before a filled one.
    auto operator<=>(const Mark&) const = default;
  };
  std::vector<Mark> expected = {
      {"0_1", 26, "VIEWSHOWPOPUP", 2, {}, {}},   {"n0_1", 26, "VIEWSHOWPOPUP", 2, {}, {}},
      {"0_3", 15, "PLAYSERIF", 3, "open", {}},   {"0_3", 17, "PLAYSERIF", 3, "close", {}},
      {"0_3", 18, "VIEWSHOWPOPUP", 1, {}, 1},    {"n0_3", 15, "PLAYSERIF", 3, "open", {}},
      {"n0_3", 17, "PLAYSERIF", 3, "close", {}}, {"n0_3", 18, "VIEWSHOWPOPUP", 1, {}, 1},
      {"0_3s", 3, "VIEWSHOWPOPUP", 1, {}, {}},   {"0_4", 6, "PLAYSERIF", 1, {}, {}},
      {"0_4", 7, "VIEWSHOWPOPUP", 5, {}, {}},    {"n0_4", 6, "PLAYSERIF", 1, {}, {}},
      {"n0_4", 7, "VIEWSHOWPOPUP", 5, {}, {}},
  };
  std::vector<Mark> found;
  for (const auto& shape : shapes()) {
    forEachCommand(played(shape.id), [&](int seq, const HostEvent& command) {
      const auto& param = command.param;
      const bool popup = command.number == commandId("VIEWSHOWPOPUP");
      // Pop-ups are taken without condition, lines just when they have a subparameter. A
      // subparameter on an unlisted line therefore turns up as an extra mark and fails the
      // comparison.
      if (!popup && !(command.number == commandId("PLAYSERIF") && param.subparameter)) return;
      ASSERT_TRUE(param.subparameter && param.subparameter->id1) << shape.id << " seq " << seq;
      std::optional<std::int64_t> emotion;
      if (popup) {
        EXPECT_FALSE(param.data || param.animation) << shape.id << " seq " << seq;
        if (param.character) {
          // Comparing with a record that has nothing but the emotion proves that the pop-up's
          // group has no other key; for 0_3 sequence 18 the emotion is 1.
          StoryCharacterParam emotionAlone;
          emotionAlone.emotion = param.character->emotion;
          EXPECT_EQ(*param.character, emotionAlone) << shape.id << " seq " << seq;
          emotion = param.character->emotion;
        }
      }
      found.push_back({shape.id, seq, popup ? "VIEWSHOWPOPUP" : "PLAYSERIF",
                       *param.subparameter->id1, param.subparameter->text1, emotion});
    });
  }
  // The marks are found in table order, 0_1, n0_1, 0_2 and on, while sorting by id puts the plain
  // stories before the variants. Both lists are sorted so that the order in which `expected` is
  // written does not matter; a mark found twice still fails.
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
}

StoryCommandParam leavingByIdWithFade(std::int64_t id) {
  StoryCommandParam param;
  param.character.emplace().id = id;
  param.animation.emplace().type = 3;
  return param;
}

TEST(OpeningScenesOneToFour, HomeSceneStagesItsExitsAndPauses) {
  const auto& home = played("0_1").sequences;
  ASSERT_EQ(home[9].size(), 2u);
  const std::int64_t leaving[] = {6, -999};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(home[9][i].number, commandId("CHARACTER_UNSET"));
    EXPECT_EQ(home[9][i].param, leavingByIdWithFade(leaving[i])) << "id alone, fading out";
  }
  // Index 18 is sequence 19. An empty record leaves the length open, unlike sequence 5 of 0_2,
  // whose record must give a time of 1.0.
  EXPECT_EQ(home[18].front().number, commandId("DELAY"));
  EXPECT_EQ(home[18].front().param, StoryCommandParam{}) << "the pause is the host's";
  const auto& continued = played("0_2").sequences;
  StoryCommandParam oneBeat;
  oneBeat.animation.emplace().time = 1.0;
  EXPECT_EQ(continued[4].front().number, commandId("DELAY"));
  EXPECT_EQ(continued[4].front().param, oneBeat);
}

// A variant sends its twin's commands in the same order with the same records, but for the
// texts of the named lines, from which it drops the named ending.
TEST(OpeningScenesOneToFour, VariantsDifferFromTheirTwinsOnlyInTheTrimmedTexts) {
  struct Twin {
    std::string variant, original;
    std::map<int, std::string>
        trimmed;  // sequence -> the ending the original has and the variant not
  };
  // An empty map demands that the variant equals its twin in full.
  const std::vector<Twin> twins = {
      {"n0_1", "0_1", {{15, " "}, {22, "\n"}}},
      {"n0_2", "0_2", {}},
      {"n0_3", "0_3", {{16, "\n"}}},
      {"n0_4", "0_4", {}},
  };
  for (const auto& twin : twins) {
    SCOPED_TRACE(twin.variant);
    const auto& variant = played(twin.variant).sequences;
    const auto& original = played(twin.original).sequences;
    ASSERT_EQ(variant.size(), original.size());
    for (std::size_t i = 0; i < variant.size(); ++i) {
      const int seq = static_cast<int>(i + 1);
      ASSERT_EQ(commandIds(variant[i]), commandIds(original[i])) << "seq " << seq;
      for (std::size_t k = 0; k < variant[i].size(); ++k) {
        // A copy, since the text is cut before comparing.
        auto expected = original[i][k].param;
        if (auto ending = twin.trimmed.find(seq); ending != twin.trimmed.end()) {
          ASSERT_EQ(original[i][k].number, commandId("PLAYSERIF")) << "seq " << seq;
          auto& text = *expected.data->text;
          // Must hold before the next step: were the text shorter than the ending, the subtraction
          // would wrap to a huge size. For sequence 16 of n0_3 a final line break is taken off,
          // one character, and the text left over may not end on another.
          ASSERT_TRUE(text.ends_with(ending->second)) << "seq " << seq;
          text.resize(text.size() - ending->second.size());
          EXPECT_FALSE(text.ends_with(ending->second)) << "seq " << seq << ": only one is trimmed";
        }
        EXPECT_EQ(variant[i][k].param, expected) << "seq " << seq;
      }
    }
  }
}

}  // namespace
}  // namespace lookbook
