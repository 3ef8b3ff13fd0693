#include "core/json_node.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/enum_build.hpp"
#include "lookbook/errors.hpp"

namespace lookbook::core {

using simdjson::dom::element_type;

void JsonNode::appendPath(std::string& out) const {
  if (parent_ == nullptr) return;
  parent_->appendPath(out);
  if (index_ != noIndex) {
    out += '[';
    out += std::to_string(index_);
    out += ']';
  } else {
    if (!out.empty()) out += '.';
    out += key_;
  }
}

std::string JsonNode::path() const {
  std::string out;
  appendPath(out);
  return out.empty() ? "root" : out;
}

std::string JsonNode::where() const {
  return source_->module + " (" + source_->file + ") at " + path();
}

const Enum::Value& JsonNode::member(const Enum& members, std::string_view name) const {
  if (const Enum::Value* value = members.find(name)) return *value;
  try {
    return memberAt(members, name, {});
  } catch (const EnumError& error) {
    fail(error.message());
  }
}

std::int64_t JsonNode::memberNumber(const Enum& members, std::string_view name) const {
  if (const Enum::Value* value = members.find(name)) {
    if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
  }
  try {
    return memberNumberAt(members, name, {});
  } catch (const EnumError& error) {
    fail(error.message());
  }
}

namespace {

// The tape of a parsed document: each value one word (a number two), a container its opening
// and closing words, the opening naming the index after the closing one; a text names its
// place in the text buffer, where its length (four bytes), its bytes and a zero stand. Texts
// stand in the buffer in tape order.
class Tape {
 public:
  explicit Tape(const std::uint64_t* words) : words_(words) {}

  char type(std::size_t at) const { return static_cast<char>(words_[at] >> 56); }
  std::uint64_t payload(std::size_t at) const {
    return words_[at] & simdjson::internal::JSON_VALUE_MASK;
  }
  bool isContainer(std::size_t at) const { return type(at) == '{' || type(at) == '['; }
  // The index after the value at `at`.
  std::size_t after(std::size_t at) const {
    if (isContainer(at)) return static_cast<std::uint32_t>(words_[at]);
    const char kind = type(at);
    return at + (kind == 'l' || kind == 'u' || kind == 'd' ? 2 : 1);
  }

  // The index of the last text at or within the value at `at`, or 0 for none. It looks into
  // the last values only: the last text of an object is within its last member, at the latest
  // its key; an array's is within the last of its elements that holds one.
  std::size_t lastText(std::size_t at) const {
    if (type(at) == '"') return at;
    if (!isContainer(at)) return 0;
    const std::size_t end = after(at) - 1;  // the closing word
    if (type(at) == '{') {
      std::size_t lastKey = 0;
      for (std::size_t key = at + 1; key < end; key = after(key + 1)) lastKey = key;
      if (lastKey == 0) return 0;
      const std::size_t within = lastText(lastKey + 1);
      return within != 0 ? within : lastKey;
    }
    // An array: its elements from the last backwards, found by a pass forwards that keeps
    // the last element that surely holds a text and every one after it that may.
    std::size_t sure = 0;
    std::size_t maybe[16];
    std::size_t maybeCount = 0;
    bool overflow = false;
    for (std::size_t element = at + 1; element < end; element = after(element)) {
      const char kind = type(element);
      if (kind == '"' || (kind == '{' && after(element) > element + 2)) {
        sure = element;
        maybeCount = 0;
      } else if (kind == '[' && after(element) > element + 2) {
        if (maybeCount == 16) overflow = true;
        maybe[maybeCount++ % 16] = element;
      }
    }
    if (overflow) return lastTextByScan(at);
    while (maybeCount > 0) {
      if (const std::size_t within = lastText(maybe[--maybeCount]); within != 0) return within;
    }
    return sure == 0 ? 0 : lastText(sure);
  }

  // lastText by a pass over every word within.
  std::size_t lastTextByScan(std::size_t at) const {
    std::size_t last = 0;
    const std::size_t end = after(at);
    for (std::size_t word = at; word < end;
         word += type(word) == 'l' || type(word) == 'u' || type(word) == 'd' ? 2 : 1) {
      if (type(word) == '"') last = word;
    }
    return last;
  }

