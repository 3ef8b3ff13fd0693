// Enum: the read-only enumeration every vocabulary of the layer is built from.
//
// An Enum maps member names to values (a whole number or a text). It is complete when built and
// never changes: a read of a name it lacks raises "\"NAME\" is undefined enumerator.", any write
// raises "Enum is read-only.", and building it with a name twice (or a member named `len`)
// raises "\"NAME\" can not be set.". Each error names the caller's statement as its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "lookbook/export.hpp"

namespace lookbook {

// The place of a call in the caller's source, taken as a default argument
// (`CallerPlace caller = CallerPlace::current()`), so an error can name the caller's statement.
// Built on the compilers' __builtin_FILE and __builtin_LINE, which GCC and clang both have.
struct CallerPlace {
  const char* file = "";
  unsigned line = 0;
  static constexpr CallerPlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) noexcept {
    return CallerPlace{file, line};
  }
};

class LOOKBOOK_API Enum {
 public:
  // A member's value: a plain number or text, with no tie to its enumeration once read.
  using Value = std::variant<std::int64_t, std::string>;

  // One entry of the table Enum is built from. A numeric key k (counted from 1, as in a list)
  // or a text key that reads as a whole number k ("3", " 3", "+3", "3.0": the rule of
  // log.hpp) is positional: the member's name is the entry's value (a text) and its value is
  // k - 1. A text key that reads as a fractional number ("3.5") raises EnumError "can not be
  // set". Any other text key names the member, whose value is the entry's value as written.
  struct Entry {
    Value key;
    Value value;
  };

  // Builds from a table of entries, visited in order.
  static Enum fromEntries(const std::vector<Entry>& entries,
                          CallerPlace caller = CallerPlace::current());
  // Builds from a list of names, numbered 0, 1, 2 ... in list order.
  static Enum fromList(const std::vector<std::string>& names,
                       CallerPlace caller = CallerPlace::current());
  // Builds from named members with explicit values.
  static Enum fromNamed(const std::vector<std::pair<std::string, Value>>& members,
                        CallerPlace caller = CallerPlace::current());

  // A moved-from Enum holds no members and no table: every read of it, len() included, raises
  // EnumError "Enum has been moved from.".
  Enum(Enum&&) noexcept = default;
  Enum& operator=(Enum&&) noexcept = default;
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;

  // The value of member `name`; raises EnumError for a name that is not a member. Reading the
  // reserved name "len" is not a member read: use len().
  const Value& get(std::string_view name, CallerPlace caller = CallerPlace::current()) const;
  // The same, reporting a content place (module, file and key) instead of a source position.
  const Value& getAt(std::string_view name, const std::string& where) const;
  // A member whose value is a number; raises EnumError if absent, or if its value is a text.
  std::int64_t number(std::string_view name, CallerPlace caller = CallerPlace::current()) const;
  std::int64_t numberAt(std::string_view name, const std::string& where) const;

  // The value of member `name`, or null for a name that is not a member (and for a moved-from
  // Enum); raises nothing.
  const Value* find(std::string_view name) const noexcept;

  // The number of members (never counting the reserved `len`).
  std::size_t len(CallerPlace caller = CallerPlace::current()) const;

  // Any write: always raises EnumError "Enum is read-only.", whatever the name and value.
  [[noreturn]] void set(std::string_view name, const Value& value,
                        CallerPlace caller = CallerPlace::current()) const;

 private:
  // Members by name, found by hash: content reads a member for every value written by name.
  // FNV-1a: member names are short, and a byte-wise hash of a few bytes is quicker than the
  // library's hash of texts.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      std::uint64_t hash = 14695981039346656037ull;
      for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      return static_cast<std::size_t>(hash);
    }
  };
  using Store = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
  explicit Enum(std::unique_ptr<const Store> store) : store_(std::move(store)) {}
  // Raises the error of a read of `name` that found no member, or no number, at `where`.
  [[noreturn]] void failRead(std::string_view name, const std::string& where) const;

  std::unique_ptr<const Store> store_;
};

// "file:line" of a source position, as the Enum errors report it.
LOOKBOOK_API std::string describeCaller(const CallerPlace& caller);

}  // namespace lookbook
