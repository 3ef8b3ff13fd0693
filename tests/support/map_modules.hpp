// Every map data module of a content root, loaded once, for the content tests that look across
// modules (stage ids, story ids, the event maps).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "support/map_host.hpp"

namespace lookbook::testing {

struct LoadedMapModule {
  MapModuleFile file;
  std::shared_ptr<const MapData> data;
  std::shared_ptr<const MapInfo> easy;  // the record for 10, or null
  std::shared_ptr<const MapInfo> hard;  // the record for 20, or null
  // The distinct map records: one where both difficulties share it (the prologue), else two.
  std::vector<std::shared_ptr<const MapInfo>> records() const;
  // True where both difficulties share one record.
  bool shared() const { return easy == hard; }
};

// The modules under the shipped content root that load, in chapter id order. A module that does
// not load is left out here; MapContent.EveryModuleLoadsWithARecordForEachDifficulty reports it.
const std::vector<LoadedMapModule>& shippedMapModules();

// The chapter ids of the 18 map data modules the game ships: the prologue, chapters 1 to 8 and
// the nine event maps.
const std::vector<std::int64_t>& allMapChapterIds();

// The chapter ids among allMapChapterIds() that have no loaded module.
std::vector<std::int64_t> missingMapChapterIds(const std::vector<LoadedMapModule>& modules);

// A human-readable list of chapter ids: "101, 102".
std::string joinIds(const std::vector<std::int64_t>& ids);

}  // namespace lookbook::testing
