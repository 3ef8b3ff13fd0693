// The content loader: maps a dotted module name to a JSON file under the content root, builds
// the module's records from it and keeps them in a cache that can drop one name.
#pragma once

#include <simdjson.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "core/json_node.hpp"

namespace lookbook::core {

class ContentLoader {
 public:
  explicit ContentLoader(std::filesystem::path root);

  const std::filesystem::path& root() const noexcept { return root_; }

  // True for a name whose every dot-separated segment is letters, digits and '_'.
  static bool isModuleName(std::string_view module);
  // The file of a module: "serif.serifdata_0_1" is <root>/serif/serifdata_0_1.json. Raises
  // ModuleNotFoundError for a name that is no module name; such a name never reaches the file
  // system, so nothing outside the root can be named.
  std::filesystem::path fileFor(std::string_view module) const;

  // Ordinary load: the cached module if there is one, else reads and builds it. `build` turns
  // the document's root into the module's value; it must copy what it keeps, since the
  // document is reused by the next load. Raises ModuleNotFoundError or ContentError; a failed
  // load caches nothing.
  template <class T>
  std::shared_ptr<const T> load(std::string_view module,
                                const std::function<T(const JsonNode&)>& build) {
    if (auto found = cache_.find(module);
        found != cache_.end() && found->second.type == std::type_index(typeid(T))) {
      return std::static_pointer_cast<const T>(found->second.value);
    }
    std::shared_ptr<const T> value;
    parse(module, [&](const JsonNode& root) { value = std::make_shared<const T>(build(root)); });
    cache_.insert_or_assign(std::string(module), Entry{value, std::type_index(typeid(T))});
    return value;
  }

  // Fresh load: drops the cache's entry for the name first, so the module is built anew.
  template <class T>
  std::shared_ptr<const T> freshLoad(std::string_view module,
                                     const std::function<T(const JsonNode&)>& build) {
    drop(module);
    return load<T>(module, build);
  }

  void drop(std::string_view module);
  bool isCached(std::string_view module) const;

 private:
  struct Entry {
    std::shared_ptr<const void> value;
    std::type_index type;
  };

  void parse(std::string_view module, const std::function<void(const JsonNode&)>& build);

  std::filesystem::path root_;
  simdjson::dom::parser parser_;
  std::map<std::string, Entry, std::less<>> cache_;
};

}  // namespace lookbook::core
