// The stage id space over all map modules: every number from 2001 to 2283 is the id of exactly
// one event point. A record that serves both difficulties (the prologue's) counts once. Until
// every map module is present, the test checks the points that are there.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/map_modules.hpp"

namespace lookbook {
namespace {

constexpr std::int64_t kFirstStageId = 2001;
constexpr std::int64_t kLastStageId = 2283;

// Where a point id stands: module and difficulty.
std::string placeOf(const testing::LoadedMapModule& module, const MapInfo& record) {
  std::string place = module.file.module;
  if (module.easy.get() == &record && module.hard.get() == &record) return place;
  return place + (module.easy.get() == &record ? " EASY" : " HARD");
}

std::map<std::int64_t, std::vector<std::string>> pointOwners() {
  std::map<std::int64_t, std::vector<std::string>> owners;
  for (const auto& module : testing::shippedMapModules()) {
    for (const auto& record : module.records()) {
      for (const auto& point : record->eventPoints) {
        owners[point.id].push_back(placeOf(module, *record));
      }
    }
  }
  return owners;
}

TEST(StageIdSpace, EveryPointIdLiesInTheSpaceAndNamesOnePointOnly) {
  ASSERT_FALSE(testing::shippedMapModules().empty());
  for (const auto& [id, places] : pointOwners()) {
    EXPECT_GE(id, kFirstStageId) << "point " << id << " in " << places.front();
    EXPECT_LE(id, kLastStageId) << "point " << id << " in " << places.front();
    if (places.size() > 1) {
      std::string all;
      for (const auto& place : places) all += (all.empty() ? "" : ", ") + place;
      ADD_FAILURE() << "point id " << id << " is used " << places.size() << " times: " << all;
    }
  }
}

TEST(StageIdSpace, EveryNumberOfTheSpaceIsAPointOnceAllMapsArePresent) {
  auto missing = testing::missingMapChapterIds(testing::shippedMapModules());
  if (!missing.empty()) {
    GTEST_SKIP() << "map modules the content does not hold: " << testing::joinIds(missing);
  }
  auto owners = pointOwners();
  for (std::int64_t id = kFirstStageId; id <= kLastStageId; ++id) {
    EXPECT_TRUE(owners.contains(id)) << id << " is the id of no event point";
  }
}

}  // namespace
}  // namespace lookbook
