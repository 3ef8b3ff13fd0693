#include "core/content_loader.hpp"
#include "core/json_node.hpp"
#include "lookbook/world_map.hpp"

namespace lookbook {
namespace {

constexpr const char* worldMapModule = "world.worldmap";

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

WorldMapView::WorldMapView(core::ContentLoader& loader, const ScriptLog& log)
    : loader_(&loader), log_(&log) {}

void WorldMapView::enter(const std::shared_ptr<WorldMapViewObject>&) {
  (*log_)("WorldMapView_enter() 2nd");
}

std::shared_ptr<const WorldMapInfo> WorldMapView::getWorldMapInfo() {
  (*log_)("WorldMapView_getWorldMapInfo()");
  if (!worldMapInfo_)
    worldMapInfo_ = loader_->load<WorldMapInfo>(worldMapModule, parseWorldMapInfo);
  return worldMapInfo_;
}

void WorldMapView::exit() { (*log_)("WorldMapView_exit()"); }

}  // namespace lookbook
