// Chapter 5, episodes 8 to 10 and the special episodes: what these stories hold beyond the
// figures table: the missing story before the second special episode, the voice clips of Valerie
// and Noa across the special episodes, the sound lines and marks, the records that carry less (or
// more) than their neighbours, and the openings. Who stands where, the window and the width of a
// text line are rows of story_staging_test.cpp; the titles, rivals and themes the chapter map fixes
// are rows of chapter5_episodes_1_to_7_test.cpp.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lookbook/errors.hpp"
#include "lookbook/story.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;
using Where = std::set<std::pair<std::string, std::int64_t>>;

const std::vector<std::string> kMainStories = {"5_8", "5_8b", "5_9", "5_9b", "5_10", "5_10b"};
// The special episodes' stories in the order the chapter plays them.
const std::vector<std::string> kSpecialStories = {"5_1sp", "5_1bsp", "5_2bsp", "5_3sp", "5_3bsp"};

std::vector<std::string> allStories() {
  auto all = kMainStories;
  all.insert(all.end(), kSpecialStories.begin(), kSpecialStories.end());
  return all;
}

using testing::linesOf;

TEST(Chapter5Episodes8To10AndSpecials, TheSecondSpecialEpisodeHasNoStoryBeforeItsBattle) {
  testing::RecordingLayer host(testing::contentRoot());
  auto view = std::make_shared<testing::RecordingView>(std::vector<std::string>{"5_2sp"});
  try {
    host.layer.story().enter(view);
    ADD_FAILURE() << "5_2sp loaded";
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), "serif.serifdata_5_2sp");
  }
  EXPECT_EQ(view->finished, 0);
  EXPECT_FALSE(testing::playedShipped("5_2bsp").events.empty());
}

// Only Valerie (1) and Noa (2) are voiced, only in the special episodes, each line with a clip
// of its own speaker's series; the serials rise across the episode's stories in order of play.
TEST(Chapter5Episodes8To10AndSpecials, OnlyValerieAndNoaAreVoicedAndTheirSerialsRise) {
  const Where unvoiced = {{"5_1sp", 7}, {"5_1sp", 8}, {"5_1sp", 15}, {"5_1sp", 44}, {"5_3sp", 19}};
  for (const auto& story : kMainStories)
    for (const auto& line : linesOf(story))
      EXPECT_FALSE(line.param().data->file) << story << " seq " << line.seq;
  std::map<std::int64_t, int> last;  // speaker -> last serial heard
  Where silent;
  for (const auto& story : kSpecialStories) {
    for (const auto& line : linesOf(story)) {
      SCOPED_TRACE(story + " seq " + std::to_string(line.seq));
      const auto& who = line.param().character;
      const auto& file = line.param().data->file;
      const bool voiced = who && (who->id == 1 || who->id == 2);
      if (!voiced) {
        EXPECT_FALSE(file);
        continue;
      }
      if (!file) {
        silent.insert({story, line.seq});
        continue;
      }
      const auto prefix = std::to_string(*who->id) + "_";
      ASSERT_TRUE(file->starts_with(prefix)) << *file;
      int serial = std::stoi(file->substr(prefix.size()));
      EXPECT_GT(serial, last[*who->id]) << *file;
      last[*who->id] = serial;
    }
  }
  EXPECT_EQ(silent, unvoiced);
}

