/*
 * Loads the map modules found under the shipped content root once and works out which expected
 * chapters are absent. The file list comes from mapModules, each file goes through one loader, and
 * the result is kept for the whole test program. Missing chapters are judged against a fixed id
 * list, not against the folder.
 */
#include "support/map_modules.hpp"

#include <algorithm>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "map/map_data.hpp"
#include "support/recording_host.hpp"

namespace lookbook::testing {

std::vector<std::shared_ptr<const MapInfo>> LoadedMapModule::records() const {
  std::vector<std::shared_ptr<const MapInfo>> out;
  if (easy) out.push_back(easy);
  // Compares pointers, not contents; a null hard record is skipped, so two nulls give an empty
  // list.
  if (hard && hard != easy) out.push_back(hard);
  return out;
}

const std::vector<LoadedMapModule>& shippedMapModules() {
  static const std::vector<LoadedMapModule> loaded = [] {
    std::vector<LoadedMapModule> out;
    core::ContentLoader loader(contentRoot());
    for (const auto& file : mapModules(contentRoot())) {
      try {
        auto data = loader.load<MapData>(file.module, parseMapData);
        // Both record lookups sit inside the try, so an Error from either also keeps the module
        // out.
        out.push_back({file, data, data->getMapInfo(10), data->getMapInfo(20)});
      } catch (const Error&) {
      }
    }
    return out;
  }();
  return loaded;
}

const std::vector<std::int64_t>& allMapChapterIds() {
  static const std::vector<std::int64_t> ids{100,   101,   102,   103,   104,   105,
                                             106,   107,   108,   30001, 30002, 30003,
                                             30004, 30005, 30006, 30007, 30008, 30009};
  return ids;
}

std::vector<std::int64_t> missingMapChapterIds(const std::vector<LoadedMapModule>& modules) {
  std::vector<std::int64_t> missing;
  for (auto id : allMapChapterIds()) {
    bool present = std::any_of(modules.begin(), modules.end(),
                               [&](const auto& module) { return module.file.chapterId == id; });
    if (!present) missing.push_back(id);
  }
  return missing;
}

std::string joinIds(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (auto id : ids) {
    if (!out.empty()) out += ", ";
    out += std::to_string(id);
  }
  return out;
}

}  // namespace lookbook::testing
