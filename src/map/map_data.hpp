// Reading a map data module (format: docs/map-format.md).
#pragma once

#include "core/json_node.hpp"
#include "lookbook/map_records.hpp"

namespace lookbook {

// Builds a map data module from its document. Enumeration members written by name are resolved
// here; a name the enumeration lacks, like any other fault of the content, raises ContentError
// at the module, file and key.
MapData parseMapData(const core::JsonNode& root);

}  // namespace lookbook
