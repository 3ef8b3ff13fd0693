// scriptLog: the layer's one log function. It formats printf-style (%d a whole number, %s a
// text, %% a percent sign) and writes one line to its sink (lookbook/log.hpp).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "lookbook/log.hpp"

namespace lookbook {

// Formats `format` over `args`. %d takes a number whose value is whole (3, 3.0), or a text that
// reads as one; %s takes a text (a number prints in decimal). Arguments beyond the conversions
// are ignored. A missing argument, or one %d cannot take, raises LogFormatError and nothing is
// formatted. A text reads as a number by the rule of lookbook/log.hpp.
std::string formatLog(std::string_view format, std::span<const LogArg> args);
std::string formatLog(std::string_view format, std::initializer_list<LogArg> args);

// The log of one layer: formats, then hands the whole line to the sink.
class ScriptLog {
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
