// Building the layer's enumerations, and reading them with a content place: the library's side of
// Enum (lookbook/enum.hpp), which the host only reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lookbook/enum.hpp"

namespace lookbook::core {

// One entry of the table an Enum is built from. A numeric key k (counted from 1, as in a list)
// or a text key that reads as a whole number k ("3", " 3", "+3", "3.0": the rule of
// lookbook/log.hpp) is positional: the member's name is the entry's value (a text) and its value
// is k - 1. A text key that reads as a fractional number ("3.5") raises EnumError "can not be
// set". Any other text key names the member, whose value is the entry's value as written.
struct EnumEntry {
  Enum::Value key;
  Enum::Value value;
};

// Builds from a table of entries, visited in order; the members keep that order.
Enum enumFromEntries(const std::vector<EnumEntry>& entries,
                     CallerPlace caller = CallerPlace::current());
// Builds from a list of names, numbered 0, 1, 2 ... in list order.
Enum enumFromList(const std::vector<std::string>& names,
                  CallerPlace caller = CallerPlace::current());
// Builds from named members with explicit values.
Enum enumFromNamed(const std::vector<std::pair<std::string, Enum::Value>>& members,
                   CallerPlace caller = CallerPlace::current());

// Enum::get and Enum::number, reporting a content place (module, file and key) instead of a
// source position.
const Enum::Value& memberAt(const Enum& members, std::string_view name, const std::string& where);
std::int64_t memberNumberAt(const Enum& members, std::string_view name, const std::string& where);

// "file:line" of a source position, as the Enum errors report it.
std::string describeCaller(const CallerPlace& caller);

// What the functions above reach of an Enum.
struct EnumAccess {
  using Store = Enum::Store;
  static Enum make(std::unique_ptr<const Store> store) { return Enum(std::move(store)); }
  [[noreturn]] static void failRead(const Enum& members, std::string_view name,
                                    const std::string& where) {
    members.failRead(name, where);
  }
};

}  // namespace lookbook::core
