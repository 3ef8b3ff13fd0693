// Properties of the chapter maps (chapter ids 101 to 108), checked over whichever of them are
// present: the chapter's own files, a HARD record that is the EASY main line again, the order
// of every link list, the paths of the main line and the special branch, and the story ids and
// stage numbers of the stages.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_records.hpp"
#include "lookbook/map_vocabulary.hpp"
#include "map/map_data.hpp"
#include "support/map_host.hpp"
#include "support/map_modules.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// Holds each loaded chapter map to the same structural rules, so a further chapter in the range is
// checked without a new test. The maps are gathered once and handed one by one to the lambda that
// forms the body of each test. Points are addressed by their position in eventPoints: 1 to 10 are
// the main line and 11 to 13 the special branch. The rules build on that order, so a record that
// lists its points in another order fails even if its links join up. The tests only read the
// shared maps and do not depend on one another.
constexpr std::size_t kMainPoints = 10;
constexpr std::size_t kSpecialPoints = 3;

// One loaded module with both of its records. Neither easy nor hard is null here, because the
// filter in chapterMaps drops a module that lacks one, so the tests dereference them without a
// check.
struct ChapterMap {
  std::string module;
  std::int64_t chapter = 0;  // the chapter number: the chapter id less 100
  std::shared_ptr<const MapData> data;
  std::shared_ptr<const MapInfo> easy;
  std::shared_ptr<const MapInfo> hard;
};

// Every chapter map present that loads with both map records; a module that does not load is
// the failure of the tests over all map modules.
const std::vector<ChapterMap>& chapterMaps() {
  // The lambda runs on the first call only; later calls, from whichever test, share the same
  // vector, and its shared pointers keep the records alive until the program ends.
  static const std::vector<ChapterMap> loaded = [] {
    std::vector<ChapterMap> out;
    for (const auto& map : testing::shippedMapModules()) {
      const auto id = map.file.chapterId;
      if (id < 101 || id > 108 || !map.easy || !map.hard) continue;
      out.push_back({map.file.module, id - 100, map.data, map.easy, map.hard});
    }
    return out;
  }();
  return loaded;
}

// Runs the check once per map, with the module name in the trace of a failure. An ASSERT inside
// the check returns from the lambda alone, so a fatal failure ends that chapter's check and the
// next chapter still runs. The skip likewise returns from this function, not from the test that
// called it, so a test should keep its work inside the check.
template <typename Check>
void forEachChapterMap(Check check) {
  if (chapterMaps().empty()) GTEST_SKIP() << "no chapter map is present";
  for (const auto& map : chapterMaps()) {
    SCOPED_TRACE(map.module);
    check(map);
  }
}

// Pads with leading zeros, so 7 gives "007". The number must have at most three digits, since the
// subtraction is unsigned and cannot go below zero.
std::string threeDigits(std::int64_t chapter) {
  std::string digits = std::to_string(chapter);
  return std::string(3 - digits.size(), '0') + digits;
}

// The path of a record that joins two points, in either direction.
const WayPath* pathBetween(const MapInfo& record, std::int64_t a, std::int64_t b) {
  for (const auto& path : record.wayPoints) {
    if ((path.eid1 == a && path.eid2 == b) || (path.eid1 == b && path.eid2 == a)) return &path;
  }
  return nullptr;
}

// HARD points that stand elsewhere than their EASY twins: in chapter 1, HARD points 4 and 5
// trade their x values. Every other HARD point stands on its twin's place.
struct TradedX {
  std::int64_t chapter;
  std::size_t point;     // 1-based point number on HARD
  std::size_t xOfPoint;  // the EASY point whose x it takes
};
const std::vector<TradedX> kTradedX = {{1, 4, 5}, {1, 5, 4}};

// A point without an entry takes its own x: in chapter 1, point 4 gives 5 and point 5 gives 4,
// while in chapter 2 point 4 gives 4.
std::size_t easyPointWhoseXIsTaken(std::int64_t chapter, std::size_t point) {
  for (const auto& traded : kTradedX) {
    if (traded.chapter == chapter && traded.point == point) return traded.xOfPoint;
  }
  return point;
}

