/*
 * Turns a dotted module name into a file below the content root and that file into a JSON tree for
 * the caller's builder. The header's load template calls parse when the cache has nothing usable:
 * fileFor checks the name, readFile fills the text buffer, the parser reads it in place, and build
 * copies out the records, which load then hands to remember. Successive loads share the parser and
 * the buffer, so nothing that points into a document may outlive its build.
 */
#include "core/content_loader.hpp"

#include <algorithm>
#include <cstring>

#include "lookbook/errors.hpp"

namespace lookbook::core {
namespace {

bool isSegmentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

ContentLoader::ContentLoader(std::filesystem::path root) : root_(std::move(root)) {}

// segmentStart stays true while the current segment has no character, so a leading or doubled dot
// is refused in the loop and a trailing one by the last return: "a.b" passes, while ".a", "a..b"
// and "a." do not.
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
    // For the last segment dot is npos, and substr cuts the oversized count to the end of the
    // name. In "serif.serifdata_0_1" the first pass takes characters 0 to 4 and the second starts
    // at 6.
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
  // Replaces an entry of the same name, such as one that load passed over because it was of
  // another type.
  cache_.insert_or_assign(std::string(module), Entry{std::move(value), type});
}

std::string_view ContentLoader::readFile(const ModuleSource& source, std::string_view relative) {
  auto missing = [&] {
    return ModuleNotFoundError(source.module, source.file, "no file " + source.file);
  };
  // The root is opened once it is there, and then held: every module is opened below it.
  if (!rootFolder_.isOpen() && !rootFolder_.open(root_)) throw missing();
  ModuleFile file(rootFolder_, relative);
  switch (file.opened()) {
    case ModuleFile::Opened::regular: break;
    case ModuleFile::Opened::missing: throw missing();
    case ModuleFile::Opened::outside:
      throw ModuleNotFoundError(source.module, source.file,
                                source.file + " lies outside the content root " + root_.string());
    case ModuleFile::Opened::notRegular:
      throw ContentError(source.module, source.file, "root",
                         source.file + " is " + file.kind() + ", not a regular file");
  }
  // A file larger than the parser reads is refused before a buffer is made for it.
  if (file.size() > parser_.max_capacity()) {
    throw ContentError(source.module, source.file, "root",
                       source.file + " holds " + std::to_string(file.size()) +
                           " bytes, more than the parser reads (" +
                           std::to_string(parser_.max_capacity()) + ")");
  }
  std::size_t size = 0;
  switch (file.read(text_, textCapacity_, simdjson::SIMDJSON_PADDING, size)) {
    case ModuleFile::Read::whole: break;
    case ModuleFile::Read::changed:
      throw ContentError(source.module, source.file, "root",
                         source.file + " grew while it was read");
    case ModuleFile::Read::failed:
      throw ModuleNotFoundError(source.module, source.file, "cannot read " + source.file);
  }
  // The view leaves out the padding and points into text_, so it lasts only until the next read or
  // until parse's Release frees the buffer.
  return std::string_view(text_.get(), size);
}

void ContentLoader::parse(std::string_view module,
                          const std::function<void(const JsonNode&)>& build) {
  auto file = fileFor(module);
  ModuleSource source{std::string(module), file.string()};
  std::string relative(module);
  // Done only after fileFor has accepted the name, so the relative path can hold no empty or ".."
  // segment.
  std::replace(relative.begin(), relative.end(), '.', '/');
  relative += ".json";
  const std::string_view text = readFile(source, relative);
  // A large document's buffers go back once its module is built or the load has failed.
  struct Release {
    ContentLoader& loader;
    std::size_t size;
    ~Release() {
      // The limit is 1048576 bytes, and a text of exactly that size keeps its buffers. Replacing
      // the parser also destroys its document, so this must not run before build has returned or
      // thrown.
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
  build(JsonNode(root, source, parser_.doc, text.size() > keptParseCapacity));
}

}  // namespace lookbook::core
