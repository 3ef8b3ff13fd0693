// The map screen's bridge, for chapter maps and event maps alike.
//
// MapView loads the map data module of the asked chapter id ("map.mapdata_<chapterid>"), keeps
// that one module between calls and hands the host the module's own records. It loads again
// only when the chapter changes or after MapView_exit, and every load is a fresh one: the
// records are built anew. Records are handed out by shared pointer and owned jointly by the
// module and the host: one the host keeps stays valid after MapView drops its module.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lookbook/export.hpp"
#include "lookbook/log.hpp"
#include "lookbook/map_records.hpp"

namespace lookbook {

// The host's map view object. MapView calls it only from within MapView_ready, on that call's
// thread, and keeps no reference to it.
class LOOKBOOK_API MapViewObject {
 public:
  virtual ~MapViewObject() = default;
  // Once per MapView_ready: the map record of the asked difficulty, or null when the map has
  // none for it. What it returns is not used.
  virtual void readyComplete(std::shared_ptr<const MapInfo> mapinfo) = 0;
};

// The bridge. State: the name of the kept module and the module, both set or both empty.
//
// Every entry point writes its first log line before any other work; the data entry points
// format their ids with "%d", so a missing (nullopt) or non-numeric id raises LogFormatError
// there and nothing else happens. A chapter id without a map data module raises
// ModuleNotFoundError (bad content raises ContentError) from the load step; the
// kept module then stays kept and a later call for that chapter id tries the load again. Every
// call first enters the layer (layer.hpp): made from within readyComplete it raises StateError
// and changes nothing.
class LOOKBOOK_API MapView {
 public:
  struct State;  // the bridge's state, the library's own
  ~MapView();
  MapView(const MapView&) = delete;
  MapView& operator=(const MapView&) = delete;

  // Logs "MapView_enter()"; keeps nothing, loads nothing.
  void enter(const std::shared_ptr<MapViewObject>& cobj);
  // Loads the chapter's module unless it is the kept one, then hands the map record of the
  // difficulty (null for a code the map lacks) to cobj->readyComplete. A null cobj raises
  // StateError after the first log line, before the load step.
  void ready(const std::shared_ptr<MapViewObject>& cobj, const std::optional<LogArg>& chapterid,
             const std::optional<LogArg>& difficulty);
  // The kept module's map record for the difficulty, or null.
  std::shared_ptr<const MapInfo> getMapInfo(const std::optional<LogArg>& chapterid,
                                            const std::optional<LogArg>& difficulty);
  // The kept module's stage record for the stage id, stamped with the difficulty code, or null
  // for an id the map does not hold (then logs "MapView_getStageInfo() nil").
  std::shared_ptr<const StageInfo> getStageInfo(const std::optional<LogArg>& chapterid,
                                                const std::optional<LogArg>& stageid,
                                                const std::optional<LogArg>& difficulty);
  // Forgets the kept module; the next data entry point loads afresh.
  void exit();

  // The kept module's name ("map.mapdata_101"), or "" when nothing is kept.
  const std::string& keptModule() const noexcept;

 private:
  friend class Layer;
  friend struct LayerAccess;
  explicit MapView(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Entry points over the process-wide layer (see layer.hpp); the same contracts as above.
LOOKBOOK_API void MapView_enter(std::shared_ptr<MapViewObject> cobj);
LOOKBOOK_API void MapView_ready(std::shared_ptr<MapViewObject> cobj, const LogArg& chapterid,
                                const LogArg& difficulty);
LOOKBOOK_API std::shared_ptr<const MapInfo> MapView_getMapInfo(const LogArg& chapterid,
                                                               const LogArg& difficulty);
LOOKBOOK_API std::shared_ptr<const StageInfo> MapView_getStageInfo(const LogArg& chapterid,
                                                                   const LogArg& stageid,
                                                                   const LogArg& difficulty);
LOOKBOOK_API void MapView_exit();

}  // namespace lookbook
