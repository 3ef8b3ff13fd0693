// What the readers and writers of described records (lookbook/record_fields.hpp) ask of a type.
#pragma once

#include <optional>
#include <type_traits>
#include <vector>

#include "lookbook/record_fields.hpp"

namespace lookbook {

// A record type with a table of its keys.
template <class T>
concept DescribedRecord = requires {
  T::fields();
};

// A member the layer stamps after the build and content never writes (StageInfo's difficulty):
// load() gives its value or nothing. Its key is never required, and the host's JSON holds it
// once the member is stamped.
template <class T>
concept StampMember = requires(const T& member) {
  member.load().has_value();
};

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;

}  // namespace lookbook
