// Chapter 5, episodes 1 to 7 (Glimmerton's backlot): what these stories hold beyond the figures
// table: the missing story of episode 6, the titles and rivals the chapter map fixes, the sound
// lines and their marks, the keys that only some records carry, and the openings. The stage the
// lines come from, the window and the width of a text line are rows of story_staging_test.cpp.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lookbook/errors.hpp"
#include "lookbook/map.hpp"
#include "lookbook/story.hpp"
#include "support/map_host.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;

const std::vector<std::string> kStories = {"5_1",  "5_1b", "5_2",  "5_2b", "5_3", "5_3b", "5_4",
                                           "5_4b", "5_5",  "5_5b", "5_6b", "5_7", "5_7b"};

using testing::linesOf;

TEST(Chapter5Episodes1To7, EpisodeSixHasNoStoryBeforeItsBattle) {
  testing::RecordingLayer host(testing::contentRoot());
  auto view = std::make_shared<testing::RecordingView>(std::vector<std::string>{"5_6"});
  try {
    host.layer.story().enter(view);
    ADD_FAILURE() << "5_6 loaded";
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_5_6");
  }
  EXPECT_FALSE(testing::playedShipped("5_6b").events.empty());
}

// The map fixes each stage's episode title, rival and theme; the stories show them. All the
// chapter's stages, the special episodes' too.
TEST(Chapter5Stories, TitlesRivalsAndThemesAgreeWithTheChapterMap) {
  struct Case {
    std::int64_t stage;
    std::string before, after;  // "" where the episode has no such story
    bool titleIsSubtitle;       // else the stories' title begins with the subtitle's number
    std::int64_t plateOf;       // the rival's character id where the rival speaks; 0 if not
    bool unnamedFirst;          // the rival may speak under the "???" plate before it is named
  };
  const std::vector<Case> cases = {
      {2057, "5_1", "5_1b", true, 4, true},      {2058, "5_2", "5_2b", false, 33, true},
      {2059, "5_3", "5_3b", true, 2, true},      {2060, "5_4", "5_4b", true, 3, true},
      {2061, "5_5", "5_5b", true, 0, true},      {2062, "", "5_6b", true, 1, true},
      {2063, "5_7", "5_7b", true, 0, true},      {2064, "5_8", "5_8b", true, 8, false},
      {2065, "5_9", "5_9b", true, 0, false},     {2066, "5_10", "5_10b", true, 2, false},
      {2067, "5_1sp", "5_1bsp", true, 1, false}, {2068, "", "5_2bsp", true, 2, false},
      {2069, "5_3sp", "5_3bsp", true, 1, false},
  };
  testing::MapHost host(testing::contentRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    auto stage = host.map().getStageInfo(LogArg{std::int64_t{105}}, LogArg{c.stage},
                                         LogArg{std::int64_t{10}});
    ASSERT_TRUE(stage);
    const auto& subtitle = stage->displayprm.subtitle;
    const auto& battle = *stage->seqs.at(1).battleInfo;
    std::string title;
    for (const auto& story : {c.before, c.after}) {
      if (story.empty()) continue;
      SCOPED_TRACE(story);
      auto titles = testing::commandsOf(story, "VIEWSETTITLE");
      auto mains = testing::commandsOf(story, "VIEWSETMAINTITLE");
      ASSERT_EQ(titles.size(), 1u);
      ASSERT_EQ(mains.size(), 1u);
      EXPECT_EQ(*mains[0].param().data->text, "Chapter 5 - Glimmerton");
      const auto& text = *titles[0].param().data->text;
      if (title.empty()) title = text;
      EXPECT_EQ(text, title) << "both stories of an episode show one title";
      if (c.titleIsSubtitle) {
        EXPECT_EQ(text, subtitle);
      } else {
        EXPECT_NE(text, subtitle);
        EXPECT_EQ(text.substr(0, 4), subtitle.substr(0, 4));
      }
      for (const auto& line : linesOf(story)) {
        const auto& who = line.param().character;
        if (c.plateOf && who && who->id == c.plateOf && who->name &&
            !(c.unnamedFirst && *who->name == "???")) {
          EXPECT_EQ(*who->name, battle.rivalName) << "seq " << line.seq;
        }
      }
    }
    if (c.before.empty()) continue;
    auto lines = linesOf(c.before);
    const std::string theme = "\"" + testing::withoutTags(battle.hintserif) + "\"";
    bool named = false;
    for (std::size_t i = lines.size() - 3; i < lines.size(); ++i)
      named = named || lines[i].text().find(theme) != std::string::npos;
    EXPECT_TRUE(named) << c.before << " ends on the ask for " << theme;
  }
}

// A sound line opens with two bars (U+2015), 5_1b's with three dashes (U+2014); no other line
// opens with either mark.
TEST(Chapter5Episodes1To7, SoundLinesOpenWithTheirMarks) {
  const std::string bars = "\u2015\u2015";
  const std::string dashes = "\u2014\u2014\u2014";
  struct Case {
    std::string story;
    std::int64_t seq;
    std::string mark;
  };
  const std::vector<Case> cases = {{"5_1", 10, bars}, {"5_1", 13, bars}, {"5_1b", 7, dashes},
                                   {"5_2", 6, bars},  {"5_4", 8, bars},  {"5_4", 20, bars}};
  std::map<std::pair<std::string, std::int64_t>, std::string> expected;
  for (const auto& c : cases) expected[{c.story, c.seq}] = c.mark;
  for (const auto& story : kStories) {
    for (const auto& line : linesOf(story)) {
      SCOPED_TRACE(story + " seq " + std::to_string(line.seq));
      auto text = line.text();
      auto found = expected.find({story, line.seq});
      if (found == expected.end()) {
        EXPECT_FALSE(text.starts_with("\u2015") || text.starts_with("\u2014")) << text;
        continue;
      }
      EXPECT_TRUE(text.starts_with(found->second)) << text;
      EXPECT_FALSE(text.starts_with(found->second + (found->second == bars ? "\u2015" : "\u2014")));
    }
  }
}

