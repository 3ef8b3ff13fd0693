// The prologue map (chapter id 100) as the host receives it, and its ties to the stories its
// stages name.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "lookbook/map.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::MapHost;
using testing::RecordingMapView;

LogArg id(std::int64_t value) { return LogArg{value}; }

// Codes 10 and 20 give the same object here, whether it arrives through ready or is returned by
// getMapInfo. A change made through one difficulty would therefore show in the other.
TEST(PrologueMap, OneMapRecordServesBothDifficulties) {
  MapHost host(testing::contentRoot());
  auto view = std::make_shared<RecordingMapView>();
  host.map().ready(view, id(100), id(10));
  host.map().ready(view, id(100), id(20));
  ASSERT_EQ(view->received.size(), 2u);
  EXPECT_EQ(view->received[0], view->received[1]);
  EXPECT_EQ(host.map().getMapInfo(id(100), id(10)), host.map().getMapInfo(id(100), id(20)));
  EXPECT_EQ(host.map().getMapInfo(id(100), id(10)), view->received[0]);
}

// Compares the whole map with literal tables. Points and paths are matched by index, so their
// order in the content counts as well as their values.
TEST(PrologueMap, MapRecordHoldsItsPointsAndDottedPaths) {
  MapHost host(testing::contentRoot());
  auto map = host.map().getMapInfo(id(100), id(10));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->chapterID, 100);
  EXPECT_EQ(map->file, "mapBG_tutorial.png");
  EXPECT_TRUE(map->title.starts_with("Preface: "));
  EXPECT_EQ(map->bgm, "bgm_ch_tutorial");
  EXPECT_EQ(map->open_serifs, std::nullopt);
  EXPECT_EQ(map->fixedTopNpc, std::nullopt);
  // The expected values of one event point; next lists the ids of the points linked to it.
  struct PointCase {
    std::int64_t id;
    Point pos;
    std::vector<std::int64_t> next;
  };
  // Links are written at both ends: 2001 lists 2002 and 2002 lists 2001. The four points form a
  // single chain, with one neighbour at each end and two in between.
  const std::vector<PointCase> points = {{2001, {374, 173}, {2002}},
                                         {2002, {280, 476}, {2001, 2003}},
                                         {2003, {320, 730}, {2002, 2004}},
                                         {2004, {474, 680}, {2003}}};
  // Fatal on a mismatch, because the loop below indexes the record's points by the table's size.
  ASSERT_EQ(map->eventPoints.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(map->eventPoints[i].id, points[i].id);
    EXPECT_EQ(map->eventPoints[i].pos, points[i].pos);
    EXPECT_EQ(map->eventPoints[i].nextIDs, points[i].next);
    EXPECT_EQ(map->eventPoints[i].eventfirst, std::nullopt);
  }
  // One dotted path between two points. The dots run from eid1 towards eid2: the first path starts
  // at (410, 264), below point 2001, and ends at (268, 432), just above 2002.
  struct PathCase {
    std::int64_t eid1, eid2;
    std::vector<Point> dots;
  };
  // A path is stored once per linked pair, unlike the links, so four chained points give three
  // paths.
  const std::vector<PathCase> paths = {
      {2001,
       2002,
       {{410, 264}, {417, 300}, {402, 334}, {354, 356}, {314, 378}, {282, 400}, {268, 432}}},
      {2002, 2003, {{310, 504}, {320, 530}, {322, 562}, {320, 598}}},
      {2003, 2004, {{422, 684}, {422, 668}, {440, 666}}}};
  ASSERT_EQ(map->wayPoints.size(), paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(map->wayPoints[i].eid1, paths[i].eid1);
    EXPECT_EQ(map->wayPoints[i].eid2, paths[i].eid2);
    EXPECT_EQ(map->wayPoints[i].points, paths[i].dots);
    EXPECT_EQ(map->wayPoints[i].type, 1);
  }
}

