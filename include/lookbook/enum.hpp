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
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "lookbook/export.hpp"

namespace lookbook {
namespace core {
struct EnumAccess;
}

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
  // A member: its name and value.
  using Member = std::pair<const std::string, Value>;

  // A moved-from Enum holds no members and no table: every read of it, len() included, raises
  // EnumError "Enum has been moved from.".
  Enum(Enum&&) noexcept = default;
  Enum& operator=(Enum&&) noexcept = default;
  Enum(const Enum&) = delete;
  Enum& operator=(const Enum&) = delete;

  // The value of member `name`; raises EnumError for a name that is not a member. Reading the
  // reserved name "len" is not a member read: use len().
  const Value& get(std::string_view name, CallerPlace caller = CallerPlace::current()) const;
  // A member whose value is a number; raises EnumError if absent, or if its value is a text.
  std::int64_t number(std::string_view name, CallerPlace caller = CallerPlace::current()) const;

  // The value of member `name`, or null for a name that is not a member (and for a moved-from
  // Enum); raises nothing.
  const Value* find(std::string_view name) const noexcept;

  // The number of members (never counting the reserved `len`).
  std::size_t len(CallerPlace caller = CallerPlace::current()) const;

  // The members in the order the enumeration was built from (`for (const auto& [name, value] :
  // STORY_COMMANDID)`); a moved-from Enum has none. Each refers into the Enum, which never
  // changes.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = Member;
    using reference = const Member&;
    using pointer = const Member*;
    Iterator() = default;
    const Member& operator*() const noexcept { return **at_; }
    const Member* operator->() const noexcept { return *at_; }
    Iterator& operator++() noexcept {
      ++at_;
      return *this;
    }
    Iterator operator++(int) noexcept { return Iterator(at_++); }
    bool operator==(const Iterator&) const = default;

   private:
    friend class Enum;
    explicit Iterator(const Member* const* at) : at_(at) {}
    const Member* const* at_ = nullptr;
  };
  Iterator begin() const noexcept;
  Iterator end() const noexcept;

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
  // The members by name, and the same members in the order they were built.
  struct Store {
    std::unordered_map<std::string, Value, NameHash, std::equal_to<>> byName;
    std::vector<const Member*> inOrder;
  };
  // The library builds its enumerations (core/enum_build.hpp).
  friend struct core::EnumAccess;
  explicit Enum(std::unique_ptr<const Store> store) : store_(std::move(store)) {}
  // Raises the error of a read of `name` that found no member, or no number, at `where`.
  [[noreturn]] void failRead(std::string_view name, const std::string& where) const;

  std::unique_ptr<const Store> store_;
};

}  // namespace lookbook
