// The world map screen's bridge: the world map table, one entry per chapter and event map.
//
// The table is content ("world.worldmap", format: docs/map-format.md), built on the first
// WorldMapView_getWorldMapInfo and then handed out as the very same table on every call, for
// the life of the layer; the layer never changes it. The host owns nothing of it but may keep
// the pointer as long as it likes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lookbook/export.hpp"
#include "lookbook/log.hpp"
#include "lookbook/point.hpp"
#include "lookbook/record_fields.hpp"

namespace lookbook {

// One entry of the world map.
struct WorldMapEntry {
  std::int64_t chapterID = 0;  // the chapter id the host passes to MapView (101, not 1)
  std::string subtitle;        // a short label above the title
  std::string title;           // the name of the chapter's land or of the event
  Point pos;                   // the entry's place on the world map
  bool forcedisplay = false;   // true for the chapters, false for the events

  static constexpr auto fields() {
    return std::tuple{
        field("chapterID", &WorldMapEntry::chapterID),
        field("subtitle", &WorldMapEntry::subtitle),
        field("title", &WorldMapEntry::title),
        field("pos", &WorldMapEntry::pos),
        field("forcedisplay", &WorldMapEntry::forcedisplay),
    };
  }
};

// The world map table.
struct WorldMapInfo {
  std::vector<WorldMapEntry> worldInfo;  // in display order

  static constexpr auto fields() {
    return std::tuple{
        field("worldInfo", &WorldMapInfo::worldInfo),
    };
  }
};

// The host's world map view object. WorldMapView neither uses nor keeps it.
class LOOKBOOK_API WorldMapViewObject {
 public:
  virtual ~WorldMapViewObject() = default;
};

// The bridge. No state but the table. Every call first enters the layer (layer.hpp).
class LOOKBOOK_API WorldMapView {
 public:
  struct State;  // the bridge's state, the library's own
  ~WorldMapView();
  WorldMapView(const WorldMapView&) = delete;
  WorldMapView& operator=(const WorldMapView&) = delete;

  // Logs "WorldMapView_enter() 2nd"; nothing else.
  void enter(const std::shared_ptr<WorldMapViewObject>& cobj);
  // Logs "WorldMapView_getWorldMapInfo()" and returns the table, the same one on every call.
  // The first call builds it; a missing or malformed table file (a fault of the content, not
  // of the call) raises ModuleNotFoundError or ContentError then, and the next call tries
  // again.
  std::shared_ptr<const WorldMapInfo> getWorldMapInfo();
  // Logs "WorldMapView_exit()"; nothing else.
  void exit();

 private:
  friend class Layer;
  explicit WorldMapView(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Entry points over the process-wide layer (see layer.hpp).
LOOKBOOK_API void WorldMapView_enter(std::shared_ptr<WorldMapViewObject> cobj);
LOOKBOOK_API std::shared_ptr<const WorldMapInfo> WorldMapView_getWorldMapInfo();
LOOKBOOK_API void WorldMapView_exit();

}  // namespace lookbook