 private:
  const std::uint64_t* words_;
};

}  // namespace

simdjson::dom::document copyDocument(const simdjson::dom::document& document) {
  // The tape starts with the root word, which names the index of its closing twin, the last.
  const Tape tape(document.tape.get());
  const std::size_t last = static_cast<std::size_t>(tape.payload(0));
  std::size_t textsEnd = 0;
  if (const std::size_t text = tape.lastText(1); text != 0) {
    const std::size_t offset = static_cast<std::size_t>(tape.payload(text));
    std::uint32_t length = 0;
    std::memcpy(&length, document.string_buf.get() + offset, sizeof length);
    textsEnd = offset + sizeof length + length + 1;
  }
  simdjson::dom::document copy;
  copy.tape = std::make_unique_for_overwrite<std::uint64_t[]>(last + 1);
  std::memcpy(copy.tape.get(), document.tape.get(), (last + 1) * sizeof(std::uint64_t));
  copy.string_buf = std::make_unique_for_overwrite<std::uint8_t[]>(textsEnd + 1);
  std::memcpy(copy.string_buf.get(), document.string_buf.get(), textsEnd);
  return copy;
}

simdjson::dom::document JsonNode::keepDocument() const {
  if (documentGoes_) return std::move(*document_);
  return copyDocument(*document_);
}

void JsonNode::fail(const std::string& message) const {
  throw ContentError(source_->module, source_->file, path(), message);
}

std::string JsonNode::typeName() const {
  switch (element_.type()) {
    case element_type::ARRAY: return "a list";
    case element_type::OBJECT: return "an object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE: return "a number";
    case element_type::STRING: return "a text";
    case element_type::BOOL: return "a boolean";
    case element_type::NULL_VALUE: return "null";
  }
  return "a value";
}

std::int64_t JsonNode::asWholeOfOther() const {
  switch (element_.type()) {
    case element_type::UINT64: {
      std::uint64_t value = element_.get_uint64().value_unsafe();
      if (value > std::uint64_t(INT64_MAX)) fail("number out of range");
      return static_cast<std::int64_t>(value);
    }
    case element_type::DOUBLE: {
      double value = element_.get_double().value_unsafe();
      double integral = 0;
      if (std::modf(value, &integral) != 0.0 || std::fabs(value) > 9.0e15) {
        fail("expected a whole number, found " + std::to_string(value));
      }
      return static_cast<std::int64_t>(integral);
    }
    default: failExpected("a whole number");
  }
}

std::optional<JsonNode> JsonNode::field(std::string_view key) const {
  // The key kept is the document's own text, so the node never refers to the caller's.
  for (auto [name, value] : asObject()) {
    if (sameText(name, key)) return JsonNode(value, *this, name, noIndex);
  }
  return std::nullopt;
}

JsonNode JsonNode::require(std::string_view key) const {
  auto child = field(key);
  if (!child) fail("missing key \"" + std::string(key) + "\"");
  return *child;
}

void JsonNode::failMissing(std::span<const std::string_view> keys, std::uint64_t missing) const {
  for (std::size_t index = 0; index < keys.size(); ++index) {
    if (missing & (std::uint64_t{1} << index)) {
      fail("missing key \"" + std::string(keys[index]) + "\"");
    }
  }
  fail("missing key");
}

void JsonNode::failKey(std::string_view key, bool known) const {
  if (!known) fail("unknown key \"" + std::string(key) + "\"");
  fail("the key \"" + std::string(key) + "\" is written twice");
}

void JsonNode::failExpected(const char* what) const {
  fail(std::string("expected ") + what + ", found " + typeName());
}

std::size_t JsonNode::arraySize() const { return asArray().size(); }

namespace {

// A small recursive-descent scanner that only finds where a document stops being JSON. It runs
// on the error path alone, so that a malformed module is reported with its position.
class SyntaxScanner {
 public:
  explicit SyntaxScanner(std::string_view text) : text_(text) {}

  std::optional<std::size_t> firstError() {
    skipSpace();
    if (!value(0)) return pos_;
    skipSpace();
    if (pos_ != text_.size()) return pos_;
    return std::nullopt;
  }

