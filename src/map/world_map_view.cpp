/*
 * Reads the world map table through the generic record reader and hands it to the world map
 * screen. The first getWorldMapInfo call loads it, and later calls return the same shared table,
 * which exit leaves in place.
 */
#include "core/record_reader.hpp"
#include "map/map_view_state.hpp"
#include "map/world_map_data.hpp"

namespace lookbook {
WorldMapInfo parseWorldMapInfo(const core::JsonNode& root) {
  return core::readRecord<WorldMapInfo>(root, core::PlainValues{});
}

WorldMapView::WorldMapView(std::unique_ptr<State> state) : state_(std::move(state)) {}
WorldMapView::~WorldMapView() = default;

void WorldMapView::enter(const std::shared_ptr<WorldMapViewObject>&) {
  auto held = state_->guard->hold("WorldMapView_enter");
  (*state_->log)("WorldMapView_enter() 2nd");
}

std::shared_ptr<const WorldMapInfo> WorldMapView::getWorldMapInfo() {
  auto held = state_->guard->hold("WorldMapView_getWorldMapInfo");
  (*state_->log)("WorldMapView_getWorldMapInfo()");
  if (!state_->worldMapInfo) {
    // A load that throws leaves the pointer null, so the next call tries again.
    state_->worldMapInfo = state_->loader->load<WorldMapInfo>(worldMapModule, parseWorldMapInfo);
  }
  return state_->worldMapInfo;
}

void WorldMapView::exit() {
  auto held = state_->guard->hold("WorldMapView_exit");
  (*state_->log)("WorldMapView_exit()");
}

}  // namespace lookbook
