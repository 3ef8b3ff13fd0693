// The console host: shared pieces of the `lookbook` commands.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/record_traits.hpp"
#include "lookbook/enum.hpp"
#include "lookbook/point.hpp"
#include "lookbook/story.hpp"

namespace lookbook::cli {

using Json = nlohmann::ordered_json;

// Bad usage: the program prints the usage text and exits with status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A plain refusal that is not the layer's error (a difficulty the map lacks, say): one line on
// standard error, exit status 1.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Format { Text, Json, Jsonl };

struct Arguments {
  std::vector<std::string> positional;
  Format format = Format::Text;
  bool interactive = false;
  std::optional<std::string> content;
  std::optional<long long> index;
};

// Parses the words after the command name: positionals and the options
// --format text|json|jsonl, --content DIR, --interactive, --index N.
Arguments parseArguments(const std::vector<std::string>& words);

// A whole number argument, or a UsageError naming what it should be.
long long wholeNumber(const std::string& word, const std::string& what);

// Makes the process-wide layer anew for a command: its content root from --content and its log
// lines to `sink`.
void startLayer(const Arguments& arguments, LogSink sink);

// The sink that writes log lines to standard error (used where standard output is JSON).
LogSink standardErrorSink();

// A record as the host receives it, by its table of keys (lookbook/record_fields.hpp): exactly
// its present keys, nested records and lists alike, absent optional keys absent.
template <class T>
Json toJson(const T& value);

template <class T>
Json toJsonValue(const T& value) {
  if constexpr (DescribedRecord<T>) {
    return toJson(value);
  } else if constexpr (requires { T::kinds(); }) {
    Json out = Json::object();  // a record of optional members whose table is kinds()
    for (const auto& [key, member] : T::kinds()) {
      if (value.*member) out[std::string(key)] = toJsonValue(*(value.*member));
    }
    return out;
  } else if constexpr (isList<T>) {
    Json out = Json::array();
    for (const auto& element : value) out.push_back(toJsonValue(element));
    return out;
  } else {
    return Json(value);
  }
}

template <class T>
Json toJson(const T& value) {
  static_assert(DescribedRecord<T>);
  Json out = Json::object();
  auto put = [&](const auto& field) {
    const auto& member = value.*field.member;
    if constexpr (StampMember<std::remove_cvref_t<decltype(member)>>) {
      if (auto stamped = member.load()) out[std::string(field.key)] = *stamped;
    } else if constexpr (isOptional<std::remove_cvref_t<decltype(member)>>) {
      if (member) out[std::string(field.key)] = toJsonValue(*member);
    } else {
      out[std::string(field.key)] = toJsonValue(member);
    }
  };
  std::apply([&](const auto&... fields) { (put(fields), ...); }, T::fields());
  return out;
}
// The name of the member of `members` whose value is the number `value`, or "" for none.
std::string memberName(const Enum& members, std::int64_t value);

// The member name of a command id, or "" for an id STORY_COMMANDID lacks.
std::string commandName(std::int64_t commandId);

// A point as "(x, y)".
std::string pointText(const Point& point);

// `text` with `indent` after each of its line breaks, for a text printed indented.
std::string indentText(const std::string& text, const std::string& indent);

// The commands.
int runPlay(const Arguments& arguments);
int runWorld(const Arguments& arguments);
int runMap(const Arguments& arguments);
int runStage(const Arguments& arguments);
int runNpc(const Arguments& arguments);
int runOuting(const Arguments& arguments);

}  // namespace lookbook::cli
