// The chapter 1 map (Lacewood, chapter id 101) and the chapter 2 map (Sequin Bay, chapter id
// 102) as the host receives them: the shape of each record, where the two difficulties part,
// chapter 1's event branches, and the labels and story ids of every stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "lookbook/map.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::MapHost;

// Asks a host for the maps and stages of chapters 1 and 2 and compares the answers with literal
// ids, titles and counts. Each test builds its own MapHost, so the difficulty that a request
// stamps on a stage does not carry over through a shared host. Ids follow from an offset plus a
// point number, and the order of points and paths in a record is fixed: main line, special branch,
// then chapter 1's event branches. The expected stage labels are computed by small helpers from
// chapter, event and point numbers, and one shared routine compares them with the stage received.
LogArg id(std::int64_t value) { return LogArg{value}; }

// These are the raw numbers passed to the host and expected back in its records. They are not
// looked up in the vocabulary by name, so a renumbering there does not carry over to these tests.
constexpr std::int64_t kEasy = 10;
constexpr std::int64_t kHard = 20;
constexpr std::int64_t kNormal = 1;
constexpr std::int64_t kSpecial = 2;
constexpr std::int64_t kEvent = 3;

// What sets the two chapter maps apart: offsets, the title their stages carry and the dots of
// the special branch.
struct Chapter {
  // Point k of a record has the id offset + k. The ranges adjoin: chapter 1's EASY points 1 to 13
  // are 2005 to 2017 and chapter 2's begin at 2018, while the HARD points are 2070 to 2079 and
  // 2080 to 2089. An offset that is off by one therefore runs into the neighbouring chapter.
  std::int64_t chapterId;
  std::int64_t number;  // the chapter number in story ids, subtitles and chapterID
  std::int64_t easyOffset, hardOffset;
  std::string stageTitle;                 // the EASY map title
  std::vector<std::int64_t> specialDots;  // dots of the three special paths, from point 8 on
};

const std::vector<Chapter>& chapters() {
  static const std::vector<Chapter> all = {
      {101, 1, 2004, 2069, "Ch. 1 Lacewood", {3, 2, 3}},
      {102, 2, 2017, 2079, "Ch. 2 Sequin Bay", {2, 3, 3}},
  };
  return all;
}

std::string numbered(const std::string& prefix, std::int64_t n) {
  return prefix + std::to_string(n);
}

TEST(ChapterMaps1And2, EachRecordHasItsImageMusicTitleAndCounts) {
  struct Case {
    std::int64_t chapterId, difficulty;
    std::string title, bgm;
    std::size_t points, paths;
  };
  // The 28 points of chapter 1 on EASY are 10 main, 3 special and 15 event points. Each record has
  // one path fewer than points, since its branches never close a loop. Titles are matched exactly,
  // and chapter 2's differ between the difficulties in the space after "Ch.".
  const std::vector<Case> cases = {{101, kEasy, "Ch. 1 Lacewood", "bgm_start", 28, 27},
                                   {101, kHard, "Ch. 1 Lacewood", "bgm_start", 10, 9},
                                   {102, kEasy, "Ch. 2 Sequin Bay", "bgm_ch_2", 13, 12},
                                   {102, kHard, "Ch.2 Sequin Bay", "bgm_ch_2", 10, 9}};
  MapHost host(testing::contentRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chapterId) + " / " + std::to_string(c.difficulty));
    auto map = host.map().getMapInfo(id(c.chapterId), id(c.difficulty));
    ASSERT_TRUE(map);
    const std::int64_t number = c.chapterId - 100;
    EXPECT_EQ(map->chapterID, number) << "the chapter number, not the chapter id";
    // The two zeros are written out, which gives three digits only because both chapter numbers
    // have one digit.
    EXPECT_EQ(map->file, "mapBG_chap00" + std::to_string(number) + ".png");
    EXPECT_EQ(map->title, c.title);
    EXPECT_EQ(map->bgm, c.bgm);
    EXPECT_EQ(map->open_serifs, std::nullopt);
    EXPECT_EQ(map->fixedTopNpc, std::nullopt);
    EXPECT_EQ(map->eventPoints.size(), c.points);
    EXPECT_EQ(map->wayPoints.size(), c.paths);
  }
  EXPECT_NE(host.map().getMapInfo(id(101), id(kEasy)), host.map().getMapInfo(id(101), id(kHard)))
      << "a chapter map writes two records";
}

