// The host's side of the map screen for tests: a map view object that records what it is
// handed, a layer whose log lines are kept, and the map data modules present under a root.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"

namespace lookbook::testing {

class RecordingMapView : public MapViewObject {
 public:
  void readyComplete(std::shared_ptr<const MapInfo> mapinfo) override {
    received.push_back(std::move(mapinfo));
  }
  std::vector<std::shared_ptr<const MapInfo>> received;
};

struct MapHost {
  explicit MapHost(std::filesystem::path root)
      : layer(LayerOptions{std::move(root),
                           [this](std::string_view line) { logs.emplace_back(line); }}) {}
  MapView& map() { return layer.map(); }
  // The log lines written since the last call.
  std::vector<std::string> takeLogs() {
    auto out = std::move(logs);
    logs.clear();
    return out;
  }
  std::vector<std::string> logs;
  Layer layer;
};

// One map data module found under a content root.
struct MapModuleFile {
  std::int64_t chapterId = 0;
  std::string module;  // "map.mapdata_<chapterId>"
  std::filesystem::path file;
};

// Every content/map/mapdata_<number>.json under `root`, in chapter id order.
std::vector<MapModuleFile> mapModules(const std::filesystem::path& root);

}  // namespace lookbook::testing
