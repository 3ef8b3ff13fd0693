// Checking content without building records: the keys and types a described record's table
// gives, over the parsed document itself, for a load that keeps a module compactly and builds
// its records when they are asked for. A check is stricter than the reading where that is
// simpler (a whole number written 2.0 is refused): a module it refuses is read again by the
// reading, which raises the fault at its place or, for one it accepts, builds the records at
// once. A check builds no place text and allocates nothing.
#pragma once

#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/json_node.hpp"
#include "core/record_reader.hpp"

namespace lookbook::core {

// What a check raises for content it refuses; the load reads the module again.
struct Refused {};

[[noreturn]] inline void refuse() { throw Refused{}; }

// The type a check is asked for: `check(element, Checked<std::string>{})`.
template <class T>
struct Checked {};

using Element = simdjson::dom::element;

// A whole number as JsonNode::asInt reads it, written 2 or 2.0; refuses anything else (and,
// more strictly, a number above the signed range).
inline std::int64_t wholeNumber(Element element) {
  if (element.type() == simdjson::dom::element_type::INT64) {
    return element.get_int64().value_unsafe();
  }
  if (element.type() != simdjson::dom::element_type::DOUBLE) refuse();
  const double value = element.get_double().value_unsafe();
  double integral = 0;
  if (std::modf(value, &integral) != 0.0 || std::fabs(value) > 9.0e15) refuse();
  return static_cast<std::int64_t>(integral);
}

// The plain values of content, checked as PlainValues reads them.
struct PlainChecks {
  void operator()(Element element, Checked<std::string>) const {
    if (!element.is_string()) refuse();
  }
  void operator()(Element element, Checked<std::int64_t>) const {
    if (element.type() != simdjson::dom::element_type::INT64) refuse();
  }
  void operator()(Element element, Checked<double>) const {
    if (!element.is_number()) refuse();
  }
  void operator()(Element element, Checked<bool>) const {
    if (!element.is_bool()) refuse();
  }
};

template <class T>
struct Unwrapped {
  using type = T;
};
template <class T>
struct Unwrapped<std::optional<T>> {
  using type = T;
};

template <DescribedRecord Record, class Checks>
void checkFields(Element element, const Checks& checks);

// Checks a value as readInto reads a T: by a check's own way, a described record's table, or
// element by element. A member of any other kind (one the layer writes, not content) is
// refused here and left to the full reading, which has its own rule for it.
template <class T, class Checks>
void checkValue(Element element, const Checks& checks) {
  if constexpr (requires { checks(element, Checked<T>{}); }) {
    checks(element, Checked<T>{});
  } else if constexpr (DescribedRecord<T>) {
    checkFields<T>(element, checks);
  } else if constexpr (isList<T>) {
    simdjson::dom::array array;
    if (element.get_array().get(array) != simdjson::SUCCESS) refuse();
    for (Element item : array) checkValue<typename T::value_type>(item, checks);
  } else {
    refuse();
  }
}

// Checks `element` as the member that the index-th key of Record's table names.
template <DescribedRecord Record, class Checks, std::size_t... I>
void checkFieldAt(std::size_t index, Element element, const Checks& checks,
                  std::index_sequence<I...>) {
  auto checkIf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    if (index != J) return false;
    static constexpr auto field = std::get<J>(Record::fields());
    using Member = std::remove_cvref_t<decltype(std::declval<Record&>().*field.member)>;
    checkValue<typename Unwrapped<Member>::type>(element, checks);
    return true;
  };
  (checkIf(std::integral_constant<std::size_t, I>{}) || ...);
}

// Checks a described record as readFields reads it: each key its table's, none twice, the keys
// it must hold present. `own(index, member)` comes first for each key and returns true for a
// key it has checked in its own way.
template <DescribedRecord Record, class Checks, class Own>
void checkFields(Element element, const Checks& checks, Own&& own) {
  static constexpr auto& keys = keyTableOf<Record>;
  simdjson::dom::object object;
  if (element.get_object().get(object) != simdjson::SUCCESS) refuse();
  std::uint64_t seen = 0;
  std::size_t next = 0;
  for (auto [key, value] : object) {
    const std::size_t index =
        next < keys.size() && sameText(keys[next], key) ? next : keyIndex(keys, key);
    if (index >= keys.size() || (seen & (std::uint64_t{1} << index)) != 0) refuse();
    seen |= std::uint64_t{1} << index;
    next = index + 1;
    if (!own(index, value)) {
      checkFieldAt<Record>(index, value, checks, std::make_index_sequence<keys.size()>());
    }
  }
  constexpr std::uint64_t required = requiredKeysOf<Record>();
  if ((required & ~seen) != 0) refuse();
}

template <DescribedRecord Record, class Checks>
void checkFields(Element element, const Checks& checks) {
  checkFields<Record>(element, checks, [](std::size_t, Element) { return false; });
}

// The quick reading of a value: as readInto reads it, straight from the parsed document and
// with no place kept. It refuses what the checks above refuse; `quick(element, out,
// Checked<T>{})` is a way of its own to read a T.
struct PlainQuick {};

template <DescribedRecord Record, class Quick>
void quickFields(Element element, Record& out, const Quick& quick);

template <class T, class Quick>
void quickInto(Element element, T& out, const Quick& quick) {
  if constexpr (requires { quick(element, out, Checked<T>{}); }) {
    quick(element, out, Checked<T>{});
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string_view text;
    if (element.get_string().get(text) != simdjson::SUCCESS) refuse();
    out.assign(text);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    out = wholeNumber(element);
  } else if constexpr (std::is_same_v<T, double>) {
    if (element.get_double().get(out) != simdjson::SUCCESS) refuse();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (element.get_bool().get(out) != simdjson::SUCCESS) refuse();
  } else if constexpr (DescribedRecord<T>) {
    quickFields(element, out, quick);
  } else if constexpr (isList<T>) {
    simdjson::dom::array array;
    if (element.get_array().get(array) != simdjson::SUCCESS) refuse();
    out.reserve(array.size());
    for (Element item : array) quickInto(item, out.emplace_back(), quick);
  } else {
    refuse();  // as checkValue: a member content does not write
  }
}

template <DescribedRecord Record, class Quick>
void quickFields(Element element, Record& out, const Quick& quick) {
  static constexpr auto& keys = keyTableOf<Record>;
  simdjson::dom::object object;
  if (element.get_object().get(object) != simdjson::SUCCESS) refuse();
  std::uint64_t seen = 0;
  std::size_t next = 0;
  for (auto [key, field] : object) {
    const Element value = field;  // a lambda may not name a structured binding
    const std::size_t index =
        next < keys.size() && sameText(keys[next], key) ? next : keyIndex(keys, key);
    if (index >= keys.size() || (seen & (std::uint64_t{1} << index)) != 0) refuse();
    seen |= std::uint64_t{1} << index;
    next = index + 1;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto readIf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
        if (index != J) return false;
        auto& member = out.*(std::get<J>(Record::fields()).member);
        if constexpr (isOptional<std::remove_cvref_t<decltype(member)>>) {
          quickInto(value, member.emplace(), quick);
        } else {
          quickInto(value, member, quick);
        }
        return true;
      };
      (readIf(std::integral_constant<std::size_t, I>{}) || ...);
    }
    (std::make_index_sequence<keys.size()>());
  }
  constexpr std::uint64_t required = requiredKeysOf<Record>();
  if ((required & ~seen) != 0) refuse();
}

}  // namespace lookbook::core
