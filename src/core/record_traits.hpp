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

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool isList = false;
template <class T>
inline constexpr bool isList<std::vector<T>> = true;

}  // namespace lookbook
