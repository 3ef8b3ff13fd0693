#include "core/content_loader.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/module_file.hpp"
#include "lookbook/errors.hpp"

namespace lookbook::core {
namespace {

bool isSegmentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// True if `path` is `root` itself or a path below it (both resolved).
bool isBelow(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return rootEnd == root.end();
}

}  // namespace

ContentLoader::ContentLoader(std::filesystem::path root) : root_(std::move(root)) {}

bool ContentLoader::isModuleName(std::string_view module) {
  if (module.empty()) return false;
  bool segmentStart = true;
  for (char c : module) {
    if (c == '.') {
      if (segmentStart) return false;
      segmentStart = true;
    } else if (isSegmentChar(c)) {
      segmentStart = false;
    } else {
      return false;
    }
  }
  return !segmentStart;
}

std::filesystem::path ContentLoader::fileFor(std::string_view module) const {
  if (!isModuleName(module)) {
    throw ModuleNotFoundError(std::string(module), "",
                              "not a module name (segments of letters, digits and '_' only)");
  }
  std::filesystem::path file = root_;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = module.find('.', start);
    std::string segment(module.substr(start, dot - start));
    if (dot == std::string_view::npos) {
      file /= segment + ".json";
      break;
    }
    file /= segment;
    start = dot + 1;
  }
  return file;
}

void ContentLoader::drop(std::string_view module) {
  if (auto found = cache_.find(module); found != cache_.end()) cache_.erase(found);
}

bool ContentLoader::isCached(std::string_view module) const {
  auto found = cache_.find(module);
  return found != cache_.end() && !found->second.value.expired();
}

std::vector<std::string> ContentLoader::heldModules() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : cache_) {
    if (!entry.value.expired()) names.push_back(name);
  }
  return names;
}

void ContentLoader::remember(std::string_view module, std::shared_ptr<const void> value,
                             std::type_index type) {
  std::erase_if(cache_, [](const auto& entry) { return entry.second.value.expired(); });
  cache_.insert_or_assign(std::string(module), Entry{std::move(value), type});
}

ContentLoader::Place ContentLoader::placeOf(std::string_view module,
                                            const std::filesystem::path& file) {
  // The name cannot leave the root, but a symbolic link on the way can. A path whose folders
  // below the root are no links, and whose file is no link (openFile opens it so), lies below
  // the root; one with a link on the way is read only if the path it resolves to lies below
  // the root's own resolved path.
  std::error_code ec;
  std::filesystem::path at = root_;
  for (std::size_t start = 0, dot; (dot = module.find('.', start)) != std::string_view::npos;
       start = dot + 1) {
    at /= module.substr(start, dot - start);
    const auto status = std::filesystem::symlink_status(at, ec);
    if (ec || !std::filesystem::exists(status)) return Place::missing;
    if (std::filesystem::is_symlink(status)) return resolvedPlaceOf(file);
    if (!std::filesystem::is_directory(status)) return Place::missing;
  }
  return Place::belowUnlessLinked;
}

ContentLoader::Place ContentLoader::resolvedPlaceOf(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Place::missing;
  return liesBelowRoot(file) ? Place::below : Place::outside;
}

std::string_view ContentLoader::readFile(const ModuleSource& source, Place place) {
  auto missing = [&] {
    return ModuleNotFoundError(source.module, source.file, "no file " + source.file);
  };
  ModuleFile file(source.file, place == Place::belowUnlessLinked);
  if (!file.isOpen() && file.isLink()) {
    // The file itself is a link: read it only if it resolves below the root.
    place = resolvedPlaceOf(source.file);
    if (place == Place::below) file = ModuleFile(source.file, false);
  }
  if (place == Place::outside) {
    throw ModuleNotFoundError(source.module, source.file,
                              source.file + " lies outside the content root " + root_.string());
  }
  if (!file.isOpen() || !file.isRegular()) throw missing();
  const std::size_t size = file.size();
  if (textCapacity_ < size) {
    text_ = std::make_unique<char[]>(size + simdjson::SIMDJSON_PADDING);
    textCapacity_ = size;
  }
  if (!file.read(text_.get(), size)) {
    throw ModuleNotFoundError(source.module, source.file, "cannot read " + source.file);
  }
  std::memset(text_.get() + size, 0, simdjson::SIMDJSON_PADDING);
  return std::string_view(text_.get(), size);
}

bool ContentLoader::liesBelowRoot(const std::filesystem::path& file) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(file, ec);
  if (ec) return false;
  if (!resolvedRoot_.empty() && isBelow(resolved, resolvedRoot_)) return true;
  // The root is resolved once; it is resolved again before a file is refused, in case the
  // root's own links have changed since.
  auto root = std::filesystem::canonical(root_, ec);
  if (ec) return false;
  resolvedRoot_ = root;
  return isBelow(resolved, resolvedRoot_);
}

void ContentLoader::parse(std::string_view module,
                          const std::function<void(const JsonNode&)>& build) {
  auto file = fileFor(module);
  ModuleSource source{std::string(module), file.string()};
  const Place place = placeOf(module, file);
  if (place == Place::missing) {
    throw ModuleNotFoundError(source.module, source.file, "no file " + source.file);
  }
  const std::string_view text = readFile(source, place);
  // A large document's buffers go back once its module is built or the load has failed.
  struct Release {
    ContentLoader& loader;
    std::size_t size;
    ~Release() {
      if (size > keptParseCapacity) {
        loader.parser_ = simdjson::dom::parser();
        loader.text_.reset();
        loader.textCapacity_ = 0;
      }
    }
  } release{*this, text.size()};
  simdjson::dom::element root;
  // The text is padded as the parser needs, so the parser reads it where it stands.
  if (auto error = parser_.parse(text.data(), text.size(), false).get(root);
      error != simdjson::SUCCESS) {
    auto offset = locateSyntaxError(text);
    throw ContentError(source.module, source.file, offset ? describeOffset(text, *offset) : "root",
                       std::string("malformed JSON: ") + simdjson::error_message(error));
  }
  build(JsonNode(root, source, parser_.doc));
}

}  // namespace lookbook::core
