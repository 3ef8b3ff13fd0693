#include "cli.hpp"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "lookbook/layer.hpp"

namespace lookbook::cli {

Arguments parseArguments(const std::vector<std::string>& words) {
  Arguments arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    auto value = [&](const char* option) -> const std::string& {
      if (i + 1 >= words.size()) throw UsageError(std::string(option) + " needs a value");
      return words[++i];
    };
    if (word == "--format") {
      const std::string& format = value("--format");
      if (format == "text")
        arguments.format = Format::Text;
      else if (format == "json")
        arguments.format = Format::Json;
      else if (format == "jsonl")
        arguments.format = Format::Jsonl;
      else
        throw UsageError("--format takes text, json or jsonl, not '" + format + "'");
      arguments.formatGiven = true;
    } else if (word == "--content") {
      arguments.content = value("--content");
      if (arguments.content->empty())
        throw UsageError("--content needs a folder, not an empty word");
    } else if (word == "--interactive") {
      arguments.interactive = true;
    } else if (word == "--index") {
      arguments.index = wholeNumber(value("--index"), "--index");
    } else if (word.size() > 1 && word.starts_with("--")) {
      throw UsageError("unknown option " + word);
    } else {
      arguments.positional.push_back(word);
    }
  }
  return arguments;
}

long long wholeNumber(const std::string& word, const std::string& what) {
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
    throw UsageError(what + " must be a whole number, not '" + word + "'");
  }
  return value;
}

void startLayer(const Arguments& arguments, LogSink sink) {
  LayerOptions options;
  if (arguments.content) {
    options.contentRoot = *arguments.content;
  } else if (const char* setting = std::getenv("LOOKBOOK_CONTENT"); !setting || !*setting) {
    options.contentRoot = LOOKBOOK_TREE_CONTENT;  // the console host reads its own tree's content
  }
  options.sink = std::move(sink);
  resetProcessLayer(std::move(options));
}

LogSink standardErrorSink() {
  return [](std::string_view line) { std::cerr << line << '\n'; };
}

namespace {

template <class T>
void put(Json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

}  // namespace

Json toJson(const StoryCommandParam& param) {
  Json out = Json::object();
  if (param.data) {
    Json data = Json::object();
    put(data, "text", param.data->text);
    put(data, "file", param.data->file);
    put(data, "afterclose", param.data->afterclose);
    out["data"] = data;
  }
  if (param.character) {
    const auto& c = *param.character;
    Json character = Json::object();
    put(character, "id", c.id);
    put(character, "type", c.type);
    put(character, "pos", c.pos);
    put(character, "name", c.name);
    put(character, "namepos", c.namepos);
    put(character, "emotion", c.emotion);
    put(character, "balloon", c.balloon);
    put(character, "itemparts", c.itemparts);
    put(character, "scale", c.scale);
    out["character"] = character;
  }
  if (param.animation) {
    const auto& a = *param.animation;
    Json animation = Json::object();
    put(animation, "type", a.type);
    put(animation, "time", a.time);
    put(animation, "dir", a.dir);
    put(animation, "from", a.from);
    put(animation, "speedlv", a.speedlv);
    out["animation"] = animation;
  }
  if (param.subparameter) {
    Json sub = Json::object();
    put(sub, "id1", param.subparameter->id1);
    put(sub, "text1", param.subparameter->text1);
    out["subparameter"] = sub;
  }
  return out;
}

std::string commandName(std::int64_t commandId) {
  for (const auto& [name, value] : storyCommandTable()) {
    if (std::get<std::int64_t>(value) == commandId) return name;
  }
  return "";
}

}  // namespace lookbook::cli
