// Point: a 2D position in the host's layout units (an event point on a map image, an anchor on
// a portrait).
#pragma once

#include <cstdint>

namespace lookbook {

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Point&) const = default;
};

}  // namespace lookbook
