// Properties every map data module under content/map/ must have, checked over whatever modules
// are present.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_records.hpp"
#include "lookbook/map_vocabulary.hpp"
#include "map/map_data.hpp"
#include "support/map_host.hpp"
#include "support/map_modules.hpp"
#include "support/recording_host.hpp"

namespace lookbook {

// Shows a point as "(x, y)" in failure messages.
static void PrintTo(const Point& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}

namespace {

using testing::LoadedMapModule;
using LoadedMap = LoadedMapModule;

// Every map module present, loaded; a module that does not load is a failure of its own test.
const std::vector<LoadedMap>& maps() { return testing::shippedMapModules(); }

// Visits each loaded map that has both of its map records.
void forEachMap(const std::function<void(const LoadedMap&)>& check) {
  // The trace names the module in each failure the check reports. A map lacking a record is passed
  // over, so a check may dereference map.easy and map.hard untested. An ASSERT in a check only
  // returns from that call, and the next maps are still visited.
  for (const auto& map : maps()) {
    SCOPED_TRACE(map.file.module);
    if (!map.easy || !map.hard) continue;
    check(map);
  }
}

// Keeps the order of eventPoints and any id that stands twice, which lets a caller find duplicates
// by comparing sizes.
std::vector<std::int64_t> pointIds(const MapInfo& record) {
  std::vector<std::int64_t> ids;
  for (const auto& point : record.eventPoints) ids.push_back(point.id);
  return ids;
}

// The place counts from 0, and -1 means the id is no point of the record, so callers must test the
// sign before using it as an index.
std::ptrdiff_t indexOf(const MapInfo& record, std::int64_t id) {
  auto ids = pointIds(record);
  auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : found - ids.begin();
}

// The story a stage plays after its won battle: the before-battle story id followed by "b"
// ("1_3" and "1_3b"), except that a special episode puts the "b" before its "sp" ("1_2sp" and
// "1_2bsp").
std::string afterBattleStory(const std::string& before) {
  // The "sp" ending has to be tested first, or "1_2sp" would become "1_2spb". Cutting its two
  // characters leaves "1_2", and "bsp" goes on the end.
  if (before.ends_with("sp")) return before.substr(0, before.size() - 2) + "bsp";
  return before + "b";
}

// Looks one way only: whether `from` names `to` among its links. A `from` that is no point of the
// record gives false. Callers that need a mutual link, or a link in either direction, ask twice
// with the ids swapped.
bool lists(const MapInfo& record, std::int64_t from, std::int64_t to) {
  auto at = indexOf(record, from);
  if (at < 0) return false;
  const auto& next = record.eventPoints[at].nextIDs;
  return std::find(next.begin(), next.end(), to) != next.end();
}

TEST(MapContent, EveryModuleLoadsWithARecordForEachDifficulty) {
  // Loads each file itself instead of going through maps(), so a module that cannot load is
  // reported here by name.
  core::ContentLoader loader(testing::contentRoot());
  auto files = testing::mapModules(testing::contentRoot());
  // Without this an empty list would pass the loop with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.module);
    // The catch sits inside the loop so that one bad module does not keep the later ones from
    // being tried.
    try {
      auto data = loader.freshLoad<MapData>(file.module, parseMapData);
      std::set<std::int64_t> codes;
      for (const auto& [code, record] : data->mapinfo()) codes.insert(code);
      // Comparing whole sets makes a surplus difficulty code fail just as a missing one does.
      EXPECT_EQ(codes, (std::set<std::int64_t>{10, 20}));
    } catch (const Error& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

TEST(MapContent, EveryPointHasAStageRecordAndEveryStageRecordAPoint) {
  forEachMap([](const LoadedMap& map) {
    // Gathered over the map's records together, since a stage record counts as used when a point
    // of either difficulty reaches it.
    std::set<std::int64_t> points;
    for (const auto& record : map.records()) {
      auto ids = pointIds(*record);
      std::set<std::int64_t> unique(ids.begin(), ids.end());
      EXPECT_EQ(unique.size(), ids.size()) << "a point id twice in one record";
      for (auto id : ids) {
        EXPECT_NE(map.data->getStageInfo(id), nullptr) << "point " << id << " has no stage record";
        points.insert(id);
      }
    }
    for (const auto& [id, stage] : map.data->stageinfo()) {
      EXPECT_TRUE(points.contains(id)) << "stage " << id << " is no point of the map";
    }
  });
}

TEST(MapContent, AHardIdReachesTheVeryRecordOfItsEasyTwin) {
  forEachMap([](const LoadedMap& map) {
    // A set of addresses, so ids that share a record count once: four EASY and four HARD ids over
    // shared records give eight entries in stageinfo but four addresses here.
    std::set<const StageInfo*> records;
    for (const auto& [id, stage] : map.data->stageinfo()) records.insert(stage.get());
    EXPECT_EQ(records.size(), map.easy->eventPoints.size()) << "one written record per EASY point";
    // Where both difficulties use one record, a HARD id is an EASY point too, and the check below
    // that it is not could not hold.
    if (map.shared()) return;
    // The loop indexes the EASY points by HARD position, so HARD may be shorter but not longer.
    ASSERT_LE(map.hard->eventPoints.size(), map.easy->eventPoints.size());
    for (std::size_t k = 0; k < map.hard->eventPoints.size(); ++k) {
      std::int64_t hard = map.hard->eventPoints[k].id;
      std::int64_t easy = map.easy->eventPoints[k].id;
      SCOPED_TRACE("HARD point " + std::to_string(k + 1) + ", id " + std::to_string(hard));
      EXPECT_LT(indexOf(*map.easy, hard), 0) << "a HARD id is not an EASY point";
      // Compares the pointers, not the contents: a second record with equal text would fail.
      EXPECT_EQ(map.data->getStageInfo(hard), map.data->getStageInfo(easy));
    }
  });
}

TEST(MapContent, StageIdsFollowTheModuleOffsets) {
  forEachMap([](const LoadedMap& map) {
    const auto& offsets = map.data->offsets();
    // Each offset is optional, and a rule is checked only where the module states the offsets it
    // needs.
    if (offsets.E_OFFSET_N && offsets.E_OFFSET_S) {
      EXPECT_EQ(*offsets.E_OFFSET_S, *offsets.E_OFFSET_N);
    }
    if (offsets.E_OFFSET_N) {
      std::int64_t main = *offsets.E_OFFSET_N;
      // A module without its own special offset counts the special points on from the main one.
      std::int64_t special = offsets.E_OFFSET_S.value_or(main);
      // k is the point number, counted from 1, so the list index is k - 1. With an offset of 2100,
      // point 3 must have id 2103. Points past the thirteenth are not held to the rule.
      for (std::size_t k = 1; k <= std::min<std::size_t>(13, map.easy->eventPoints.size()); ++k) {
        EXPECT_EQ(map.easy->eventPoints[k - 1].id, std::int64_t(k) + (k <= 10 ? main : special))
            << "EASY point " << k;
      }
    }
    if (offsets.H_OFFSET_N) {
      // An offset for HARD ids makes sense only if HARD has a record of its own.
      EXPECT_FALSE(map.shared());
      for (std::size_t k = 1; k <= map.hard->eventPoints.size(); ++k) {
        EXPECT_EQ(map.hard->eventPoints[k - 1].id, std::int64_t(k) + *offsets.H_OFFSET_N)
            << "HARD point " << k;
      }
    }
  });
}

TEST(MapContent, LinksNamePointsOfTheSameRecord) {
  forEachMap([](const LoadedMap& map) {
    for (const auto& record : map.records()) {
      for (const auto& point : record->eventPoints) {
        SCOPED_TRACE("point " + std::to_string(point.id));
        EXPECT_GE(point.nextIDs.size(), 1u);
        EXPECT_LE(point.nextIDs.size(), 3u);
        std::set<std::int64_t> unique(point.nextIDs.begin(), point.nextIDs.end());
        EXPECT_EQ(unique.size(), point.nextIDs.size()) << "a link listed twice";
        // A link need not be returned by the point it names; only its target is checked here.
        for (auto next : point.nextIDs) {
          EXPECT_NE(next, point.id);
          EXPECT_GE(indexOf(*record, next), 0) << next << " is no point of this record";
        }
      }
    }
  });
}

TEST(MapContent, EachLinkedPairHasOnePathAndEveryPathALink) {
  forEachMap([](const LoadedMap& map) {
    for (const auto& record : map.records()) {
      // Keyed by the two ids with the smaller first, so a path 3-7 and a path 7-3 count as the
      // same pair.
      std::map<std::pair<std::int64_t, std::int64_t>, int> paths;
      for (const auto& path : record->wayPoints) {
        SCOPED_TRACE("path " + std::to_string(path.eid1) + "-" + std::to_string(path.eid2));
        auto first = indexOf(*record, path.eid1);
        auto second = indexOf(*record, path.eid2);
        EXPECT_GE(first, 0);
        EXPECT_GE(second, 0);
        // The order is that of the places in eventPoints, not of the id values.
        EXPECT_LT(first, second) << "eid1 is the end that stands first in eventPoints";
        // A link in one direction is enough to allow a path, while the loop below demands a path
        // only where both points list each other.
        EXPECT_TRUE(lists(*record, path.eid1, path.eid2) || lists(*record, path.eid2, path.eid1))
            << "a path between points that do not link";
        EXPECT_LE(path.points.size(), 7u);
        ++paths[std::minmax(path.eid1, path.eid2)];
      }
      if (record->wayPoints.empty()) continue;  // a map drawn without paths
      for (const auto& point : record->eventPoints) {
        for (auto next : point.nextIDs) {
          if (!lists(*record, next, point.id)) continue;
          // Indexing the map gives 0 for a pair without a path, so a missing path fails the
          // comparison.
          EXPECT_EQ(paths[std::minmax(point.id, next)], 1)
              << "points " << point.id << " and " << next << " list each other";
        }
      }
      // Also covers the pairs linked one way only, which the loop above skips.
      for (const auto& [pair, count] : paths) {
        EXPECT_EQ(count, 1) << "two paths join " << pair.first << " and " << pair.second;
      }
    }
  });
}

TEST(MapContent, EventMapsDrawEventPathsAndHardRecordsMarkNoFirstPoint) {
  const auto& types = mapVocabulary().DOT_TYPE;
  forEachMap([&](const LoadedMap& map) {
    // A shared record is the EASY one as well, which may carry the mark.
    if (!map.shared()) {
      for (const auto& point : map.hard->eventPoints) {
        EXPECT_EQ(point.eventfirst, std::nullopt) << "HARD point " << point.id;
      }
    }
    for (const auto& record : map.records()) {
      for (const auto& path : record->wayPoints) {
        std::set<std::int64_t> known{types.number("NORMAL"), types.number("SPECIAL"),
                                     types.number("EVENT")};
        EXPECT_TRUE(known.contains(path.type));
        // Event maps have chapter ids from 30001; other maps may use any of the three types.
        if (map.file.chapterId >= 30001) {
          EXPECT_EQ(path.type, types.number("EVENT"));
        }
      }
    }
  });
}

TEST(MapContent, EveryStageHasItsThreeSteps) {
  const auto& kinds = mapVocabulary().SQ_TYPE;
  const auto& conditions = mapVocabulary().SQ_COND_TYPE;
  forEachMap([&](const LoadedMap& map) {
    // The EASY points are enough, because HARD ids must reach the same stage records, which
    // another test checks.
    for (const auto& point : map.easy->eventPoints) {
      auto stage = map.data->getStageInfo(point.id);
      // A point without a stage record is reported by the test that pairs points with stages.
      if (!stage) continue;
      SCOPED_TRACE("stage " + std::to_string(point.id));
      ASSERT_EQ(stage->seqs.size(), 3u);
      const auto& before = stage->seqs[0];
      const auto& battle = stage->seqs[1];
      const auto& after = stage->seqs[2];
      EXPECT_EQ(before.id, 1);
      EXPECT_EQ(battle.id, 2);
      EXPECT_EQ(after.id, 3);
      EXPECT_EQ(before.seqtype, kinds.number("STORY"));
      EXPECT_EQ(battle.seqtype, kinds.number("BATTLE"));
      EXPECT_EQ(after.seqtype, kinds.number("STORY"));
      // The condition must be absent here; an empty list would not equal nullopt.
      EXPECT_EQ(before.condition, std::nullopt);
      EXPECT_EQ(battle.condition, std::nullopt);
      // These must hold before the lines below dereference them.
      ASSERT_TRUE(before.storyInfo && after.storyInfo && battle.battleInfo);
      EXPECT_EQ(after.storyInfo->fid, afterBattleStory(before.storyInfo->fid));
      ASSERT_TRUE(after.condition);
      ASSERT_EQ(after.condition->size(), 1u);
      EXPECT_EQ((*after.condition)[0].type, conditions.number("BATTLE_RESULT"));
      EXPECT_EQ((*after.condition)[0].prm, 1) << "played after a won battle";
    }
  });
}

TEST(MapContent, StageTextsFitTheirMap) {
  // The back reference makes the closing tag repeat the opening colour, and the text between may
  // be neither empty nor contain another tag.
  const std::regex span("<(deeppink|royalblue|green|red|tomato|darkmagenta)>([^<]+)</\\1>");
  forEachMap([&](const LoadedMap& map) {
    for (const auto& [id, stage] : map.data->stageinfo()) {
      SCOPED_TRACE("stage " + std::to_string(id));
      const auto& title = stage->displayprm.title;
      bool ofThisMap = false;
      for (const auto& record : map.records()) {
        // The stage title may be just the tail of the record's title, and matching either record
        // is enough. An empty title is refused first, since every string ends with the empty one.
        ofThisMap = ofThisMap || (!title.empty() && record->title.ends_with(title));
      }
      EXPECT_TRUE(ofThisMap) << "title \"" << title << "\" is not the map's";
      EXPECT_FALSE(stage->displayprm.subtitle.empty());
      // A stage without a battle step yields an empty hint, which then fails the span count
      // instead of being indexed out of range.
      const auto& hint = stage->seqs.size() > 1 && stage->seqs[1].battleInfo
                             ? stage->seqs[1].battleInfo->hintserif
                             : std::string();
      auto spans = std::distance(std::sregex_iterator(hint.begin(), hint.end(), span),
                                 std::sregex_iterator());
      EXPECT_EQ(spans, 1) << "hint \"" << hint << "\"";
      // One span has exactly two "<", in its opening and closing tags. A stray or unknown tag
      // beside a good span raises the count and fails.
      EXPECT_EQ(std::count(hint.begin(), hint.end(), '<'), 2) << "hint \"" << hint << "\"";
      if (stage->pvpprm) {
        EXPECT_FALSE(stage->pvpprm->hintserif.empty());
        EXPECT_EQ(stage->pvpprm->hintserif.find('<'), std::string::npos)
            << "a versus hint has no mark-up";
      }
    }
  });
}

// Chapter maps whose HARD record is the EASY main line alone: points 1 to 10 at the places of
// their EASY twins, linked as on EASY, and the main-line paths with the dots of the EASY path
// between the same point numbers; the special branch and its link stay on EASY. Where
// `sameHeader` is set, the two records also agree on chapter, image, title and music.
struct HardMainLine {
  std::int64_t chapterId;
  // False means only that the headers are not compared, not that they must differ.
  bool sameHeader;
};

const HardMainLine kHardMainLines[] = {
    {102, false}, {103, false}, {104, false}, {105, true}, {106, true}, {107, true}, {108, true},
};

// Returns null for a map that is absent and also for one that lacks a record, so the caller may
// dereference both. The pointer refers to the entry in the shared list.
const LoadedMap* findMap(std::int64_t chapterId) {
  for (const auto& map : maps()) {
    if (map.file.chapterId == chapterId && map.easy && map.hard) return &map;
  }
  return nullptr;
}

TEST(MapContent, AHardChapterRecordRepeatsTheEasyMainLine) {
  for (const auto& chapter : kHardMainLines) {
    const auto* map = findMap(chapter.chapterId);
    if (!map) continue;  // a map the content does not hold
    SCOPED_TRACE(map->file.module);
    const auto& easy = *map->easy;
    const auto& hard = *map->hard;
    ASSERT_EQ(hard.eventPoints.size(), 10u);
    ASSERT_GE(easy.eventPoints.size(), 10u);
    // Filled for all ten points before any link is compared, because a point may link forward to a
    // later one.
    std::map<std::int64_t, std::int64_t> hardTwin;  // EASY main point id -> HARD id
    for (std::size_t k = 0; k < 10; ++k) {
      hardTwin[easy.eventPoints[k].id] = hard.eventPoints[k].id;
    }
    for (std::size_t k = 0; k < 10; ++k) {
      SCOPED_TRACE("point " + std::to_string(k + 1));
      const auto& easyPoint = easy.eventPoints[k];
      const auto& hardPoint = hard.eventPoints[k];
      EXPECT_EQ(hardPoint.pos, easyPoint.pos);
      std::vector<std::int64_t> links;
      for (auto next : easyPoint.nextIDs) {
        // Links that leave the first ten EASY points are dropped, and the rest keep their order,
        // which the HARD list must match.
        if (hardTwin.contains(next)) links.push_back(hardTwin[next]);
      }
      EXPECT_EQ(hardPoint.nextIDs, links);
    }
    std::vector<WayPath> mainLine;
    for (const auto& path : easy.wayPoints) {
      // A path with either end off the main line belongs to the special branch and is not expected
      // on HARD.
      if (!hardTwin.contains(path.eid1) || !hardTwin.contains(path.eid2)) continue;
      mainLine.push_back({hardTwin[path.eid1], hardTwin[path.eid2], path.points, path.type});
    }
    // Paths are compared by position, so the HARD record must also list them in the order of EASY.
    ASSERT_EQ(hard.wayPoints.size(), mainLine.size());
    for (std::size_t k = 0; k < mainLine.size(); ++k) {
      SCOPED_TRACE("path " + std::to_string(k + 1));
      EXPECT_EQ(hard.wayPoints[k].eid1, mainLine[k].eid1);
      EXPECT_EQ(hard.wayPoints[k].eid2, mainLine[k].eid2);
      EXPECT_EQ(hard.wayPoints[k].points, mainLine[k].points);
      EXPECT_EQ(hard.wayPoints[k].type, mainLine[k].type);
    }
    if (chapter.sameHeader) {
      EXPECT_EQ(hard.chapterID, easy.chapterID);
      EXPECT_EQ(hard.file, easy.file);
      EXPECT_EQ(hard.title, easy.title);
      EXPECT_EQ(hard.bgm, easy.bgm);
    }
  }
}

// Versus hints that one stage takes from a stage of another map. Each module writes its own
// copy of the text, so the copies are compared here.
struct BorrowedVersusHint {
  std::int64_t stage;
  std::int64_t source;
};

const BorrowedVersusHint kBorrowedVersusHints[] = {
    {2230, 2165},
    {2231, 2166},
};

// Stages whose versus hint is the very words of their battle hint's colour span.
const std::int64_t kVersusHintIsTheHintSpan[] = {2166};

// Searches the maps in list order, including those that lack a difficulty record, and returns the
// first match or null.
std::shared_ptr<const StageInfo> findStage(std::int64_t id) {
  for (const auto& map : maps()) {
    if (auto stage = map.data->getStageInfo(id)) return stage;
  }
  return nullptr;
}

TEST(MapContent, ABorrowedVersusHintIsTheTextOfItsSource) {
  // Tells a pass apart from a run in which no pair was present, which is skipped at the end.
  bool compared = false;
  for (const auto& borrowed : kBorrowedVersusHints) {
    SCOPED_TRACE("stage " + std::to_string(borrowed.stage) + " from " +
                 std::to_string(borrowed.source));
    auto stage = findStage(borrowed.stage);
    auto source = findStage(borrowed.source);
    if (!stage || !source) continue;  // the content lacks one of the two maps
    ASSERT_TRUE(stage->pvpprm);
    ASSERT_TRUE(source->pvpprm);
    EXPECT_EQ(stage->pvpprm->hintserif, source->pvpprm->hintserif);
    compared = true;
  }
  for (auto id : kVersusHintIsTheHintSpan) {
    SCOPED_TRACE("stage " + std::to_string(id));
    auto stage = findStage(id);
    if (!stage) continue;
    ASSERT_TRUE(stage->pvpprm);
    ASSERT_EQ(stage->seqs.size(), 3u);
    ASSERT_TRUE(stage->seqs[1].battleInfo);
    const auto& hint = stage->seqs[1].battleInfo->hintserif;
    std::smatch span;
    // The match refers into `hint`, which the `stage` pointer keeps alive. Any lower-case tag name
    // is accepted here, as the colours are checked with the other stage texts. Group 2 is the text
    // inside: "<red>abc</red>" gives "abc".
    ASSERT_TRUE(std::regex_search(hint, span, std::regex("<([a-z]+)>([^<]*)</\\1>"))) << hint;
    EXPECT_EQ(stage->pvpprm->hintserif, span[2].str());
    compared = true;
  }
  if (!compared) GTEST_SKIP() << "no stage and its source are both present";
}

TEST(MapContent, StageIdsAreUniqueAcrossModules) {
  std::map<std::int64_t, std::string> owner;
  forEachMap([&](const LoadedMap& map) {
    for (const auto& [id, stage] : map.data->stageinfo()) {
      EXPECT_GE(id, 2001);
      EXPECT_LE(id, 2283);
      // On a repeated id emplace changes nothing and `at` points to the earlier entry, so the
      // message can name both modules: this one by the trace, the other by its value.
      auto [at, fresh] = owner.emplace(id, map.file.module);
      EXPECT_TRUE(fresh) << "stage " << id << " is also in " << at->second;
    }
  });
  // Gaps in the id range mean nothing while a module is absent, so the last check waits for the
  // full set; the checks above have already run.
  if (maps().size() < 18) {
    GTEST_SKIP() << "only " << maps().size() << " of the 18 map modules are present";
  }
  // With the bounds and uniqueness checked above, this makes the ids exactly 2001 to 2283, 283 in
  // all, with no gap.
  for (std::int64_t id = 2001; id <= 2283; ++id)
    EXPECT_TRUE(owner.contains(id)) << id << " names no point";
}

}  // namespace
}  // namespace lookbook
