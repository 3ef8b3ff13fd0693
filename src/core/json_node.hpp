// Reading a content module's JSON with errors that name the module, its file and the key path.
#pragma once

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "lookbook/enum.hpp"

namespace lookbook::core {

// The module a document was read from, for error messages.
struct ModuleSource {
  std::string module;
  std::string file;
};

// One value of a parsed document and its key path from the root ("eventPoints[2].pos.x").
//
// A node is a view, like std::string_view: it refers to its parsed document and to the node it
// was reached from, and is valid while both live. The key path is only spelled out when an error
// needs it, so reading a module builds no text for the places that are fine.
class JsonNode {
 public:
  // The root of a document.
  JsonNode(simdjson::dom::element element, const ModuleSource& source)
      : element_(element), source_(&source) {}
  // The root of a document the loader has parsed, with that document, which a reader that
  // keeps the module compactly takes (keepDocument). `documentGoes`: the loader gives the
  // document's buffers back after this load.
  JsonNode(simdjson::dom::element element, const ModuleSource& source,
           simdjson::dom::document& document, bool documentGoes)
      : element_(element), source_(&source), document_(&document), documentGoes_(documentGoes) {}

  // The parsed document of a root the loader made, else null. It is reused by the next load.
  const simdjson::dom::document* document() const noexcept { return document_; }
  // The document of a root the loader made, for a module that reads its records later: the
  // document itself where the loader would give its buffers back (no node of it may be read
  // after this), else a copy of what it uses (copyDocument).
  simdjson::dom::document keepDocument() const;
  // The parsed value itself, for a check that needs no places (core/record_check.hpp).
  simdjson::dom::element element() const noexcept { return element_; }

  // The key path from the root, "root" for the root itself.
  std::string path() const;
  const ModuleSource& source() const noexcept { return *source_; }
  // "module (file) at path", the place an error or an Enum read reports.
  std::string where() const;

  bool isObject() const { return element_.type() == Type::OBJECT; }
  bool isArray() const { return element_.type() == Type::ARRAY; }
  bool isString() const { return element_.type() == Type::STRING; }
  bool isNumber() const {
    auto type = element_.type();
    return type == Type::INT64 || type == Type::UINT64 || type == Type::DOUBLE;
  }
  // A number written with a fraction or exponent (1.0), as opposed to a plain integer (1).
  bool isFractionalForm() const { return element_.type() == Type::DOUBLE; }

  std::string asString() const { return std::string(asText()); }
  // The text itself, valid while the document lives.
  std::string_view asText() const {
    std::string_view text;
    if (element_.get_string().get(text) != simdjson::SUCCESS) failExpected("a text");
    return text;
  }
  bool asBool() const {
    bool value = false;
    if (element_.get_bool().get(value) != simdjson::SUCCESS) failExpected("a boolean");
    return value;
  }
  // A whole number, written 2 or 2.0 alike; raises for 2.5, a text, or anything else.
  std::int64_t asInt() const {
    std::int64_t value = 0;
    if (element_.type() == Type::INT64 && element_.get_int64().get(value) == simdjson::SUCCESS) {
      return value;
    }
    return asWholeOfOther();
  }
  double asNumber() const {
    double value = 0;
    if (element_.get_double().get(value) != simdjson::SUCCESS) failExpected("a number");
    return value;
  }

  // The member `key` of an object, or nothing; raises if this is no object.
  std::optional<JsonNode> field(std::string_view key) const;
  // The member `key`, which must be present.
  JsonNode require(std::string_view key) const;

  // Visits each member of this object once, in written order, as `visit(index, member)` with
  // the index of its key in `keys` (at most 64 keys). Raises at the member for a key `keys`
  // lacks or one written twice, and if this is no object. Returns the keys seen: bit i for
  // keys[i]. One pass reads a record, checks its keys and finds its duplicates.
  template <class Visit>
  std::uint64_t visitMembers(std::span<const std::string_view> keys, Visit&& visit) const;
  // Raises "missing key" for the first of `keys` whose bit is set in `required` but not in
  // `seen` (as visitMembers returns it).
  void requireKeys(std::span<const std::string_view> keys, std::uint64_t seen,
                   std::uint64_t required) const {
    if ((required & ~seen) != 0) failMissing(keys, required & ~seen);
  }
  // Raises for any member of this object whose key is not listed, or is written twice.
  void expectKeys(std::span<const std::string_view> allowed) const {
    visitMembers(allowed, [](std::size_t, const JsonNode&) {});
  }
  void expectKeys(std::initializer_list<std::string_view> allowed) const {
    expectKeys(std::span<const std::string_view>(allowed.begin(), allowed.size()));
  }
  // Visits an object's members in their written order, as `visit(key, member)`.
  template <class Visit>
  void forEachMember(Visit&& visit) const;
  // Visits the member that stands `ordinal`-th in this object's written order (from 0), as
  // `visit(key, member)`; visits nothing past the end.
  template <class Visit>
  void visitMemberAt(std::size_t ordinal, Visit&& visit) const;
  // Visits an array's elements in order.
  template <class Visit>
  void forEachElement(Visit&& visit) const;
  std::size_t arraySize() const;

  // The value of member `name` of `members`, a vocabulary this value's content is written in.
  // A name it lacks is a fault of the content: ContentError at this value, with the Enum's own
  // message ("\"NAME\" is undefined enumerator.").
  const Enum::Value& member(const Enum& members, std::string_view name) const;
  std::int64_t memberNumber(const Enum& members, std::string_view name) const;