TEST(ChapterMaps, MapAndBattleImagesAreTheChaptersOwn) {
  forEachChapterMap([](const ChapterMap& map) {
    std::string digits = threeDigits(map.chapter);
    for (const auto& record : {map.easy, map.hard}) {
      EXPECT_EQ(record->chapterID, map.chapter) << "the chapter number, not the chapter id";
      EXPECT_EQ(record->file, "mapBG_chap" + digits + ".png");
      EXPECT_EQ(record->open_serifs, std::nullopt);
      EXPECT_EQ(record->fixedTopNpc, std::nullopt);
    }
    // This covers every stage the module holds, event stages included, not just the thirteen
    // numbered points. The battle is the second entry of seqs, so the size is asserted before it
    // is indexed.
    for (const auto& [id, stage] : map.data->stageinfo()) {
      SCOPED_TRACE("stage " + std::to_string(id));
      ASSERT_GE(stage->seqs.size(), 2u);
      ASSERT_TRUE(stage->seqs[1].battleInfo);
      EXPECT_EQ(stage->seqs[1].battleInfo->bgfile, "battleBG_chap" + digits + ".png");
      EXPECT_TRUE(stage->displayprm.stagename) << "every chapter stage has a stage name";
    }
  });
}

TEST(ChapterMaps, HardRecordIsTheEasyMainLineAgain) {
  const auto normal = mapVocabulary().DOT_TYPE.number("NORMAL");
  forEachChapterMap([&](const ChapterMap& map) {
    const auto& easy = *map.easy;
    const auto& hard = *map.hard;
    ASSERT_EQ(hard.eventPoints.size(), kMainPoints);
    ASSERT_GE(easy.eventPoints.size(), kMainPoints + kSpecialPoints);
    // Ten points in a line need nine paths. Together with the search below, which finds a path for
    // each of the nine neighbouring pairs, the exact count leaves no room for an extra one.
    EXPECT_EQ(hard.wayPoints.size(), kMainPoints - 1) << "no special branch on HARD";
    for (std::size_t k = 1; k <= kMainPoints; ++k) {
      SCOPED_TRACE("point " + std::to_string(k));
      const auto& point = hard.eventPoints[k - 1];
      const auto& twin = easy.eventPoints[k - 1];
      EXPECT_EQ(point.pos.y, twin.pos.y);
      // Only x goes through the table of trades; y is compared with the twin of the same number,
      // so HARD point 4 of chapter 1 has the x of EASY point 5 and the y of EASY point 4.
      EXPECT_EQ(point.pos.x, easy.eventPoints[easyPointWhoseXIsTaken(map.chapter, k) - 1].pos.x);
      // The last point has no successor. For the others, index k is point k + 1, as the list
      // counts from zero.
      if (k == kMainPoints) continue;
      const auto* path = pathBetween(hard, point.id, hard.eventPoints[k].id);
      const auto* easyPath = pathBetween(easy, twin.id, easy.eventPoints[k].id);
      ASSERT_TRUE(path && easyPath) << "the main-line path from point " << k;
      EXPECT_EQ(path->type, normal);
      EXPECT_EQ(path->points, easyPath->points) << "HARD repeats the EASY dots";
    }
  });
}

TEST(ChapterMaps, LinksListThePreviousThenTheNextPointThenABranch) {
  forEachChapterMap([](const ChapterMap& map) {
    const auto& easy = map.easy->eventPoints;
    const auto& hard = map.hard->eventPoints;
    auto easyId = [&](std::size_t k) { return easy[k - 1].id; };
    auto hardId = [&](std::size_t k) { return hard[k - 1].id; };
    std::set<std::int64_t> mainIds;
    for (std::size_t k = 1; k <= kMainPoints; ++k) mainIds.insert(easyId(k));

    std::vector<std::size_t> branchPoints;
    for (std::size_t k = 1; k <= kMainPoints; ++k) {
      SCOPED_TRACE("point " + std::to_string(k));
      std::vector<std::int64_t> line, hardLine;
      // The comma joins both pushes into one statement, so the if governs the HARD list too. Point
      // 1 ends up with only point 2, point 10 with only point 9, and point 4 with 3 and then 5.
      if (k > 1) line.push_back(easyId(k - 1)), hardLine.push_back(hardId(k - 1));
      if (k < kMainPoints) line.push_back(easyId(k + 1)), hardLine.push_back(hardId(k + 1));
      const auto& next = easy[k - 1].nextIDs;
      ASSERT_GE(next.size(), line.size());
      EXPECT_EQ(std::vector<std::int64_t>(next.begin(), next.begin() + line.size()), line);
      for (std::size_t i = line.size(); i < next.size(); ++i) {
        EXPECT_FALSE(mainIds.contains(next[i])) << "after its neighbours come branch heads";
        // Other branch heads, such as those of events, are allowed and not recorded. A point that
        // listed the special head twice would be counted twice and fail the count after the loop.
        if (next[i] == easyId(kMainPoints + 1)) branchPoints.push_back(k);
      }
      EXPECT_EQ(hard[k - 1].nextIDs, hardLine) << "HARD links the main line alone";
    }
    ASSERT_EQ(branchPoints.size(), 1u) << "the special branch hangs off one main point";

    std::map<std::size_t, std::vector<std::int64_t>> special = {
        {11, {easyId(branchPoints[0]), easyId(12)}},
        {12, {easyId(11), easyId(13)}},
        {13, {easyId(12)}},
    };
    for (const auto& [k, want] : special) {
      EXPECT_EQ(easy[k - 1].nextIDs, want) << "special point " << k;
    }
  });
}

