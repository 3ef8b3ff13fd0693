/*
 * Turns the words after a command name into an Arguments record, rebuilds the process-wide layer
 * from it, and gives the commands their shared text helpers. Parsing has to come before
 * startLayer, which reads the content folder that was parsed. Malformed words end in a UsageError,
 * while the lookups by value answer an unknown number with an empty string and leave the fallback
 * wording to their callers.
 */
#include "cli.hpp"

#include <charconv>
#include <cstdlib>
#include <iostream>

#include "lookbook/layer.hpp"
#include "lookbook/story_vocabulary.hpp"

namespace lookbook::cli {

Arguments parseArguments(const std::vector<std::string>& words) {
  Arguments arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Moves the loop's own index, so the value is not parsed again as a word of its own. Whatever
    // comes next is taken, dashes or not: "--content --index" makes the folder "--index".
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
      // A single dash does not mark an option, so "-5" lands here and can still reach wholeNumber.
      arguments.positional.push_back(word);
    }
  }
  return arguments;
}

long long wholeNumber(const std::string& word, const std::string& what) {
  long long value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" leaves `end` at the x; a
  // number too large for long long sets `ec`.
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
    throw UsageError(what + " must be a whole number, not '" + word + "'");
  }
  return value;
}

void startLayer(const Arguments& arguments, LogSink sink) {
  LayerOptions options;
  // --content wins over LOOKBOOK_CONTENT. With only the variable set and not empty, neither branch
  // runs and contentRoot keeps its LayerOptions default.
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

std::string memberName(const Enum& members, std::int64_t value) {
  for (const auto& [name, member] : members) {
    if (member == Enum::Value{value}) return name;
  }
  return "";
}

std::string commandName(std::int64_t commandId) {
  return memberName(storyVocabulary().STORY_COMMANDID, commandId);
}

std::string pointText(const Point& point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

std::string indentText(const std::string& text, const std::string& indent) {
  std::string out;
  // The first line gets no indent; the caller prints that one itself.
  for (char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

}  // namespace lookbook::cli