TEST(ChapterMaps1And2, HardPointsStandAtTheirEasyPlacesSaveChapterOnesFourAndFive) {
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    SCOPED_TRACE(chapter.chapterId);
    auto easy = host.map().getMapInfo(id(chapter.chapterId), id(kEasy));
    auto hard = host.map().getMapInfo(id(chapter.chapterId), id(kHard));
    ASSERT_TRUE(easy && hard);
    ASSERT_EQ(hard->eventPoints.size(), 10u);
    for (std::int64_t k = 1; k <= 10; ++k) {
      SCOPED_TRACE(numbered("point ", k));
      const auto& e = easy->eventPoints[k - 1];
      const auto& h = hard->eventPoints[k - 1];
      EXPECT_EQ(e.id, chapter.easyOffset + k);
      EXPECT_EQ(h.id, chapter.hardOffset + k);
      // Starts from the twin's whole position and replaces x alone, so y must still match. For
      // point 4 the index is 4, which is point 5; for point 5 it is 3, which is point 4.
      Point expected = e.pos;
      if (chapter.chapterId == 101 && (k == 4 || k == 5)) {
        expected.x = easy->eventPoints[k == 4 ? 4 : 3].pos.x;  // 4 and 5 trade their x values
      }
      EXPECT_EQ(h.pos, expected);
      // The list is compared whole, so a branch link on a HARD point would fail. In chapter 1,
      // point 1 must list 2071 alone, and point 2 must list 2070 and then 2072.
      std::vector<std::int64_t> next;
      if (k > 1) next.push_back(chapter.hardOffset + k - 1);
      if (k < 10) next.push_back(chapter.hardOffset + k + 1);
      EXPECT_EQ(h.nextIDs, next);
      EXPECT_EQ(h.eventfirst, std::nullopt);
    }
  }
}

TEST(ChapterMaps1And2, PathsRunInTableOrderWithTheirTypesAndDots) {
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    SCOPED_TRACE(chapter.chapterId);
    auto easy = host.map().getMapInfo(id(chapter.chapterId), id(kEasy));
    auto hard = host.map().getMapInfo(id(chapter.chapterId), id(kHard));
    ASSERT_TRUE(easy && hard);
    // The main paths take indexes 0 to 8 and the special ones 9 to 11, so twelve entries must
    // exist before the loops index them. Chapter 1 has event paths after these, hence a minimum
    // and not an exact count.
    ASSERT_GE(easy->wayPoints.size(), 12u);
    const std::int64_t e = chapter.easyOffset, h = chapter.hardOffset;
    for (std::int64_t k = 1; k <= 9; ++k) {
      SCOPED_TRACE(numbered("main path ", k));
      const auto& path = easy->wayPoints[k - 1];
      EXPECT_EQ(path.eid1, e + k);
      EXPECT_EQ(path.eid2, e + k + 1);
      EXPECT_EQ(path.type, kNormal);
      EXPECT_EQ(path.points.size(), 3u);
      const auto& twin = hard->wayPoints[k - 1];
      EXPECT_EQ(twin.eid1, h + k);
      EXPECT_EQ(twin.eid2, h + k + 1);
      EXPECT_EQ(twin.type, kNormal);
      EXPECT_EQ(twin.points, path.points) << "HARD repeats the EASY dots";
    }
    // The branch leaves the main line at point 8 in both chapters. In chapter 1 the pairs are 2012
    // to 2015, 2015 to 2016 and 2016 to 2017.
    const std::vector<std::pair<std::int64_t, std::int64_t>> special = {
        {e + 8, e + 11}, {e + 11, e + 12}, {e + 12, e + 13}};
    for (std::size_t j = 0; j < special.size(); ++j) {
      SCOPED_TRACE(numbered("special path ", static_cast<std::int64_t>(j + 1)));
      const auto& path = easy->wayPoints[9 + j];
      EXPECT_EQ(path.eid1, special[j].first);
      EXPECT_EQ(path.eid2, special[j].second);
      EXPECT_EQ(path.type, kSpecial);
      EXPECT_EQ(static_cast<std::int64_t>(path.points.size()), chapter.specialDots[j]);
    }
  }
}