// Sound lines open with two bars (U+2015); `${username}` and the "/m" mark stand exactly where
// these stories put them. (That every line carries `afterclose` is a row of
// story_staging_test.cpp.)
TEST(Chapter5Episodes8To10AndSpecials, SoundLinesMarksAndNamesStandWhereWritten) {
  const std::string bar = "\u2015";
  const Where sound = {{"5_8b", 11}, {"5_10b", 18}, {"5_1sp", 21}};
  const Where username = {{"5_8", 9}, {"5_8b", 9}, {"5_8b", 18},
                          {"5_9", 7}, {"5_9", 21}, {"5_1sp", 26}};
  const Where slashM = {{"5_9", 5}};
  Where opensWithBars, named, marked;
  for (const auto& story : allStories()) {
    for (const auto& line : linesOf(story)) {
      SCOPED_TRACE(story + " seq " + std::to_string(line.seq));
      auto text = line.text();
      if (text.starts_with(bar + bar)) {
        opensWithBars.insert({story, line.seq});
        EXPECT_FALSE(text.starts_with(bar + bar + bar)) << text;
      }
      EXPECT_FALSE(text.starts_with("\u2014")) << text;
      if (text.find("${username}") != std::string::npos) named.insert({story, line.seq});
      if (text.find("/m\n") != std::string::npos) marked.insert({story, line.seq});
    }
  }
  EXPECT_EQ(opensWithBars, sound);
  EXPECT_EQ(named, username);
  EXPECT_EQ(marked, slashM);
}

// The records that carry less, or more, than their neighbours, exactly as the host receives
// them (line texts aside: only their keys are compared).
TEST(Chapter5Episodes8To10AndSpecials, OddRecordsReachTheHostAsWritten) {
  auto who = [](std::int64_t id, std::optional<std::int64_t> pos = std::nullopt) {
    StoryCharacterParam c;
    c.id = id;
    c.pos = pos;
    return c;
  };
  auto data = [](std::optional<std::string> file, std::optional<bool> afterclose) {
    return StoryDataParam{std::nullopt, std::move(file), afterclose};
  };
  auto anim = [](std::int64_t type) {
    StoryAnimationParam a;
    a.type = type;
    return a;
  };
  auto param = [](std::optional<StoryDataParam> d, std::optional<StoryCharacterParam> c,
                  std::optional<StoryAnimationParam> a = std::nullopt) {
    StoryCommandParam p;
    p.data = std::move(d);
    p.character = std::move(c);
    p.animation = std::move(a);
    return p;
  };
  auto offStage = who(99);
  offStage.name = "???";
  auto avatarInPlace = who(-999, 1);
  avatarInPlace.namepos = 1;
  avatarInPlace.emotion = 3;
  auto avatarWithoutPlateSide = who(-999, 1);
  avatarWithoutPlateSide.emotion = 6;
  avatarWithoutPlateSide.balloon = 10;
  auto noaLeft = who(2, 1);
  noaLeft.type = 11;
  noaLeft.namepos = 1;
  auto valerieRight = who(1, 2);
  valerieRight.type = 11;
  valerieRight.namepos = 2;
  auto valerieFrowning = who(1, 2);
  valerieFrowning.type = 11;
  valerieFrowning.emotion = 16;
  struct Case {
    std::string story;
    std::int64_t seq;
    std::size_t index;
    const char* command;
    StoryCommandParam param;
  };
  const std::vector<Case> cases = {
      {"5_8", 13, 0, "VIEWANIMATION", param(data("bg_chp005_001_01.png", {}), {}, anim(3))},
      {"5_8", 14, 0, "VIEWSETBG", param(data("bg_chp005_002_01.png", {}), {})},
      {"5_8", 7, 0, "PLAYSERIF", param(data({}, true), who(99))},
      {"5_8b", 11, 0, "SOUND_SE", param(data("s_as_108614", {}), {})},
      {"5_8b", 11, 1, "PLAYSERIF", param(data({}, true), {})},
      {"5_9", 14, 0, "PLAYSERIF", param(data({}, true), offStage)},
      {"5_9b", 1, 0, "VIEWSETBG", param(data("bg_chp005_001_01.png", {}), {})},
      {"5_9b", 9, 0, "CHARACTER_SET", param({}, avatarInPlace)},
      {"5_10", 9, 0, "CHARACTER_UNSET", param({}, who(1))},
      {"5_10", 24, 0, "CHARACTER_UNSET", param(data({}, true), who(1, 1))},
      {"5_10b", 16, 2, "VIEWANIMATION", param(data("bg_regular_007_01.png", {}), {}, anim(3))},
      {"5_10b", 18, 0, "SOUND_BGM", param(data("bgm_start", {}), {})},
      {"5_10b", 18, 1, "PLAYSERIF", param(data({}, true), {})},
      {"5_1sp", 21, 0, "PLAYSERIF", param(data({}, true), who(99))},
      {"5_1sp", 24, 0, "CHARACTER_SET", param({}, noaLeft)},
      {"5_1sp", 24, 1, "CHARACTER_SET", param({}, valerieRight)},
      {"5_1sp", 29, 0, "PLAYSERIF", param(data({}, true), avatarWithoutPlateSide)},
      {"5_3bsp", 2, 1, "CHARACTER_SET", param({}, valerieFrowning, anim(2))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story + " seq " + std::to_string(c.seq));
    const auto& command = testing::playedShipped(c.story).sequences.at(c.seq - 1).at(c.index);
    EXPECT_EQ(command.number, commandId(c.command));
    auto received = command.param;
    if (c.command == std::string("PLAYSERIF") && received.data) {
      EXPECT_TRUE(received.data->text);
      received.data->text.reset();
    }
    EXPECT_TRUE(received == c.param);
  }
}

