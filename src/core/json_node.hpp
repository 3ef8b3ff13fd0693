// Reading a content module's JSON with errors that name the module, its file and the key path.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace lookbook::core {

// The module a document was read from, for error messages.
struct ModuleSource {
  std::string module;
  std::string file;
};

// One value of a parsed document and its key path from the root ("eventPoints[2].pos.x").
class JsonNode {
 public:
  JsonNode(simdjson::dom::element element, const ModuleSource& source, std::string path);

  const std::string& path() const noexcept { return path_; }
  const ModuleSource& source() const noexcept { return *source_; }
  // "module (file) at path", the place an error or an Enum read reports.
  std::string where() const;

  bool isObject() const;
  bool isArray() const;
  bool isString() const;
  bool isNumber() const;
  // A number written with a fraction or exponent (1.0), as opposed to a plain integer (1).
  bool isFractionalForm() const;

  std::string asString() const;
  bool asBool() const;
  // A whole number, written 2 or 2.0 alike; raises for 2.5, a text, or anything else.
  std::int64_t asInt() const;
  double asNumber() const;

  // The member `key` of an object, or nothing; raises if this is no object.
  std::optional<JsonNode> field(std::string_view key) const;
  // The member `key`, which must be present.
  JsonNode require(std::string_view key) const;
  // Raises for any member of this object whose key is not listed.
  void expectKeys(std::initializer_list<std::string_view> allowed) const;
  // Visits an object's members in their written order.
  void forEachMember(const std::function<void(std::string_view, const JsonNode&)>& visit) const;
  // Visits an array's elements in order.
  void forEachElement(const std::function<void(const JsonNode&)>& visit) const;
  std::size_t arraySize() const;

  [[noreturn]] void fail(const std::string& message) const;

 private:
  std::string typeName() const;

  simdjson::dom::element element_;
  const ModuleSource* source_;
  std::string path_;
};

// Byte offset of the first syntax error in `text`, or nothing if it is well-formed JSON.
std::optional<std::size_t> locateSyntaxError(std::string_view text);
// "line L, column C" of a byte offset.
std::string describeOffset(std::string_view text, std::size_t offset);

}  // namespace lookbook::core
