#include "map/map_view_state.hpp"
#include "map/world_map_data.hpp"

namespace lookbook {
namespace {

WorldMapEntry worldMapEntry(const core::JsonNode& node) {
  node.expectKeys({"chapterID", "subtitle", "title", "pos", "forcedisplay"});
  WorldMapEntry entry;
  entry.chapterID = node.require("chapterID").asInt();
  entry.subtitle = node.require("subtitle").asString();
  entry.title = node.require("title").asString();
  core::JsonNode pos = node.require("pos");
  pos.expectKeys({"x", "y"});
  entry.pos = Point{pos.require("x").asInt(), pos.require("y").asInt()};
  entry.forcedisplay = node.require("forcedisplay").asBool();
  return entry;
}

}  // namespace

WorldMapInfo parseWorldMapInfo(const core::JsonNode& root) {
  root.expectKeys({"worldInfo"});
  WorldMapInfo table;
  root.require("worldInfo").forEachElement([&](const core::JsonNode& node) {
    table.worldInfo.push_back(worldMapEntry(node));
  });
  return table;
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
    state_->worldMapInfo = state_->loader->load<WorldMapInfo>(worldMapModule, parseWorldMapInfo);
  }
  return state_->worldMapInfo;
}

void WorldMapView::exit() {
  auto held = state_->guard->hold("WorldMapView_exit");
  (*state_->log)("WorldMapView_exit()");
}

}  // namespace lookbook
