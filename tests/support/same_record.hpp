// Comparing records key by key through their tables, for the tests that hold one reading of
// content to another.
#pragma once

#include <tuple>

#include "core/record_traits.hpp"

namespace lookbook::testing {

// True if two values hold the same content, key by key through their records' tables.
template <class T>
bool sameValue(const T& a, const T& b) {
  if constexpr (DescribedRecord<T>) {
    return std::apply(
        [&](const auto&... fields) {
          return (sameValue(a.*fields.member, b.*fields.member) && ...);
        },
        T::fields());
  } else if constexpr (isOptional<T>) {
    return a.has_value() == b.has_value() && (!a || sameValue(*a, *b));
  } else if constexpr (isList<T>) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!sameValue(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (StampMember<T>) {
    return a.load() == b.load();  // a stamp the layer writes, compared as the code it holds
  } else {
    return a == b;
  }
}

}  // namespace lookbook::testing
