// scriptLog: the layer's one log function. It formats printf-style (%d a whole number, %s a
// text, %% a percent sign) and writes one line to its sink, standard output by default. There
// are no levels and no log file.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "lookbook/export.hpp"

namespace lookbook {

// One argument of scriptLog: a whole number, a number, or a text.
using LogArg = std::variant<std::int64_t, double, std::string>;

// Receives each formatted line, without its line break.
using LogSink = std::function<void(std::string_view line)>;

// The sink that writes each line and a line break to standard output.
LOOKBOOK_API LogSink standardOutputSink();

// Formats `format` over `args`. %d takes a number whose value is whole (3, 3.0), or a text that
// reads as one; %s takes a text (a number prints in decimal). Arguments beyond the conversions
// are ignored. A missing argument, or one %d cannot take, raises LogFormatError and nothing is
// formatted.
//
// A text reads as a number (for %d here and for an Enum's keys alike) when, blanks (space, tab,
// line breaks) aside at either end, it is an optional sign + or -, decimal digits, optionally
// "." and digits, and optionally an exponent e or E with an optional sign and digits: "3",
// " 3", "+3", "-3", "3.0", "3e2" read as numbers; "", "3.", ".5", "0x10", "inf", "3 4" and a
// number beyond a double's range ("1e400") do not.
LOOKBOOK_API std::string formatLog(std::string_view format, std::span<const LogArg> args);
LOOKBOOK_API std::string formatLog(std::string_view format, std::initializer_list<LogArg> args);

// The log of one layer: formats, then hands the whole line to the sink.
class LOOKBOOK_API ScriptLog {
 public:
  explicit ScriptLog(LogSink sink = standardOutputSink());

  // Formats and writes one line; raises LogFormatError before writing anything.
  void operator()(std::string_view format, std::initializer_list<LogArg> args = {}) const;
  // The same over arguments gathered at run time (an entry point's optional ids, say).
  void operator()(std::string_view format, std::span<const LogArg> args) const;

  // Replaces the sink (tests and the console host capture the lines).
  void setSink(LogSink sink);

 private:
  LogSink sink_;
};

}  // namespace lookbook
