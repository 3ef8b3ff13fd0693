// The one rule for a text that reads as a number, shared by Enum keys and scriptLog's %d (the
// rule as the host reads it: log.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lookbook::core {

// The number a text reads as, or nothing: blanks (space, tab, line breaks) aside at either end,
// an optional sign + or -, decimal digits, then optionally "." and digits, then optionally an
// exponent e or E with an optional sign and digits. Anything else (" ", "3.", ".5", "0x10",
// "inf", "3 4") reads as no number; a number beyond a double's range reads as none too.
struct NumericText {
  double value = 0;
  // The value as a whole number, where it is one and fits in 64 bits ("3", "-3", "3.0", "3e2").
  std::optional<std::int64_t> whole;
};

std::optional<NumericText> readNumber(std::string_view text);

}  // namespace lookbook::core