// The grandmother (37) always comes in her one look. (Who stands where in these stories is a
// row of story_staging_test.cpp.)
TEST(Chapter5Episodes8To10AndSpecials, TheGrandmotherKeepsHerOneLook) {
  for (const auto& story : allStories()) {
    for (const auto& sent : testing::commandsOf(story)) {
      const auto& who = sent.param().character;
      if (who && who->id == 37) {
        EXPECT_EQ(who->type, 999) << story << " seq " << sent.seq;
      }
    }
  }
}

// Sequence 1 sets the scene, in one of four orders; the opening background carries `type` 0 in
// the main episodes but 5_9b, and no character group in 5_9b and the special episodes.
TEST(Chapter5Episodes8To10AndSpecials, OpeningSequencesSetTheSceneInTheirOwnOrder) {
  using Order = std::vector<const char*>;
  const Order fadeFirst = {"VIEWSETBG", "VIEWANIMATION", "SOUND_BGM", "VIEWSETMAINTITLE",
                           "VIEWSETTITLE"};
  const Order musicFirst = {"VIEWSETBG", "SOUND_BGM", "VIEWANIMATION", "VIEWSETMAINTITLE",
                            "VIEWSETTITLE"};
  const Order musicLast = {"VIEWSETBG", "VIEWANIMATION", "VIEWSETMAINTITLE", "VIEWSETTITLE",
                           "SOUND_BGM"};
  struct Case {
    std::string story;
    const Order* order;
    bool typeZero;
  };
  const std::vector<Case> cases = {
      {"5_8", &fadeFirst, true},    {"5_8b", &fadeFirst, true},    {"5_9", &musicFirst, true},
      {"5_9b", &musicFirst, false}, {"5_10", &musicFirst, true},   {"5_10b", &musicFirst, true},
      {"5_1sp", &fadeFirst, false}, {"5_1bsp", &musicLast, false}, {"5_2bsp", &musicLast, false},
      {"5_3sp", &musicLast, false}, {"5_3bsp", &musicLast, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story);
    const auto& first = testing::playedShipped(c.story).sequences.at(0);
    ASSERT_EQ(first.size(), c.order->size());
    for (std::size_t i = 0; i < first.size(); ++i)
      EXPECT_EQ(first[i].number, commandId((*c.order)[i]));
    if (c.typeZero) {
      StoryCharacterParam typeZero;
      typeZero.type = 0;
      EXPECT_EQ(first[0].param.character, typeZero);
    } else {
      EXPECT_FALSE(first[0].param.character);
    }
  }
}

}  // namespace
}  // namespace lookbook
