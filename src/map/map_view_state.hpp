// The map screens' bridge states, built by the layer.
#pragma once

#include <memory>
#include <string>

#include "core/call_guard.hpp"
#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "lookbook/map.hpp"
#include "lookbook/world_map.hpp"
#include "map/map_data.hpp"

namespace lookbook {

struct LOOKBOOK_LOCAL MapView::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard)
      : loader(&loader), log(&log), guard(&guard) {}

  // The load step: keeps the chapter's module, loading it afresh unless it is the kept one.
  void loadMapData(std::int64_t chapterid);

  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  std::string mMapfile;
  std::shared_ptr<const MapData> mMapDataInstance;
};

struct LOOKBOOK_LOCAL WorldMapView::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard)
      : loader(&loader), log(&log), guard(&guard) {}

  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  std::shared_ptr<const WorldMapInfo> worldMapInfo;
};

}  // namespace lookbook
