/*
 * Reads a text as a decimal number in two stages: a hand-written scan settles the grammar, then
 * from_chars converts what passed. Integers are tried as 64-bit values first, to stay exact, and
 * fall back to double when they do not fit.
 */
#include "core/numeric_text.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace lookbook::core {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves past a run of digits; false if there is none.
bool skipDigits(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at > start;
}

}  // namespace

std::optional<NumericText> readNumber(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t at = 0;
  // Digits are required here, so an empty text, a lone sign or ".5" ends as no number.
  if (!skipDigits(text, at)) return std::nullopt;
  bool integral = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    integral = false;
    if (!skipDigits(text, at)) return std::nullopt;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    integral = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!skipDigits(text, at)) return std::nullopt;
  }
  // Leftover characters, as in "0x10" or "3 4", refuse the whole text.
  if (at != text.size()) return std::nullopt;

  NumericText number;
  // from_chars accepts no leading plus, so only a minus is put back: "+3" is converted as "3".
  std::string digits = (negative ? "-" : "") + std::string(text);
  if (integral) {
    std::int64_t whole = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    // An overflowing integer such as 9223372036854775808 fails here and is read as a double below,
    // with no whole value.
    if (ec == std::errc() && end == digits.data() + digits.size()) {
      number.value = static_cast<double>(whole);
      number.whole = whole;
      return number;
    }
  }
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number.value);
  if (end != digits.data() + digits.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is no number a double holds.
    if (std::isinf(std::strtod(digits.c_str(), nullptr))) return std::nullopt;
    number.value = 0;
  }
  double integralPart = 0;
  // Gives "3e2" the whole value 300; the bound keeps the cast within 64 bits, so "1e19" has only
  // its double.
  if (std::modf(number.value, &integralPart) == 0.0 && std::fabs(number.value) < 9.2e18) {
    number.whole = static_cast<std::int64_t>(number.value);
  }
  return number;
}

}  // namespace lookbook::core
