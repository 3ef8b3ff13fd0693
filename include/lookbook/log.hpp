// The layer's log as the host sees it: one line per call of the layer's log function (scriptLog,
// printf-style: %d a whole number, %s a text) to the sink the layer was given, standard output
// by default. There are no levels and no log file.
#pragma once

#include <cstdint>
#include <functional>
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

// How an entry point reads an id it is handed as a LogArg: a whole number; a number whose value
// is whole (3.0); or a text that reads as one, where a text reads as a number when, blanks
// (space, tab, line breaks) aside at either end, it is an optional sign + or -, decimal digits,
// optionally "." and digits, and optionally an exponent e or E with an optional sign and digits:
// "3", " 3", "+3", "-3", "3.0", "3e2" read as numbers; "", "3.", ".5", "0x10", "inf", "3 4" and a
// number beyond a double's range ("1e400") do not. An id that cannot be read so raises
// LogFormatError before the entry point does anything else. The same rule reads an Enum's
// numeric keys.

}  // namespace lookbook
