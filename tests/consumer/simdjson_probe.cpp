// A host file that uses simdjson for its own ends with other settings than the library's: no
// SIMDJSON_THREADS_ENABLED and no _REENTRANT, so its dom::parser lacks the `threaded` member
// and has another layout. It parses for real, so that its copies of simdjson's inline functions
// (parse, parse_into_document, allocate) are compiled here. Were the library's copies of those
// functions merged with these at link time, one side would run the other's with the wrong
// layout and crash.
#undef SIMDJSON_THREADS_ENABLED
#undef _REENTRANT
#include <simdjson.h>

#include <string>

#ifdef SIMDJSON_THREADS_ENABLED
#error "the probe must build simdjson without SIMDJSON_THREADS_ENABLED"
#endif

int countHostKeys(const std::string& json) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (parser.parse(json).get(object) != simdjson::SUCCESS) return -1;
  int count = 0;
  for ([[maybe_unused]] auto field : object) ++count;
  return count;
}
