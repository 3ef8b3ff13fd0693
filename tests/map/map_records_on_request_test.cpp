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
#include "support/same_record.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using testing::sameValue;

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
  // Every module is loaded before any record is asked for, each by one of two loaders, so the
  // records are read after the loader's buffers have held other documents.
  core::ContentLoader contentLoader(testing::contentRoot());
  core::ContentLoader fixtureLoader(testing::fixtureRoot());
  std::vector<std::shared_ptr<const MapData>> loaded;
  for (const auto& file : files) {
    auto& loader = file.chapterId == 0 ? fixtureLoader : contentLoader;
    loaded.push_back(loader.freshLoad<MapData>(file.module, parseMapData));
  }
  for (std::size_t m = 0; m < files.size(); ++m) {
    const auto& file = files[m];
    const auto& kept = loaded[m];
    const MapData whole = readWhole(file.file, file.module);
    // Half the records are asked for one by one first, in reverse key order.
    std::vector<std::int64_t> ids;
    for (const auto& [id, stage] : whole.stageinfo()) ids.push_back(id);
    for (std::size_t i = ids.size(); i-- > 0;) {
      if (i % 2 == 0) {
        EXPECT_TRUE(sameValue(*kept->getStageInfo(ids[i]), *whole.getStageInfo(ids[i])))
            << file.module << " stage " << ids[i];
      }
    }
    EXPECT_TRUE(sameValue(*kept->getMapInfo(20), *whole.getMapInfo(20))) << file.module;
    expectSameTables(kept->mapinfo(), whole.mapinfo(), file.module);
    expectSameTables(kept->stageinfo(), whole.stageinfo(), file.module);
    EXPECT_EQ(kept->offsets().E_OFFSET_N, whole.offsets().E_OFFSET_N) << file.module;
    EXPECT_EQ(kept->offsets().H_OFFSET_N, whole.offsets().H_OFFSET_N) << file.module;
  }
}

// A document over the size whose parse buffers the loader keeps is taken whole by the module
// instead of copied: its records are read from it after the loader has parsed others.
TEST(MapRecordsOnRequest, AModuleOverTheKeptParseSizeReadsItsRecordsAfterOtherLoads) {
  const auto source = testing::contentRoot() / "map" / "mapdata_101.json";
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  ASSERT_EQ(parser.load(source.string()).get(document), simdjson::SUCCESS);
  // Map 101 with its stage records written again under new ids until the file is large.
  std::string stages;
  int rounds = 0;
  while (stages.size() < 2 * core::ContentLoader::keptParseCapacity) {
    ++rounds;
    for (auto [key, value] : document["stageinfo"].get_object()) {
      simdjson::dom::element target;
      const std::int64_t shift = std::int64_t{100000} * rounds;
      stages += ",\n\"" + std::to_string(std::stoll(std::string(key)) + shift) + "\": ";
      stages += value["sameAs"].get(target) == simdjson::SUCCESS
                    ? "{\"sameAs\": " + std::to_string(std::int64_t(target) + shift) + "}"
                    : simdjson::minify(value);
    }
  }
  std::string text = simdjson::minify(document);
  text.insert(text.rfind("}}"), stages);
  testing::ScratchRoot root;
  root.write("map/mapdata_1.json", text);
  core::ContentLoader loader(root.root());
  auto large = loader.freshLoad<MapData>("map.mapdata_1", parseMapData);
  EXPECT_EQ(loader.parseCapacity(), 0u) << "the large document's buffers went back";
  auto other = loader.freshLoad<MapData>("map.mapdata_1", parseMapData);
  const MapData whole = readWhole(root.root() / "map" / "mapdata_1.json", "map.mapdata_1");
  EXPECT_EQ(large->stageinfo().size(), whole.stageinfo().size());
  expectSameTables(large->stageinfo(), whole.stageinfo(), "the large module");
  expectSameTables(large->mapinfo(), whole.mapinfo(), "the large module");
  EXPECT_NE(large->getStageInfo(100000 * rounds + 2005),
            other->getStageInfo(100000 * rounds + 2005));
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
