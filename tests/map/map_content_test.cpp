// Properties every map data module under content/map/ must have, checked over whatever modules
// are present.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_records.hpp"
#include "lookbook/map_vocabulary.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

struct LoadedMap {
  testing::MapModuleFile file;
  std::shared_ptr<const MapData> data;
  std::shared_ptr<const MapInfo> easy;
  std::shared_ptr<const MapInfo> hard;
  bool shared() const { return easy == hard; }
  // The map records to check: two, or the one both difficulties share.
  std::vector<std::shared_ptr<const MapInfo>> records() const {
    if (shared()) return {easy};
    return {easy, hard};
  }
};

// Every map module present, loaded; a module that does not load is a failure of its own test.
const std::vector<LoadedMap>& maps() {
  static const std::vector<LoadedMap> loaded = [] {
    std::vector<LoadedMap> out;
    core::ContentLoader loader(testing::contentRoot());
    for (const auto& file : testing::mapModules(testing::contentRoot())) {
      try {
        auto data = loader.load<MapData>(file.module, parseMapData);
        out.push_back({file, data, data->getMapInfo(10), data->getMapInfo(20)});
      } catch (const Error&) {
      }
    }
    return out;
  }();
  return loaded;
}

// Visits each loaded map that has both of its map records.
void forEachMap(const std::function<void(const LoadedMap&)>& check) {
  for (const auto& map : maps()) {
    SCOPED_TRACE(map.file.module);
    if (!map.easy || !map.hard) continue;
    check(map);
  }
}

std::vector<std::int64_t> pointIds(const MapInfo& record) {
  std::vector<std::int64_t> ids;
  for (const auto& point : record.eventPoints) ids.push_back(point.id);
  return ids;
}

std::ptrdiff_t indexOf(const MapInfo& record, std::int64_t id) {
  auto ids = pointIds(record);
  auto found = std::find(ids.begin(), ids.end(), id);
  return found == ids.end() ? -1 : found - ids.begin();
}

// The story a stage plays after a won battle: its before-battle story followed by "b", except
// that a special episode's "<c>_<j>sp" goes on with "<c>_<j>bsp".
std::string afterBattleStory(const std::string& before) {
  const std::string special = "sp";
  if (before.size() > special.size() && before.ends_with(special)) {
    return before.substr(0, before.size() - special.size()) + "b" + special;
  }
  return before + "b";
}

bool lists(const MapInfo& record, std::int64_t from, std::int64_t to) {
  auto at = indexOf(record, from);
  if (at < 0) return false;
  const auto& next = record.eventPoints[at].nextIDs;
  return std::find(next.begin(), next.end(), to) != next.end();
}

TEST(MapContent, EveryModuleLoadsWithARecordForEachDifficulty) {
  core::ContentLoader loader(testing::contentRoot());
  auto files = testing::mapModules(testing::contentRoot());
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.module);
    try {
      auto data = loader.freshLoad<MapData>(file.module, parseMapData);
      std::set<std::int64_t> codes;
      for (const auto& [code, record] : data->mapinfo()) codes.insert(code);
      EXPECT_EQ(codes, (std::set<std::int64_t>{10, 20}));
    } catch (const Error& error) {
      ADD_FAILURE() << error.what();
    }
  }
}

TEST(MapContent, EveryPointHasAStageRecordAndEveryStageRecordAPoint) {
  forEachMap([](const LoadedMap& map) {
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
    std::set<const StageInfo*> records;
    for (const auto& [id, stage] : map.data->stageinfo()) records.insert(stage.get());
    EXPECT_EQ(records.size(), map.easy->eventPoints.size()) << "one written record per EASY point";
    if (map.shared()) return;
    ASSERT_LE(map.hard->eventPoints.size(), map.easy->eventPoints.size());
    for (std::size_t k = 0; k < map.hard->eventPoints.size(); ++k) {
      std::int64_t hard = map.hard->eventPoints[k].id;
      std::int64_t easy = map.easy->eventPoints[k].id;
      SCOPED_TRACE("HARD point " + std::to_string(k + 1) + ", id " + std::to_string(hard));
      EXPECT_LT(indexOf(*map.easy, hard), 0) << "a HARD id is not an EASY point";
      EXPECT_EQ(map.data->getStageInfo(hard), map.data->getStageInfo(easy));
    }
  });
}