// Each stage is a sequence of three steps: a story, a battle, and a second story whose id is the
// first one with "b" added, such as "0_7" and "0_7b".
TEST(PrologueMap, StageRecordsNameTheirStoriesAndBattles) {
  // Expected values per stage: fid is the story before the battle, colour is the tag name in the
  // battle hint, and versus says whether the stage has a pvpprm block.
  struct StageCase {
    std::int64_t id;
    std::string fid;
    std::int64_t rival, look;
    std::string colour;
    bool versus;
  };
  const std::vector<StageCase> stages = {{2001, "0_7", 9, 1, "deeppink", false},
                                         {2002, "0_8", 10, 1, "royalblue", true},
                                         {2003, "0_9", 4, 2, "deeppink", true},
                                         {2004, "0_10", 4, 1, "red", true}};
  MapHost host(testing::contentRoot());
  auto map = host.map().getMapInfo(id(100), id(10));
  for (std::size_t k = 0; k < stages.size(); ++k) {
    const auto& c = stages[k];
    SCOPED_TRACE(c.id);
    auto stage = host.map().getStageInfo(id(100), id(c.id), id(10));
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->displayprm.title, map->title);
    // The subtitle number follows the position in the table and not the stage id: k = 0 gives "0-1
    // " for stage 2001. The size check below then demands some text after the number.
    std::string number = "0-" + std::to_string(k + 1) + " ";
    EXPECT_TRUE(stage->displayprm.subtitle.starts_with(number)) << stage->displayprm.subtitle;
    EXPECT_GT(stage->displayprm.subtitle.size(), number.size());
    EXPECT_EQ(stage->displayprm.stagename, std::nullopt);
    ASSERT_EQ(stage->seqs.size(), 3u);
    EXPECT_EQ(stage->seqs[0].storyInfo->fid, c.fid);
    EXPECT_EQ(stage->seqs[2].storyInfo->fid, c.fid + "b");
    // Refers into the stage record, which the local pointer keeps alive. The match results below
    // point into this hint text as well, so it has to outlive them.
    const auto& battle = *stage->seqs[1].battleInfo;
    EXPECT_EQ(battle.bgfile, "battleBG_tutorial.png");
    EXPECT_EQ(battle.rivalID, c.rival);
    EXPECT_EQ(battle.rivalType, c.look);
    std::smatch match;
    // The back-reference makes the closing tag repeat the opening colour. The inner group around
    // the full-width mark is needed because std::regex works on single chars and the mark takes
    // several bytes; without the group, the question mark would make only its last byte optional.
    ASSERT_TRUE(std::regex_match(battle.hintserif, match,
                                 std::regex("<([a-z]+)>[A-Za-z ]+</\\1>((?:！)?)")))
        << battle.hintserif;
    EXPECT_EQ(match[1].str(), c.colour);
    // The optional part sits inside the second capture, so that capture takes part in the match
    // even when it is empty. Its length, and not just its matched flag, tells whether the mark is
    // there.
    EXPECT_EQ(match[2].matched && match[2].length() > 0, c.id == 2001)
        << "only the first hint adds a full-width exclamation mark";
    // Stage 2001 is the one without the block. Where the block exists, its own hint must be free
    // of colour tags, unlike the battle hint.
    EXPECT_EQ(stage->pvpprm.has_value(), c.versus);
    if (stage->pvpprm) {
      EXPECT_EQ(stage->pvpprm->hintserif.find('<'), std::string::npos);
    }
  }
}

// The rival id identifies the character and the name belongs to the battle, so two stages can
// share id 4 and still show different names.
TEST(PrologueMap, TheStagesOfThirdAndFourthPointShareTheirRivalInTwoLooks) {
  MapHost host(testing::contentRoot());
  auto third = host.map().getStageInfo(id(100), id(2003), id(20));
  auto fourth = host.map().getStageInfo(id(100), id(2004), id(20));
  EXPECT_EQ(third->seqs[1].battleInfo->rivalID, fourth->seqs[1].battleInfo->rivalID);
  EXPECT_NE(third->seqs[1].battleInfo->rivalName, fourth->seqs[1].battleInfo->rivalName);
}

// Stage 2001 has one record for both difficulties, so the request with 10 also changes what the
// holder of the earlier result sees.
TEST(PrologueMap, StampsTheDifficultyOfTheLatestRequest) {
  MapHost host(testing::contentRoot());
  auto stage = host.map().getStageInfo(id(100), id(2003), id(20));
  EXPECT_EQ(stage->difficulty, 20);
  EXPECT_EQ(stage->seqs[0].storyInfo->fid, "0_9");
  auto hard = host.map().getStageInfo(id(100), id(2001), id(20));
  auto easy = host.map().getStageInfo(id(100), id(2001), id(10));
  EXPECT_EQ(hard, easy);
  EXPECT_EQ(hard->difficulty, 10);
  // Id 2005 follows directly after this map's last stage. It is not looked up in another chapter's
  // module; the answer is null with a nil line.
  EXPECT_EQ(host.map().getStageInfo(id(100), id(2005), id(10)), nullptr)
      << "chapter 1's first point";
  EXPECT_EQ(host.logs.back(), "MapView_getStageInfo() nil");
}

