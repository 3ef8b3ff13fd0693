// The layer's parts that the library's own tests and tools reach and a host does not.
#pragma once

#include <memory>

#include "core/content_loader.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/map.hpp"
#include "lookbook/outdoor.hpp"
#include "map/map_data.hpp"
#include "outdoor/outdoor_tables.hpp"

namespace lookbook {

struct LayerAccess {
  static core::ContentLoader& loader(Layer& layer);
  // The map data module MapView keeps, or null.
  static const std::shared_ptr<const MapData>& keptData(const MapView& map);
  // Replaces the wall clock of the outing pick (tests set the time); an empty clock restores
  // the system's. Enters the layer as a call does.
  static void setClock(OutdoorData& outdoor, WallClock clock);
};

}  // namespace lookbook
