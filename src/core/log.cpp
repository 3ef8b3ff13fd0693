/*
 * Turns a format and its arguments into one line of text and passes it to a replaceable sink.
 * Formatting walks the format once, taking arguments in order, and knows only %d, %s and %%.
 * Anything else, a missing argument or a value that %d cannot show raises LogFormatError, whose
 * place quotes the format.
 */
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "core/numeric_text.hpp"
#include "core/script_log.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

std::string formatPlace(std::string_view format) {
  return "scriptLog(\"" + std::string(format) + "\")";
}

// Gives the text for %d, which takes whole values only: 3.0 prints as "3", while 3.5 throws. A
// text argument is read as a number first, so "3e2" prints as "300".
std::string numberText(const LogArg& arg, std::string_view format) {
  if (const auto* whole = std::get_if<std::int64_t>(&arg)) return std::to_string(*whole);
  if (const auto* number = std::get_if<double>(&arg)) {
    double integral = 0;
    // The finite test and the bound, just under 2^63, keep the cast to a 64-bit integer defined.
    if (std::isfinite(*number) && std::modf(*number, &integral) == 0.0 &&
        std::fabs(*number) < 9.2e18) {
      return std::to_string(static_cast<std::int64_t>(integral));
    }
    throw LogFormatError("bad argument to '%d' (number has no integer representation)",
                         formatPlace(format));
  }
  const auto& text = std::get<std::string>(arg);
  if (auto number = core::readNumber(text)) {
    if (number->whole) return std::to_string(*number->whole);
    // Recurses once at most, since the value passed on is a double; it ends in the same error as a
    // fractional argument.
    return numberText(number->value, format);
  }
  throw LogFormatError("bad argument to '%d' (number expected, got text \"" + text + "\")",
                       formatPlace(format));
}

std::string textOf(const LogArg& arg) {
  if (const auto* text = std::get_if<std::string>(&arg)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&arg)) return std::to_string(*whole);
  char buffer[64];
  // Fourteen significant digits drop trailing zeros, so 3.0 prints as "3" and 0.1 as "0.1".
  std::snprintf(buffer, sizeof buffer, "%.14g", std::get<double>(arg));
  return buffer;
}

}  // namespace

LogSink standardOutputSink() {
  return [](std::string_view line) { std::cout << line << '\n' << std::flush; };
}

std::string formatLog(std::string_view format, std::initializer_list<LogArg> args) {
  return formatLog(format, std::span<const LogArg>(args.begin(), args.size()));
}

std::string formatLog(std::string_view format, std::span<const LogArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= format.size()) {
      throw LogFormatError("invalid conversion '%' to 'format'", formatPlace(format));
    }
    char conversion = format[++i];
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (conversion != 'd' && conversion != 's') {
      throw LogFormatError(std::string("invalid conversion '%") + conversion + "' to 'format'",
                           formatPlace(format));
    }
    // Too few arguments is an error; surplus ones are ignored.
    if (next == args.end()) {
      throw LogFormatError(std::string("bad argument to '%") + conversion + "' (no value)",
                           formatPlace(format));
    }
    out += conversion == 'd' ? numberText(*next, format) : textOf(*next);
    ++next;
  }
  return out;
}

ScriptLog::ScriptLog(LogSink sink) : sink_(std::move(sink)) {}

void ScriptLog::operator()(std::string_view format, std::initializer_list<LogArg> args) const {
  (*this)(format, std::span<const LogArg>(args.begin(), args.size()));
}

void ScriptLog::operator()(std::string_view format, std::span<const LogArg> args) const {
  // Formatted before the sink is tested, so a bad format throws even when no sink is set.
  std::string line = formatLog(format, args);
  if (sink_) sink_(line);
}

void ScriptLog::setSink(LogSink sink) { sink_ = std::move(sink); }

}  // namespace lookbook