// The plates a story gives a character on its lines ("???" before it is named aside).
std::set<std::string> platesOf(const testing::PlayedStory& story, std::int64_t character) {
  std::set<std::string> plates;
  for (const auto& sequence : story.sequences) {
    for (const auto& command : sequence) {
      const auto& who = command.param.character;
      // Keeps commands numbered 1 that carry this character with a name set. Each optional is
      // tested before it is read, so incomplete commands are passed over.
      if (command.number != 1 || !who || who->id != character || !who->name) continue;
      // The placeholder occurs in ASCII and in full-width question marks, which are different
      // strings; missing either would add a false plate to the set.
      if (*who->name == "???" || *who->name == "？？？") continue;
      plates.insert(*who->name);
    }
  }
  return plates;
}

// Builds the script path from the story id: "0_7" becomes serif/serifdata_0_7.json under the
// content root. The tests below use it to pass over stories that the content lacks.
bool storyPresent(const std::string& fid) {
  return std::filesystem::exists(testing::contentRoot() / "serif" / ("serifdata_" + fid + ".json"));
}

// Ties two separately written contents together: the rival name in the map module, and the name
// shown on that character's lines in the stories before and after the battle.
TEST(PrologueMap, EachRivalNameIsThePlateItsStoriesGiveTheRival) {
  MapHost host(testing::contentRoot());
  int checked = 0;
  for (std::int64_t stageId = 2001; stageId <= 2004; ++stageId) {
    auto stage = host.map().getStageInfo(id(100), id(stageId), id(10));
    ASSERT_TRUE(stage);
    const auto& battle = *stage->seqs[1].battleInfo;
    for (const auto& step : {stage->seqs[0], stage->seqs[2]}) {
      const std::string& fid = step.storyInfo->fid;
      if (!storyPresent(fid)) continue;
      SCOPED_TRACE("stage " + std::to_string(stageId) + ", story " + fid);
      auto plates = platesOf(testing::playStory(testing::contentRoot(), fid), battle.rivalID);
      // Comparing whole sets demands exactly one plate. A story that uses a second name fails, and
      // so does one that never names the rival, since its set is empty.
      EXPECT_EQ(plates, std::set<std::string>{battle.rivalName});
      ++checked;
    }
  }
  // With some stories present, the test judges those alone. With none it reports a skip, so that a
  // run without any comparison does not count as a pass.
  if (checked == 0) GTEST_SKIP() << "the content holds none of the prologue stage stories";
}

// The theme is the text between the colour tags of the hint. At least one line of the story before
// the battle must contain it, spelled the same way including upper and lower case.
TEST(PrologueMap, EachHintNamesTheThemeItsStoryAsksFor) {
  MapHost host(testing::contentRoot());
  int checked = 0;
  for (std::int64_t stageId = 2001; stageId <= 2004; ++stageId) {
    auto stage = host.map().getStageInfo(id(100), id(stageId), id(10));
    const std::string& fid = stage->seqs[0].storyInfo->fid;
    if (!storyPresent(fid)) continue;
    SCOPED_TRACE(fid);
    std::smatch match;
    const auto& hint = stage->seqs[1].battleInfo->hintserif;
    // A search is enough here, as the form of the whole hint is checked elsewhere; a mark after
    // the closing tag is simply left out of the second capture.
    ASSERT_TRUE(std::regex_search(hint, match, std::regex("<([a-z]+)>([^<]+)</\\1>")));
    std::string theme = match[2].str();
    bool named = false;
    for (const auto& sequence : testing::playStory(testing::contentRoot(), fid).sequences) {
      for (const auto& command : sequence) {
        const auto& data = command.param.data;
        // Once a line has matched, named stays true and the remaining text is not searched. The
        // checks on data and text guard commands that carry neither.
        named = named || (command.number == 1 && data && data->text &&
                          data->text->find(theme) != std::string::npos);
      }
    }
    EXPECT_TRUE(named) << "no line of " << fid << " names the theme \"" << theme << "\"";
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "the content holds none of the prologue stage stories";
}

}  // namespace
}  // namespace lookbook