TEST(ChapterMaps1And2, DotsLeadFromTheFirstEndTowardsTheOther) {
  // Squared distances sort in the same order as the distances themselves, so no root is needed and
  // whole-number coordinates are compared without rounding.
  auto distance2 = [](const Point& a, const Point& b) {
    auto dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  };
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    for (std::int64_t difficulty : {kEasy, kHard}) {
      auto map = host.map().getMapInfo(id(chapter.chapterId), id(difficulty));
      ASSERT_TRUE(map);
      std::map<std::int64_t, Point> at;
      for (const auto& point : map->eventPoints) at[point.id] = point.pos;
      for (const auto& path : map->wayPoints) {
        SCOPED_TRACE(std::to_string(path.eid1) + "-" + std::to_string(path.eid2));
        // Looking an end up with at throws when a path names an id that is not a point of the same
        // record, which fails the test instead of measuring from a default position.
        const Point from = at.at(path.eid1), to = at.at(path.eid2);
        const auto length = distance2(from, to);
        // Starting from zero with a strict comparison means that the first dot may not lie on eid1
        // itself, and that a repeated dot fails.
        std::int64_t last = 0;
        for (const auto& dot : path.points) {
          EXPECT_GT(distance2(from, dot), last) << "dots run away from eid1";
          EXPECT_LT(distance2(from, dot), length) << "a dot beyond the far end";
          // The first two checks cannot tell a dot behind the start. With ends at x 0 and 10 on
          // one level, a dot at -3 is 9 from the start in squared terms, within 100, but 169 from
          // the far end, so only this check rejects it.
          EXPECT_LT(distance2(to, dot), length) << "a dot behind the near end";
          last = distance2(from, dot);
        }
      }
    }
  }
}

