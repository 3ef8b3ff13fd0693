// Reading a map data module (format: docs/map-format.md).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/json_node.hpp"
#include "lookbook/map_records.hpp"

namespace lookbook {

// One loaded map data module: its two tables and their accessors. A module loaded from
// content is kept compactly and builds each record on its first request, once: every later
// request, and the tables, hand out that very record. It holds no other state. Its accessors
// may be called from any thread.
class MapData {
 public:
  using MapTable = std::map<std::int64_t, std::shared_ptr<const MapInfo>>;
  using StageTable = std::map<std::int64_t, std::shared_ptr<const StageInfo>>;
  // A loaded module's content, kept for the records not yet asked for (private to the loader).
  struct Kept;

  MapData(MapTable mapinfo, StageTable stageinfo, MapOffsets offsets);
  MapData(std::unique_ptr<Kept> kept, MapOffsets offsets);
  MapData(MapData&&) noexcept;
  MapData& operator=(MapData&&) noexcept;
  ~MapData();

  // The module's own map record for a difficulty code, or nothing (null) for a code it does
  // not hold. Raises nothing but std::bad_alloc.
  std::shared_ptr<const MapInfo> getMapInfo(std::int64_t difficulty) const;
  // The module's own stage record for a stage id, or nothing (null) for an id it does not
  // hold. A HARD id gives the very record of its EASY twin. Raises nothing but std::bad_alloc.
  std::shared_ptr<const StageInfo> getStageInfo(std::int64_t eid) const;

  // The two tables: map records by difficulty code, stage records by stage id (every record
  // is built on the first call).
  const MapTable& mapinfo() const;
  const StageTable& stageinfo() const;
  const MapOffsets& offsets() const noexcept { return offsets_; }

 private:
  mutable MapTable mapinfo_;
  mutable StageTable stageinfo_;
  MapOffsets offsets_;
  std::unique_ptr<Kept> kept_;  // null once every record is built, or for tables given whole
};

// Builds a map data module from its document. Enumeration members written by name are resolved
// here; a name the enumeration lacks, like any other fault of the content, raises ContentError
// at the module, file and key.
MapData parseMapData(const core::JsonNode& root);

}  // namespace lookbook
