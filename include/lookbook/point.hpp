// A 2D position in the host's layout units: an event point or a path dot on a map image, a
// place on the world map, an anchor point on a character's portrait. Origin, direction and scale
// are the host's.
#pragma once

#include <cstdint>

#include "lookbook/record_fields.hpp"

namespace lookbook {

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Point&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("x", &Point::x),
        field("y", &Point::y),
    };
  }
};

}  // namespace lookbook