  [[noreturn]] void fail(const std::string& message) const;
  // "expected <what>, found <the type this is>".
  [[noreturn]] void failExpected(const char* what) const;

 private:
  static constexpr std::size_t noIndex = static_cast<std::size_t>(-1);
  using Type = simdjson::dom::element_type;

  JsonNode(simdjson::dom::element element, const JsonNode& parent, std::string_view key,
           std::size_t index)
      : element_(element), source_(parent.source_), parent_(&parent), key_(key), index_(index) {}
  // asInt of a number other than a plain integer.
  std::int64_t asWholeOfOther() const;
  std::string typeName() const;
  void appendPath(std::string& out) const;
  simdjson::dom::object asObject() const;
  simdjson::dom::array asArray() const;
  // "missing key" for the first of `keys` whose bit `missing` holds.
  [[noreturn]] void failMissing(std::span<const std::string_view> keys,
                                std::uint64_t missing) const;
  // "unknown key" if `known` is false, else "written twice".
  [[noreturn]] void failKey(std::string_view key, bool known) const;

  simdjson::dom::element element_;
  const ModuleSource* source_;
  const JsonNode* parent_ = nullptr;
  simdjson::dom::document* document_ = nullptr;
  bool documentGoes_ = false;
  std::string_view key_;         // the member key within the parent object (document text)
  std::size_t index_ = noIndex;  // or the element's place within the parent list
};

// Two texts compared eight or four bytes at a time: for the short keys and names of content,
// quicker than a call to memcmp or a loop over bytes.
constexpr bool sameText(std::string_view a, std::string_view b) {
  if (std::is_constant_evaluated()) return a == b;
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  auto same = [](const char* x, const char* y, auto word) {
    decltype(word) u = 0;
    decltype(word) v = 0;
    std::memcpy(&u, x, sizeof u);
    std::memcpy(&v, y, sizeof v);
    return u == v;
  };
  if (size > 16) {
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
      if (!same(p + at, q + at, std::uint64_t{})) return false;
    }
  }
  // The first and the last word, which may overlap; for fewer than four bytes, the first, the
  // middle and the last byte, which cover them all.
  if (size >= 8)
    return same(p, q, std::uint64_t{}) && same(p + size - 8, q + size - 8, std::uint64_t{});
  if (size >= 4)
    return same(p, q, std::uint32_t{}) && same(p + size - 4, q + size - 4, std::uint32_t{});
  if (size == 0) return true;
  return p[0] == q[0] && p[size / 2] == q[size / 2] && p[size - 1] == q[size - 1];
}

// The index of `key` in `keys`, or keys.size(). The keys of a record are few and mostly of
// different lengths: a scan that compares lengths first finds a key in a few instructions,
// fewer than a hash of it would take.
constexpr std::size_t keyIndex(std::span<const std::string_view> keys, std::string_view key) {
  std::size_t index = 0;
  for (auto name : keys) {
    if (sameText(name, key)) break;
    ++index;
  }
  return index;
}

inline simdjson::dom::object JsonNode::asObject() const {
  simdjson::dom::object object;
  if (element_.get_object().get(object) != simdjson::SUCCESS) failExpected("an object");
  return object;
}

inline simdjson::dom::array JsonNode::asArray() const {
  simdjson::dom::array array;
  if (element_.get_array().get(array) != simdjson::SUCCESS) failExpected("a list");
  return array;
}

template <class Visit>
std::uint64_t JsonNode::visitMembers(std::span<const std::string_view> keys, Visit&& visit) const {
  if (keys.size() > 64) fail("a record of more than 64 keys");
  std::uint64_t seen = 0;
  // Content mostly writes a record's keys in its table's order: the key after the last one
  // found is tried first.
  std::size_t next = 0;
  for (auto [key, value] : asObject()) {
    JsonNode member(value, *this, key, noIndex);
    const std::size_t index =
        next < keys.size() && sameText(keys[next], key) ? next : keyIndex(keys, key);
    next = index + 1;
    const std::uint64_t bit = index < keys.size() ? std::uint64_t{1} << index : 0;
    if (bit == 0 || (seen & bit) != 0) member.failKey(key, bit != 0);
    seen |= bit;
    visit(index, member);
  }
  return seen;
}

template <class Visit>
void JsonNode::forEachMember(Visit&& visit) const {
  for (auto [key, value] : asObject()) visit(key, JsonNode(value, *this, key, noIndex));
}

template <class Visit>
void JsonNode::visitMemberAt(std::size_t ordinal, Visit&& visit) const {
  for (auto [key, value] : asObject()) {
    if (ordinal-- == 0) {
      visit(key, JsonNode(value, *this, key, noIndex));
      return;
    }
  }
}

template <class Visit>
void JsonNode::forEachElement(Visit&& visit) const {
  std::size_t index = 0;
  for (auto value : asArray()) visit(JsonNode(value, *this, {}, index++));
}

// A copy of a parsed document that holds only what the document uses (its tape and its
// texts), not the parser's capacity: a module kept compactly reads its records from it later.
simdjson::dom::document copyDocument(const simdjson::dom::document& document);

// Byte offset of the first syntax error in `text`, or nothing if it is well-formed JSON.
std::optional<std::size_t> locateSyntaxError(std::string_view text);
// "line L, column C" of a byte offset.
std::string describeOffset(std::string_view text, std::size_t offset);

}  // namespace lookbook::core