TEST(ChapterOneMap, ThreeEventBranchesHangOffPointThreeOnTheSamePlaces) {
  const std::vector<std::int64_t> heads = {2120, 2125, 2130};
  MapHost host(testing::contentRoot());
  auto easy = host.map().getMapInfo(id(101), id(kEasy));
  ASSERT_TRUE(easy);
  ASSERT_EQ(easy->eventPoints.size(), 28u);
  ASSERT_EQ(easy->wayPoints.size(), 27u);
  // The link is one-sided for two branches: point 3 lists only 2120, yet the heads 2125 and 2130
  // each list 2007 as their previous point. Adding those heads to point 3 for symmetry would fail
  // here.
  EXPECT_EQ(easy->eventPoints[2].id, 2007);
  EXPECT_EQ(easy->eventPoints[2].nextIDs, (std::vector<std::int64_t>{2006, 2008, 2120}))
      << "point 3 lists the first branch head alone";
  // Entry i counts the dots on the path that leads into point i of a branch, so the first entry
  // belongs to the path from main point 3 to the head.
  const std::vector<std::int64_t> branchDots = {3, 3, 3, 2, 3};
  for (std::size_t b = 0; b < heads.size(); ++b) {
    SCOPED_TRACE(numbered("branch ", static_cast<std::int64_t>(b + 1)));
    for (std::int64_t i = 0; i < 5; ++i) {
      // Thirteen main and special points come before the branches, and twelve paths do. For the
      // last point of the third branch, b is 2 and i is 4, which gives point index 27 and path
      // index 26, the last entry of each list.
      const auto& point = easy->eventPoints[13 + b * 5 + i];
      const auto& first = easy->eventPoints[13 + i];
      EXPECT_EQ(point.id, heads[b] + i);
      EXPECT_EQ(point.pos, first.pos) << "the branches share their places";
      std::vector<std::int64_t> next = {i == 0 ? 2007 : heads[b] + i - 1};
      if (i < 4) next.push_back(heads[b] + i + 1);
      EXPECT_EQ(point.nextIDs, next);
      // Only the head of a branch carries the flag. On the other four points it must be absent,
      // and a stored false would fail.
      EXPECT_EQ(point.eventfirst, i == 0 ? std::optional<bool>(true) : std::nullopt);
      const auto& path = easy->wayPoints[12 + b * 5 + i];
      EXPECT_EQ(path.eid1, i == 0 ? 2007 : heads[b] + i - 1);
      EXPECT_EQ(path.eid2, heads[b] + i);
      EXPECT_EQ(path.type, kEvent);
      EXPECT_EQ(static_cast<std::int64_t>(path.points.size()), branchDots[i]);
      EXPECT_EQ(path.points, easy->wayPoints[12 + i].points) << "and their dots";
    }
  }
}

// The labels and stories of point n of a chapter map: main points 1 to 10, special points 11
// to 13, and on chapter 1 the five points of each event branch (events 1 to 3).
struct Labels {
  std::string subtitleStart, stagename, before, after;
};

// Point 4 of chapter 2 gives "2-4 ", "Ch. 2 Ep. 4", "2_4" and "2_4b". Point 12 becomes special
// point 2 and gives "2-SP2 ", "Ch. 2 SP 2", "2_2sp" and "2_2bsp"; note that the b of the story
// after the battle stands before the sp. The space that ends the subtitle start keeps episode 1
// from matching episode 10.
Labels mainOrSpecial(std::int64_t chapter, std::int64_t point) {
  const std::string c = std::to_string(chapter);
  if (point <= 10) {
    const std::string k = std::to_string(point);
    return {c + "-" + k + " ", "Ch. " + c + " Ep. " + k, c + "_" + k, c + "_" + k + "b"};
  }
  const std::string j = std::to_string(point - 10);
  return {c + "-SP" + j + " ", "Ch. " + c + " SP " + j, c + "_" + j + "sp", c + "_" + j + "bsp"};
}

// Event labels leave out the chapter number: event 2, point 3 gives "E2-3 ", "E2-3", "e2_3" and
// "e2_3b".
Labels eventBranch(std::int64_t event, std::int64_t point) {
  const std::string label = "E" + std::to_string(event) + "-" + std::to_string(point);
  const std::string story = "e" + std::to_string(event) + "_" + std::to_string(point);
  return {label + " ", label, story, story + "b"};
}

// Compares one stage, requested by its EASY id, with its labels. A failed ASSERT returns from this
// helper only, so the calling loop goes on to the next stage and one broken stage does not hide
// the others.
void expectStage(MapHost& host, std::int64_t chapterId, std::int64_t stageId, const Labels& labels,
                 const std::string& title) {
  SCOPED_TRACE(numbered("stage ", stageId));
  auto stage = host.map().getStageInfo(id(chapterId), id(stageId), id(kEasy));
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->displayprm.title, title);
  EXPECT_TRUE(stage->displayprm.subtitle.starts_with(labels.subtitleStart))
      << stage->displayprm.subtitle;
  // At least four bytes must follow the number, so a subtitle left as a bare number, or with only
  // a token after it, fails.
  EXPECT_GT(stage->displayprm.subtitle.size(), labels.subtitleStart.size() + 3)
      << "an episode title follows the number";
  EXPECT_EQ(stage->displayprm.stagename, labels.stagename);
  // A stage is a story, a battle and a story, in that order. The exact count comes first because
  // the lines below index all three entries.
  ASSERT_EQ(stage->seqs.size(), 3u);
  EXPECT_EQ(stage->seqs[0].storyInfo->fid, labels.before);
  EXPECT_EQ(stage->seqs[2].storyInfo->fid, labels.after);
  EXPECT_EQ(stage->seqs[1].battleInfo->bgfile,
            "battleBG_chap00" + std::to_string(chapterId - 100) + ".png");
}

