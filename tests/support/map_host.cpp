/*
 * Finds the chapter map modules under a root by file name alone, without opening them.
 */
#include "support/map_host.hpp"

#include <algorithm>
#include <charconv>

namespace lookbook::testing {

std::vector<MapModuleFile> mapModules(const std::filesystem::path& root) {
  std::vector<MapModuleFile> out;
  std::filesystem::path folder = root / "map";
  if (!std::filesystem::is_directory(folder)) return out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".json" || !stem.starts_with("mapdata_")) continue;
    // Eight is the length of "mapdata_", so "mapdata_101" leaves "101".
    std::string digits = stem.substr(8);
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The number must use up the whole remainder: "101b" parses as 101 but stops at the b and is
    // skipped.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) continue;
    out.push_back({id, "map." + stem, entry.path()});
  }
  // Directory iteration has no specified order.
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.chapterId < b.chapterId; });
  return out;
}

}  // namespace lookbook::testing
