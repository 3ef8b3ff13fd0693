// A loaded map data module keeps its content compactly and builds each record on its first
// request: these tests hold it to the records a whole reading builds, and to the very-record
// identities the map view promises.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "core/content_loader.hpp"
#include "lookbook/map_records.hpp"
#include "map/map_data.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// True if two values hold the same content, key by key through their records' tables.
template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (DescribedRecord<T>) {
    return std::apply(
        [&](const auto&... fields) {
          return (sameValue(a.*fields.member, b.*fields.member) && ...);
        },
        T::fields());
  } else if constexpr (isOptional<T>) {
    return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
  } else if constexpr (isList<T>) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  } else {
    return a == b;
  }
}

// The module read whole, every record built at once, as a document that is not the loader's.
MapData readWhole(const std::filesystem::path& file, const std::string& module) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  EXPECT_EQ(parser.load(file.string()).get(root), simdjson::SUCCESS);
  const core::ModuleSource source{module, file.string()};
  return parseMapData(core::JsonNode(root, source));
}

// Two tables hold the same records, and share them between the same keys.
template <class Table>
void expectSameTables(const Table& kept, const Table& whole, const std::string& what) {
  ASSERT_EQ(kept.size(), whole.size()) << what;
  for (auto k = kept.begin(), w = whole.begin(); k != kept.end(); ++k, ++w) {
    EXPECT_EQ(k->first, w->first) << what;
    EXPECT_TRUE(sameValue(*k->second, *w->second)) << what << " key " << k->first;
    for (auto k2 = kept.begin(), w2 = whole.begin(); k2 != kept.end(); ++k2, ++w2) {
      EXPECT_EQ(k->second == k2->second, w->second == w2->second)
          << what << " keys " << k->first << " and " << k2->first;
    }
  }
}

TEST(MapRecordsOnRequest, EveryModuleGivesTheRecordsOfAWholeReading) {
  std::vector<testing::MapModuleFile> files = testing::mapModules(testing::contentRoot());
  for (const auto& fixture : {"900", "901"}) {
    files.push_back(
        {0, std::string("map.mapdata_") + fixture,
         testing::fixtureRoot() / "map" / (std::string("mapdata_") + fixture + ".json")});
  }
  ASSERT_GE(files.size(), 18u);
  for (const auto& file : files) {
    const auto root = file.chapterId == 0 ? testing::fixtureRoot() : testing::contentRoot();
    core::ContentLoader loader(root);
    // Half the records are asked for one by one first, in reverse key order.
    auto kept = loader.freshLoad<MapData>(file.module, parseMapData);
    const MapData whole = readWhole(file.file, file.module);
    std::vector<std::int64_t> ids;
    for (const auto& [id, stage] : whole.stageinfo()) ids.push_back(id);
    for (std::size_t i = ids.size(); i-- > 0;) {
      if (i % 2 == 0) {
        EXPECT_TRUE(sameValue(*kept->getStageInfo(ids[i]), *whole.getStageInfo(ids[i])));
      }
    }
    EXPECT_TRUE(sameValue(*kept->getMapInfo(20), *whole.getMapInfo(20))) << file.module;
    expectSameTables(kept->mapinfo(), whole.mapinfo(), file.module);
    expectSameTables(kept->stageinfo(), whole.stageinfo(), file.module);
    EXPECT_EQ(kept->offsets().E_OFFSET_N, whole.offsets().E_OFFSET_N) << file.module;
    EXPECT_EQ(kept->offsets().H_OFFSET_N, whole.offsets().H_OFFSET_N) << file.module;
  }
}

TEST(MapRecordsOnRequest, ARecordIsBuiltOnceAndTheTablesHoldThatVeryRecord) {
  core::ContentLoader loader(testing::fixtureRoot());
  auto data = loader.freshLoad<MapData>("map.mapdata_900", parseMapData);
  auto first = data->getStageInfo(9003);  // a sameAs key before the record it names
  ASSERT_TRUE(first);
  EXPECT_EQ(data->getStageInfo(9001), first);
  first->difficulty = 20;
  EXPECT_EQ(data->getStageInfo(9001)->difficulty, 20) << "the stamp stays on the built record";
  EXPECT_EQ(data->stageinfo().at(9001), first);
  EXPECT_EQ(data->stageinfo().at(9003), first);
  EXPECT_EQ(data->getMapInfo(10), data->mapinfo().at(10));
  auto prologue = loader.freshLoad<MapData>("map.mapdata_901", parseMapData);
  auto hard = prologue->getMapInfo(20);
  EXPECT_EQ(prologue->getMapInfo(10), hard);
  // A record the host keeps stays valid after the module is gone.
  data.reset();
  loader.drop("map.mapdata_900");
  EXPECT_EQ(first->displayprm.stagename, "E900-1");
}

TEST(MapRecordsOnRequest, ThreadsAskingAtOnceGetTheVeryRecords) {
  core::ContentLoader loader(testing::contentRoot());
  auto data = loader.freshLoad<MapData>("map.mapdata_101", parseMapData);
  const MapData whole = readWhole(loader.fileFor("map.mapdata_101"), "map.mapdata_101");
  std::vector<std::int64_t> ids;
  for (const auto& [id, stage] : whole.stageinfo()) ids.push_back(id);
  std::vector<std::vector<const StageInfo*>> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&, t] {
      for (std::int64_t id : ids) seen[t].push_back(data->getStageInfo(id).get());
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& pointers : seen) EXPECT_EQ(pointers, seen[0]);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(data->stageinfo().at(ids[i]).get(), seen[0][i]) << ids[i];
  }
}

}  // namespace
}  // namespace lookbook