TEST(ChapterMaps1And2, StagesCarryTheirNumbersLabelsAndStoriesAndTheEasyTitle) {
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    SCOPED_TRACE(chapter.chapterId);
    for (std::int64_t point = 1; point <= 13; ++point) {
      expectStage(host, chapter.chapterId, chapter.easyOffset + point,
                  mainOrSpecial(chapter.number, point), chapter.stageTitle);
    }
  }
  const std::vector<std::int64_t> heads = {2120, 2125, 2130};
  for (std::int64_t event = 1; event <= 3; ++event) {
    for (std::int64_t point = 1; point <= 5; ++point) {
      // Both counters start at 1, so event 2, point 3 is stage 2125 + 3 - 1, which is 2127.
      expectStage(host, 101, heads[event - 1] + point - 1, eventBranch(event, point),
                  "Ch. 1 Lacewood");
    }
  }
}

TEST(ChapterMaps1And2, TheFirstStagesFightTheirGivenRivals) {
  struct Case {
    std::int64_t chapterId, stageId, rival, look;
    std::string colour;
    bool versus;
  };
  // Stage 2005 is the first point of chapter 1, and 2018 and 2019 are the first two of chapter 2.
  // The last column says whether the stage has a pvpprm at all; its contents are not compared
  // here.
  const std::vector<Case> cases = {{101, 2005, 6, 1, "green", true},
                                   {102, 2018, 3, 2, "deeppink", false},
                                   {102, 2019, 15, 1, "tomato", false}};
  MapHost host(testing::contentRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stageId);
    auto stage = host.map().getStageInfo(id(c.chapterId), id(c.stageId), id(kEasy));
    ASSERT_TRUE(stage);
    const auto& battle = *stage->seqs[1].battleInfo;
    EXPECT_EQ(battle.rivalID, c.rival);
    EXPECT_EQ(battle.rivalType, c.look);
    EXPECT_TRUE(battle.hintserif.starts_with("<" + c.colour + ">")) << battle.hintserif;
    EXPECT_EQ(stage->pvpprm.has_value(), c.versus);
  }
}

TEST(ChapterMaps1And2, HintsAreEnglishThemesAndVersusHintsJapanese) {
  // The whole hint must match. The back reference makes the closing tag repeat the opening colour,
  // so a text opened as green and closed as blue fails. The theme starts with a capital, ends in a
  // small letter and may hold letters, spaces, apostrophes and hyphens between, so a digit or a
  // closing full stop fails.
  const std::regex englishTheme("<([a-z]+)>[A-Z][A-Za-z' -]*[a-z]</\\1>");
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    auto easy = host.map().getMapInfo(id(chapter.chapterId), id(kEasy));
    ASSERT_TRUE(easy);
    for (const auto& point : easy->eventPoints) {
      SCOPED_TRACE(numbered("stage ", point.id));
      auto stage = host.map().getStageInfo(id(chapter.chapterId), id(point.id), id(kEasy));
      ASSERT_TRUE(stage);
      const auto& battle = *stage->seqs[1].battleInfo;
      EXPECT_TRUE(std::regex_match(battle.hintserif, englishTheme)) << battle.hintserif;
      EXPECT_FALSE(battle.rivalName.empty());
      if (!stage->pvpprm) continue;
      const auto& versus = stage->pvpprm->hintserif;
      ASSERT_FALSE(versus.empty());
      // In UTF-8 the bytes of a character outside ASCII are all 0x80 or above, so a single plain
      // space, Latin letter or colour tag fails. The loop variable is unsigned because a plain
      // char may be signed, and such bytes would then compare as negative.
      for (unsigned char byte : versus) {
        EXPECT_GE(byte, 0x80) << "a versus hint is Japanese throughout: \"" << versus << "\"";
      }
    }
  }
}