TEST(MapContent, StageIdsFollowTheModuleOffsets) {
  forEachMap([](const LoadedMap& map) {
    const auto& offsets = map.data->offsets();
    if (offsets.E_OFFSET_N && offsets.E_OFFSET_S) {
      EXPECT_EQ(*offsets.E_OFFSET_S, *offsets.E_OFFSET_N);
    }
    if (offsets.E_OFFSET_N) {
      std::int64_t main = *offsets.E_OFFSET_N;
      std::int64_t special = offsets.E_OFFSET_S.value_or(main);
      for (std::size_t k = 1; k <= std::min<std::size_t>(13, map.easy->eventPoints.size()); ++k) {
        EXPECT_EQ(map.easy->eventPoints[k - 1].id, std::int64_t(k) + (k <= 10 ? main : special))
            << "EASY point " << k;
      }
    }
    if (offsets.H_OFFSET_N) {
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
      std::map<std::pair<std::int64_t, std::int64_t>, int> paths;
      for (const auto& path : record->wayPoints) {
        SCOPED_TRACE("path " + std::to_string(path.eid1) + "-" + std::to_string(path.eid2));
        auto first = indexOf(*record, path.eid1);
        auto second = indexOf(*record, path.eid2);
        EXPECT_GE(first, 0);
        EXPECT_GE(second, 0);
        EXPECT_LT(first, second) << "eid1 is the end that stands first in eventPoints";
        EXPECT_TRUE(lists(*record, path.eid1, path.eid2) || lists(*record, path.eid2, path.eid1))
            << "a path between points that do not link";
        EXPECT_LE(path.points.size(), 7u);
        ++paths[std::minmax(path.eid1, path.eid2)];
      }
      if (record->wayPoints.empty()) continue;  // a map drawn without paths
      for (const auto& point : record->eventPoints) {
        for (auto next : point.nextIDs) {
          if (!lists(*record, next, point.id)) continue;
          EXPECT_EQ(paths[std::minmax(point.id, next)], 1)
              << "points " << point.id << " and " << next << " list each other";
        }
      }
      for (const auto& [pair, count] : paths) {
        EXPECT_EQ(count, 1) << "two paths join " << pair.first << " and " << pair.second;
      }
    }
  });
}

TEST(MapContent, EventMapsDrawEventPathsAndHardRecordsMarkNoFirstPoint) {
  const auto& types = mapVocabulary().DOT_TYPE;
  forEachMap([&](const LoadedMap& map) {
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
    for (const auto& point : map.easy->eventPoints) {
      auto stage = map.data->getStageInfo(point.id);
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
      EXPECT_EQ(before.condition, std::nullopt);
      EXPECT_EQ(battle.condition, std::nullopt);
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
  const std::regex span("<(deeppink|royalblue|green|red|tomato|darkmagenta)>([^<]+)</\\1>");
  forEachMap([&](const LoadedMap& map) {
    for (const auto& [id, stage] : map.data->stageinfo()) {
      SCOPED_TRACE("stage " + std::to_string(id));
      const auto& title = stage->displayprm.title;
      bool ofThisMap = false;
      for (const auto& record : map.records()) {
        ofThisMap = ofThisMap || (!title.empty() && record->title.ends_with(title));
      }
      EXPECT_TRUE(ofThisMap) << "title \"" << title << "\" is not the map's";
      EXPECT_FALSE(stage->displayprm.subtitle.empty());
      const auto& hint = stage->seqs.size() > 1 && stage->seqs[1].battleInfo
                             ? stage->seqs[1].battleInfo->hintserif
                             : std::string();
      auto spans = std::distance(std::sregex_iterator(hint.begin(), hint.end(), span),
                                 std::sregex_iterator());
      EXPECT_EQ(spans, 1) << "hint \"" << hint << "\"";
      EXPECT_EQ(std::count(hint.begin(), hint.end(), '<'), 2) << "hint \"" << hint << "\"";
      if (stage->pvpprm) {
        EXPECT_FALSE(stage->pvpprm->hintserif.empty());
        EXPECT_EQ(stage->pvpprm->hintserif.find('<'), std::string::npos)
            << "a versus hint has no mark-up";
      }
    }
  });
}

TEST(MapContent, StageIdsAreUniqueAcrossModules) {
  std::map<std::int64_t, std::string> owner;
  forEachMap([&](const LoadedMap& map) {
    for (const auto& [id, stage] : map.data->stageinfo()) {
      EXPECT_GE(id, 2001);
      EXPECT_LE(id, 2283);
      auto [at, fresh] = owner.emplace(id, map.file.module);
      EXPECT_TRUE(fresh) << "stage " << id << " is also in " << at->second;
    }
  });
  if (maps().size() < 18) {
    GTEST_SKIP() << "only " << maps().size() << " of the 18 map modules are present";
  }
  for (std::int64_t id = 2001; id <= 2283; ++id)
    EXPECT_TRUE(owner.contains(id)) << id << " names no point";
}

}  // namespace
}  // namespace lookbook
