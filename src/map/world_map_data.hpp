// Reading the world map table ("world.worldmap", format: docs/map-format.md).
#pragma once

#include "core/json_node.hpp"
#include "lookbook/world_map.hpp"

namespace lookbook {

inline constexpr const char* worldMapModule = "world.worldmap";

// Builds the world map table from its document; raises ContentError.
WorldMapInfo parseWorldMapInfo(const core::JsonNode& root);

}  // namespace lookbook
