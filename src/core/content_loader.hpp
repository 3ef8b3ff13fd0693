// The content loader: maps a dotted module name to a JSON file under the content root, builds
// the module's records from it and keeps them in a cache that can drop one name. The cache holds
// no module alive: an entry lasts while a bridge or the host holds its module, and a module no
// one holds leaves memory.
#pragma once

#include <simdjson.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/json_node.hpp"
#include "core/module_file.hpp"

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

  // Ordinary load: the cached module if someone still holds it, else reads and builds it.
  // `build` turns the document's root into the module's value; it must copy what it keeps,
  // since the document is reused by the next load. Raises ModuleNotFoundError or ContentError;
  // a failed load caches nothing.
  template <class T>
  std::shared_ptr<const T> load(std::string_view module,
                                const std::function<T(const JsonNode&)>& build) {
    if (auto found = cache_.find(module);
        found != cache_.end() && found->second.type == std::type_index(typeid(T))) {
      if (auto held = found->second.value.lock()) return std::static_pointer_cast<const T>(held);
    }
    std::shared_ptr<const T> value;
    // Not make_shared: the cache's weak reference keeps the control block, and the module's
    // own storage must not stay with it.
    parse(module, [&](const JsonNode& root) { value.reset(new const T(build(root))); });
    remember(module, value, std::type_index(typeid(T)));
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
  // True while the cache has the module and someone holds it.
  bool isCached(std::string_view module) const;
  // The names of the modules cached and held, in name order.
  std::vector<std::string> heldModules() const;
  // The entries the cache has, held or not: an entry whose module no one holds any more stays
  // until the next load that builds a module.
  std::size_t entryCount() const noexcept { return cache_.size(); }

  // A document larger than this leaves the parser's buffers behind it: the parser gives them
  // back after building the module, so one large module does not keep its parse's memory.
  static constexpr std::size_t keptParseCapacity = std::size_t{1} << 20;
  // The size of document the parser's buffers now hold, 0 when it holds none.
  std::size_t parseCapacity() const noexcept { return parser_.capacity(); }

 private:
  struct Entry {
    std::weak_ptr<const void> value;
    std::type_index type;
  };

  void parse(std::string_view module, const std::function<void(const JsonNode&)>& build);
  // Enters a module built afresh, and forgets the entries of modules no one holds any more.
  void remember(std::string_view module, std::shared_ptr<const void> value, std::type_index type);
  // Reads the file of `source` (at `relative` below the root) into the loader's text buffer,
  // padded for the parser; raises ModuleNotFoundError for no file or a file outside the root,
  // and ContentError for one that is no regular file, is larger than the parser reads, or grew
  // while it was read.
  std::string_view readFile(const ModuleSource& source, std::string_view relative);

  std::filesystem::path root_;
  RootFolder rootFolder_;  // the root held open, from the first load that finds it
  simdjson::dom::parser parser_;
  std::unique_ptr<char[]> text_;  // the last module's text, kept for the next load
  std::size_t textCapacity_ = 0;
  std::map<std::string, Entry, std::less<>> cache_;
};

}  // namespace lookbook::core
