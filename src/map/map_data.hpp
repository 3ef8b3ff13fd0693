// Reading a map data module (format: docs/map-format.md).
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/json_node.hpp"
#include "lookbook/map_records.hpp"

namespace lookbook {

// One loaded map data module: its two tables and their accessors. It holds no other state.
class MapData {
 public:
  using MapTable = std::map<std::int64_t, std::shared_ptr<const MapInfo>>;
  using StageTable = std::map<std::int64_t, std::shared_ptr<const StageInfo>>;

  MapData(MapTable mapinfo, StageTable stageinfo, MapOffsets offsets);

  // The module's own map record for a difficulty code, or nothing (null) for a code it does
  // not hold. Raises nothing.
  std::shared_ptr<const MapInfo> getMapInfo(std::int64_t difficulty) const;
  // The module's own stage record for a stage id, or nothing (null) for an id it does not
  // hold. A HARD id gives the very record of its EASY twin. Raises nothing.
  std::shared_ptr<const StageInfo> getStageInfo(std::int64_t eid) const;

  // The two tables: map records by difficulty code, stage records by stage id.
  const MapTable& mapinfo() const noexcept { return mapinfo_; }
  const StageTable& stageinfo() const noexcept { return stageinfo_; }
  const MapOffsets& offsets() const noexcept { return offsets_; }

 private:
  MapTable mapinfo_;
  StageTable stageinfo_;
  MapOffsets offsets_;
};

// Builds a map data module from its document. Enumeration members written by name are resolved
// here; a name the enumeration lacks, like any other fault of the content, raises ContentError
// at the module, file and key.
MapData parseMapData(const core::JsonNode& root);

}  // namespace lookbook