 private:
  // `depth` counts the containers around the value, each of them holding something.
  bool value(std::size_t depth) {
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }
  // As deep as the parser reads: it refuses a container that holds something where it would be
  // the limit's own level of such containers, and the document is placed at its bracket (the
  // deepest place reached, whatever may be wrong further in). An empty one is no level.
  bool opens(std::size_t depth, char close) {
    const std::size_t bracket = pos_;
    ++pos_;
    skipSpace();
    if (depth + 1 >= simdjson::DEFAULT_MAX_DEPTH && !peek(close)) return pos_ = bracket, false;
    return true;
  }
  bool object(std::size_t depth) {
    if (!opens(depth, '}')) return false;
    if (peek('}')) return ++pos_, true;
    while (true) {
      skipSpace();
      if (!peek('"') || !string()) return false;
      skipSpace();
      if (!peek(':')) return false;
      ++pos_;
      skipSpace();
      if (!value(depth + 1)) return false;
      skipSpace();
      if (peek('}')) return ++pos_, true;
      if (!peek(',')) return false;
      ++pos_;
    }
  }
  bool array(std::size_t depth) {
    if (!opens(depth, ']')) return false;
    if (peek(']')) return ++pos_, true;
    while (true) {
      skipSpace();
      if (!value(depth + 1)) return false;
      skipSpace();
      if (peek(']')) return ++pos_, true;
      if (!peek(',')) return false;
      ++pos_;
    }
  }
  bool string() {
    ++pos_;
    while (pos_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') return ++pos_, true;
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!utf8Sequence()) return false;
        continue;
      }
      if (c == '\\') {
        const std::size_t escape = pos_;
        ++pos_;
        if (pos_ >= text_.size()) return false;
        char e = text_[pos_];
        if (e == 'u') {
          // A surrogate escape stands only as a high one followed by a low one; any other is
          // refused at its backslash.
          auto unit = codeUnitAt(pos_ + 1);
          if (!unit) return false;
          pos_ += 4;
          if (*unit >= 0xDC00 && *unit <= 0xDFFF) return pos_ = escape, false;
          if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            auto low = text_.substr(pos_ + 1, 2) == "\\u" ? codeUnitAt(pos_ + 3) : std::nullopt;
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return pos_ = escape, false;
            pos_ += 6;
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      }
      ++pos_;
    }
    return false;
  }
  // The four hex digits of a \\u escape at `at`, or nothing (the position then stands at the
  // first that is not one).
  std::optional<unsigned> codeUnitAt(std::size_t at) {
    unsigned unit = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char digit = at + i < text_.size() ? text_[at + i] : '\0';
      if (!std::isxdigit(static_cast<unsigned char>(digit))) return pos_ = at + i, std::nullopt;
      unit = unit * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(digit))
                                                   ? digit - '0'
                                                   : std::tolower(digit) - 'a' + 10);
    }
    return unit;
  }
  // One well-formed UTF-8 sequence of two to four bytes (no overlong form, no surrogate, no
  // code point above U+10FFFF); on failure the position stays at its first byte.
  bool utf8Sequence() {
    auto byte = [&](std::size_t i) {
      return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0;
    };
    unsigned char lead = byte(0);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || lead == 0xC0 || lead == 0xC1) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((byte(i) & 0xC0) != 0x80) return false;
    }
    unsigned char second = byte(1);
    if (lead == 0xE0 && second < 0xA0) return false;   // overlong
    if (lead == 0xED && second >= 0xA0) return false;  // a surrogate
    if (lead == 0xF0 && second < 0x90) return false;   // overlong
    if (lead == 0xF4 && second >= 0x90) return false;  // above U+10FFFF
    pos_ += length;
    return true;
  }
  // A number as JSON writes it, and one the parser can hold: no leading zero, a whole number
  // within 64 bits, a fraction or exponent within a double's range. A refused number is placed
  // at its first character.
  bool number() {
    std::size_t start = pos_;
    bool negative = peek('-');
    if (negative) ++pos_;
    std::size_t first = pos_;
    if (!digits()) return pos_ = start, false;
    if (text_[first] == '0' && pos_ - first > 1) return pos_ = start, false;
    bool whole = true;
    if (peek('.')) {
      whole = false;
      ++pos_;
      if (!digits()) return false;
    }
    if (peek('e') || peek('E')) {
      whole = false;
      ++pos_;
      if (peek('+') || peek('-')) ++pos_;
      if (!digits()) return false;
    }
    std::string_view written = text_.substr(start, pos_ - start);
    if (whole) {
      std::errc ec;
      if (negative) {
        std::int64_t value = 0;
        ec = std::from_chars(written.data(), written.data() + written.size(), value).ec;
      } else {
        std::uint64_t value = 0;
        ec = std::from_chars(written.data(), written.data() + written.size(), value).ec;
      }
      if (ec != std::errc()) return pos_ = start, false;
    } else if (std::isinf(std::strtod(std::string(written).c_str(), nullptr))) {
      return pos_ = start, false;
    }
    return true;
  }
  bool digits() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return pos_ > start;
  }
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  void skipSpace() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::size_t> locateSyntaxError(std::string_view text) {
  return SyntaxScanner(text).firstError();
}

std::string describeOffset(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace lookbook::core