TEST(ChapterMaps1And2, EachRivalHasACharacterDataModule) {
  const auto npc = testing::contentRoot() / "npc";
  // Content without the npc folder skips the test; once the folder exists, a single missing file
  // is a failure.
  if (!std::filesystem::exists(npc)) GTEST_SKIP() << "the content holds no character data modules";
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    auto easy = host.map().getMapInfo(id(chapter.chapterId), id(kEasy));
    ASSERT_TRUE(easy);
    for (const auto& point : easy->eventPoints) {
      auto stage = host.map().getStageInfo(id(chapter.chapterId), id(point.id), id(kEasy));
      ASSERT_TRUE(stage);
      const auto rival = stage->seqs[1].battleInfo->rivalID;
      // Only the presence of the file is tested, not what it holds. Stage 2005 fights rival 6 and
      // so needs npcdata_6.json.
      EXPECT_TRUE(std::filesystem::exists(npc / ("npcdata_" + std::to_string(rival) + ".json")))
          << "stage " << point.id << " fights character " << rival;
    }
  }
}

TEST(ChapterMaps1And2, AHardIdStampsTheOneRecordOfItsEasyTwin) {
  MapHost host(testing::contentRoot());
  for (const auto& chapter : chapters()) {
    // The two ends of the main line stand for the rest: in chapter 1, 2070 must lead to the stage
    // of 2005, and 2079 to that of 2014.
    for (std::int64_t k : {1, 10}) {
      SCOPED_TRACE(numbered("chapter id ", chapter.chapterId) + numbered(", point ", k));
      auto hard =
          host.map().getStageInfo(id(chapter.chapterId), id(chapter.hardOffset + k), id(kHard));
      ASSERT_TRUE(hard);
      // This has to be read before the EASY request below. Both ids return the same stage object,
      // and each request writes its difficulty into it, so afterwards the value kHard is gone.
      // Code that holds a stage across requests sees the same change.
      EXPECT_EQ(hard->difficulty, kHard);
      auto easy =
          host.map().getStageInfo(id(chapter.chapterId), id(chapter.easyOffset + k), id(kEasy));
      EXPECT_EQ(hard, easy);
      EXPECT_EQ(hard->difficulty, kEasy) << "the later request's stamp shows through both ids";
    }
    // HARD ids end at point 10. For chapter 1 the ids tried are 2080 to 2082, which chapter 2 uses
    // for its own HARD points, so this also shows that chapter 101 does not answer for them.
    for (std::int64_t special = 11; special <= 13; ++special) {
      EXPECT_EQ(host.map().getStageInfo(id(chapter.chapterId), id(chapter.hardOffset + special),
                                        id(kHard)),
                nullptr)
          << "no HARD id leads to special point " << special;
    }
  }
  // Each id is the chapter's EASY offset plus 14, one past its last special point: 2017 + 14 is
  // 2031 and 2004 + 14 is 2018. A stage is found only under its own chapter id, and the answer
  // otherwise is null.
  EXPECT_EQ(host.map().getStageInfo(id(102), id(2031), id(kEasy)), nullptr)
      << "2031 is chapter 3's first point";
  EXPECT_EQ(host.map().getStageInfo(id(101), id(2018), id(kEasy)), nullptr)
      << "2018 is chapter 2's first point";
}

}  // namespace
}  // namespace lookbook
