// The outing result tables ("outdoor.outdoordata") and their reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/call_guard.hpp"
#include "core/content_loader.hpp"
#include "core/json_node.hpp"
#include "core/script_log.hpp"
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

// The wall clock in whole seconds since the epoch.
using WallClock = std::function<std::int64_t()>;
WallClock systemWallClock();

// The index (1 to count) that a pick draws for a wall-clock second: the first draw of the
// generator seeded with it. A count of 0 raises ArgumentError. Touches no layer.
std::int64_t drawIndex(std::int64_t seconds, std::size_t count);

// The bridge's state, built by the layer.
struct LOOKBOOK_LOCAL OutdoorData::State {
  State(core::ContentLoader& loader, const ScriptLog& log, core::CallGuard& guard);

  // Replaces the wall clock (tests set the time); an empty clock restores the system's. Enters
  // the layer as a call does.
  void setClock(WallClock replacement);

  const std::vector<std::shared_ptr<const OutdoorResultInfo>>* tableFor(std::int64_t uiType);

  core::ContentLoader* loader;
  const ScriptLog* log;
  core::CallGuard* guard;
  WallClock clock;
  std::mt19937_64 generator;  // the layer's own, reseeded by every pick
  std::shared_ptr<const OutdoorTables> tables;
};

}  // namespace lookbook
