/*
 * Builds read-only enumerations and answers reads of their members. enumFromList and enumFromNamed
 * turn their input into entries and pass them to enumFromEntries, which alone settles names and
 * values and fills the store: byName for lookup, inOrder for iteration in entry order. Member
 * reads go through find, and a read that must succeed but cannot raises EnumError with the
 * caller's place, as a refused entry does during building.
 */
#include <optional>

#include "core/enum_build.hpp"
#include "core/numeric_text.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

constexpr std::string_view reservedName = "len";

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The position of a positional key: a number, or a text that reads as a whole number (the
// rule of core/numeric_text.hpp). A text that reads as a fractional number names no position
// and no member: nothing.
std::optional<std::int64_t> positionalIndex(const Enum::Value& key) {
  if (const auto* number = std::get_if<std::int64_t>(&key)) return *number;
  // An empty result means either a fractional text or one that is no number; enumFromEntries tells
  // the two apart with readsAsNumber.
  if (auto number = core::readNumber(std::get<std::string>(key))) return number->whole;
  return std::nullopt;
}

bool readsAsNumber(const Enum::Value& key) {
  const auto* text = std::get_if<std::string>(&key);
  return text == nullptr || core::readNumber(*text).has_value();
}

std::string valueAsName(const Enum::Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return std::to_string(std::get<std::int64_t>(value));
}

}  // namespace

namespace core {

std::string describeCaller(const CallerPlace& caller) {
  return std::string(caller.file) + ":" + std::to_string(caller.line);
}

// A positional key takes the member's name from the entry's value and its number from the position
// less one: key 1 or "1" with value "NONE" gives NONE 0. A text key that is no number is the name
// itself and keeps its value. A refused entry throws before the store is handed over, so no partly
// filled Enum gets out.
Enum enumFromEntries(const std::vector<EnumEntry>& entries, CallerPlace caller) {
  using Value = Enum::Value;
  auto store = std::make_unique<EnumAccess::Store>();
  for (const auto& entry : entries) {
    std::string name;
    Value value;
    if (auto index = positionalIndex(entry.key)) {
      name = valueAsName(entry.value);
      value = *index - 1;
    } else if (readsAsNumber(entry.key)) {
      // A fractional number is no position, and a text that reads as a number names no member.
      throw EnumError(quoted(std::get<std::string>(entry.key)) + " can not be set.",
                      describeCaller(caller));
    } else {
      name = std::get<std::string>(entry.key);
      value = entry.value;
    }
    if (name == reservedName || store->byName.contains(name)) {
      throw EnumError(quoted(name) + " can not be set.", describeCaller(caller));
    }
    auto [at, added] = store->byName.emplace(std::move(name), std::move(value));
    // Keeps the address of the element inside byName, so byName must be a container whose elements
    // stay put when later ones are added.
    store->inOrder.push_back(&*at);
  }
  return EnumAccess::make(std::move(store));
}

Enum enumFromList(const std::vector<std::string>& names, CallerPlace caller) {
  std::vector<EnumEntry> entries;
  entries.reserve(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    entries.push_back({static_cast<std::int64_t>(k + 1), names[k]});
  }
  return enumFromEntries(entries, caller);
}

// The names go in as text keys, so one that reads as a whole number counts as a position: "3" with
// value "UP" gives UP 2, not a member called 3.
Enum enumFromNamed(const std::vector<std::pair<std::string, Enum::Value>>& members,
                   CallerPlace caller) {
  std::vector<EnumEntry> entries;
  entries.reserve(members.size());
  for (const auto& [name, value] : members) entries.push_back({name, value});
  return enumFromEntries(entries, caller);
}

const Enum::Value& memberAt(const Enum& members, std::string_view name, const std::string& where) {
  if (const Enum::Value* value = members.find(name)) return *value;
  // failRead has to throw on every path, as nothing is returned after it.
  EnumAccess::failRead(members, name, where);
}

std::int64_t memberNumberAt(const Enum& members, std::string_view name, const std::string& where) {
  if (const Enum::Value* value = members.find(name)) {
    if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
  }
  EnumAccess::failRead(members, name, where);
}

}  // namespace core

// The reads find the member first and spell out their place only for the error they raise.

const Enum::Value* Enum::find(std::string_view name) const noexcept {
  if (!store_) return nullptr;
  auto found = store_->byName.find(name);
  return found == store_->byName.end() ? nullptr : &found->second;
}

void Enum::failRead(std::string_view name, const std::string& where) const {
  // Tested first because find also gives null for a moved-from Enum, which would otherwise be
  // reported as an undefined name.
  if (!store_) throw EnumError("Enum has been moved from.", where);
  if (const Value* value = find(name); value != nullptr) {
    throw EnumError(quoted(name) + " is not a number.", where);
  }
  throw EnumError(quoted(name) + " is undefined enumerator.", where);
}

const Enum::Value& Enum::get(std::string_view name, CallerPlace caller) const {
  if (const Value* value = find(name)) return *value;
  failRead(name, core::describeCaller(caller));
}

std::size_t Enum::len(CallerPlace caller) const {
  if (!store_) throw EnumError("Enum has been moved from.", core::describeCaller(caller));
  return store_->byName.size();
}

Enum::Iterator Enum::begin() const noexcept {
  // A moved-from Enum gives a default iterator here and in end, so a loop over it runs zero times,
  // whereas len raises.
  return store_ ? Iterator(store_->inOrder.data()) : Iterator();
}

Enum::Iterator Enum::end() const noexcept {
  return store_ ? Iterator(store_->inOrder.data() + store_->inOrder.size()) : Iterator();
}

std::int64_t Enum::number(std::string_view name, CallerPlace caller) const {
  if (const Value* value = find(name)) {
    if (const auto* number = std::get_if<std::int64_t>(value)) return *number;
  }
  failRead(name, core::describeCaller(caller));
}

void Enum::set(std::string_view, const Value&, CallerPlace caller) const {
  throw EnumError("Enum is read-only.", core::describeCaller(caller));
}

}  // namespace lookbook