TEST(ChapterMaps, MainLineThenSpecialBranchPathsInOrder) {
  const auto& types = mapVocabulary().DOT_TYPE;
  forEachChapterMap([&](const ChapterMap& map) {
    const auto& easy = *map.easy;
    auto id = [&](std::size_t k) { return easy.eventPoints[k - 1].id; };
    // Zero means not found, which is free to use because points are numbered from 1.
    std::size_t branch = 0;
    for (std::size_t k = 1; k <= kMainPoints; ++k) {
      for (auto next : easy.eventPoints[k - 1].nextIDs) {
        if (next == id(kMainPoints + 1)) branch = k;
      }
    }
    ASSERT_NE(branch, 0u);
    struct Expected {
      std::int64_t eid1, eid2, type;
    };
    std::vector<Expected> want;
    for (std::size_t k = 1; k < kMainPoints; ++k) {
      want.push_back({id(k), id(k + 1), types.number("NORMAL")});
    }
    want.push_back({id(branch), id(11), types.number("SPECIAL")});
    want.push_back({id(11), id(12), types.number("SPECIAL")});
    want.push_back({id(12), id(13), types.number("SPECIAL")});
    // Nine main paths and three special ones make twelve expected entries, compared by position
    // and by direction: eid1 must be the end nearer the start of the line.
    ASSERT_GE(easy.wayPoints.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("path " + std::to_string(i + 1));
      EXPECT_EQ(easy.wayPoints[i].eid1, want[i].eid1);
      EXPECT_EQ(easy.wayPoints[i].eid2, want[i].eid2);
      EXPECT_EQ(easy.wayPoints[i].type, want[i].type);
    }
    for (std::size_t i = want.size(); i < easy.wayPoints.size(); ++i) {
      EXPECT_EQ(easy.wayPoints[i].type, types.number("EVENT"))
          << "only event branches follow the special branch";
    }
  });
}

TEST(ChapterMaps, StagesNumberTheirEpisodesAndNameTheChaptersStories) {
  forEachChapterMap([](const ChapterMap& map) {
    std::string c = std::to_string(map.chapter);
    for (std::size_t k = 1; k <= kMainPoints + kSpecialPoints; ++k) {
      auto id = map.easy->eventPoints[k - 1].id;
      SCOPED_TRACE("point " + std::to_string(k) + ", stage " + std::to_string(id));
      auto stage = map.data->getStageInfo(id);
      ASSERT_TRUE(stage);
      ASSERT_FALSE(stage->seqs.empty());
      ASSERT_TRUE(stage->seqs[0].storyInfo);
      bool special = k > kMainPoints;
      // Point 12 gives "SP2" and point 4 gives "4". The space matched after the number in the
      // subtitle matters: without it, "3-1" would also accept the subtitle of episode 10.
      std::string number = special ? "SP" + std::to_string(k - kMainPoints) : std::to_string(k);
      if (!special) {
        EXPECT_TRUE(stage->displayprm.subtitle.starts_with(c + "-" + number + " "))
            << stage->displayprm.subtitle;
      }
      // The chapters whose stories are written name them by this scheme.
      if (map.chapter > 5) continue;
      // In chapter 3, point 4 must name the story "3_4" and point 12 "3_2sp": here the mark
      // follows the number, whereas in the subtitle it precedes it.
      std::string fid =
          special ? c + "_" + std::to_string(k - kMainPoints) + "sp" : c + "_" + number;
      EXPECT_EQ(stage->seqs[0].storyInfo->fid, fid);
      if (special) {
        EXPECT_TRUE(stage->displayprm.subtitle.starts_with(c + "-" + number + " "))
            << stage->displayprm.subtitle;
      }
    }
  });
}

}  // namespace
}  // namespace lookbook
