// A host file that uses simdjson for its own ends and never asks for simdjson's settings: it
// gets them through lookbook::lookbook, so its copies of simdjson's inline functions agree with
// the library's (a parser built without SIMDJSON_THREADS_ENABLED has another layout).
#include <simdjson.h>

#include <string>

int countHostKeys(const std::string& json) {
  simdjson::dom::parser parser;
  simdjson::dom::object object;
  if (parser.parse(json).get(object) != simdjson::SUCCESS) return -1;
  int count = 0;
  for ([[maybe_unused]] auto field : object) ++count;
  return count;
}