// The records that carry less than their neighbours, exactly as the host receives them.
TEST(Chapter5Episodes1To7, SparseRecordsReachTheHostAsWritten) {
  auto character = [](std::int64_t id) {
    StoryCharacterParam c;
    c.id = id;
    return c;
  };
  auto sound = [&](const std::string& text, bool withCharacter) {
    StoryCommandParam p;
    p.data = StoryDataParam{text, std::nullopt, std::nullopt};
    if (withCharacter) p.character = character(99);
    return p;
  };
  StoryCommandParam unsetById;
  unsetById.character = character(33);
  StoryCommandParam timedUnset;
  timedUnset.character = character(-999);
  timedUnset.character->pos = 1;
  timedUnset.animation = StoryAnimationParam{};
  timedUnset.animation->time = 1.0;
  struct Case {
    std::string story;
    std::int64_t seq;
    std::size_t index;
    StoryCommandParam param;
  };
  const std::vector<Case> cases = {
      {"5_2", 6, 0, sound("\u2015\u2015Bang! A door flies open down the hall.", true)},
      {"5_4", 20, 0, sound("\u2015\u2015Crash! Silver glitter bursts everywhere.", false)},
      {"5_2", 28, 0, unsetById},
      {"5_4", 23, 0, timedUnset},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " seq " + std::to_string(c.seq));
    EXPECT_TRUE(testing::sequenceOf(c.story, c.seq).at(c.index).param == c.param);
  }
}

// Which texts hold the player's name or a slash mark. (The lines that leave `afterclose` out
// are rows of story_staging_test.cpp.)
TEST(Chapter5Episodes1To7, OnlyTheListedLinesHoldMarks) {
  using Where = std::set<std::pair<std::string, std::int64_t>>;
  const Where username = {{"5_1", 3}, {"5_1", 27}, {"5_4", 13}, {"5_4", 18}};
  const Where slashBeforeBreak = {{"5_1b", 6}, {"5_4", 14}};
  const Where slashAfterBreak = {{"5_4", 16}};
  Where named, before, after;
  for (const auto& story : kStories) {
    for (const auto& line : linesOf(story)) {
      auto text = line.text();
      if (text.find("${username}") != std::string::npos) named.insert({story, line.seq});
      if (text.find("/b\n") != std::string::npos) before.insert({story, line.seq});
      if (text.find("\n/") != std::string::npos) after.insert({story, line.seq});
    }
  }
  EXPECT_EQ(named, username);
  EXPECT_EQ(before, slashBeforeBreak);
  EXPECT_EQ(after, slashAfterBreak);
}

// Plates: a placeholder of question marks until the speaker is named, then one plate.
TEST(Chapter5Episodes1To7, SpeakersTurnFromPlaceholderToTheirOwnPlate) {
  struct Case {
    std::string story;
    std::int64_t speaker;
    std::set<std::int64_t> placeholderSeqs;
    std::string plate;  // on every other line that carries a plate
  };
  const std::vector<Case> cases = {
      {"5_1", 4, {20, 22}, "Vivienne"}, {"5_1", 99, {11}, ""},     {"5_1b", 4, {}, "Vivienne"},
      {"5_3", 2, {13}, "Bonbon"},       {"5_3b", 2, {}, "Bonbon"}, {"5_4", 99, {8, 10}, ""},
      {"5_7", 36, {7}, "Dot"},          {"5_7b", 36, {}, "Dot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " speaker " + std::to_string(c.speaker));
    for (const auto& line : linesOf(c.story)) {
      const auto& who = line.param().character;
      if (!who || who->id != c.speaker || !who->name) continue;
      EXPECT_EQ(*who->name, c.placeholderSeqs.contains(line.seq) ? "???" : c.plate)
          << "seq " << line.seq;
    }
  }
}

// 5_5b is played without the avatar. (Who stands where in these stories is a row of
// story_staging_test.cpp.)
TEST(Chapter5Episodes1To7, TheAvatarSitsOutFiveFiveB) {
  for (const auto& sent : testing::commandsOf("5_5b")) {
    if (sent.param().character) {
      EXPECT_NE(sent.param().character->id, -999) << "seq " << sent.seq;
    }
  }
}

// Sequence 1 sets the scene; 5_5b and 5_6b start the music before the view fades in.
TEST(Chapter5Episodes1To7, OpeningSequencesSetTheSceneInTheirOwnOrder) {
  const std::vector<const char*> fadeFirst = {"VIEWSETBG", "VIEWANIMATION", "SOUND_BGM",
                                              "VIEWSETMAINTITLE", "VIEWSETTITLE"};
  const std::vector<const char*> musicFirst = {"VIEWSETBG", "SOUND_BGM", "VIEWANIMATION",
                                               "VIEWSETMAINTITLE", "VIEWSETTITLE"};
  for (const auto& story : kStories) {
    SCOPED_TRACE(story);
    const auto& first = testing::playedShipped(story).sequences.at(0);
    const auto& order = story == "5_5b" || story == "5_6b" ? musicFirst : fadeFirst;
    ASSERT_EQ(first.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(first[i].number, commandId(order[i]));
    StoryCharacterParam typeZero;
    typeZero.type = 0;
    EXPECT_EQ(first[0].param.character, typeZero) << "the background carries type 0 alone";
  }
}

}  // namespace
}  // namespace lookbook
