// The outing result tables ("outdoor.outdoordata") and their reading.
#pragma once

#include <memory>
#include <random>
#include <vector>

#include "core/call_guard.hpp"
#include "core/content_loader.hpp"
#include "core/json_node.hpp"
#include "lookbook/outdoor.hpp"

namespace lookbook {

// The three tables, by kind; each record is kept and handed over as the same record.
struct OutdoorTables {
  std::vector<std::shared_ptr<const OutdoorResultInfo>> normalUiInfo;  // kind NORMAL
  std::vector<std::shared_ptr<const OutdoorResultInfo>> srareUiInfo;   // kind SRARE
  std::vector<std::shared_ptr<const OutdoorResultInfo>> limitUiInfo;   // kind LIMIT
};

// Builds the tables from the module's document; raises ContentError.
OutdoorTables parseOutdoorTables(const core::JsonNode& root);

// The module name of the tables.
inline constexpr const char* outdoorTablesModule = "outdoor.outdoordata";

// The bridge's state, built by the layer.
struct LOOKBOOK_LOCAL OutdoorData::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard);

  const std::vector<std::shared_ptr<const OutdoorResultInfo>>* tableFor(std::int64_t uiType);

  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  WallClock clock;
  std::mt19937_64 generator;  // the layer's own, reseeded by every pick
  std::shared_ptr<const OutdoorTables> tables;
};

}  // namespace lookbook
