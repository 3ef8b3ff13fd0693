// Shared pieces of the fuzz targets: a content root of the process's own, the module file each
// input is written to, and simdjson's own DOM reading of the same bytes, against which the
// layer's verdict is checked.
#pragma once

#include <simdjson.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "lookbook/errors.hpp"

namespace lookbook::fuzz {

// A fault the target found: printed, then the process stops so that the fuzzer keeps the input.
[[noreturn]] inline void fault(const std::string& what) {
  std::fprintf(stderr, "lookbook fuzz fault: %s\n", what.c_str());
  std::abort();
}

// The content root of this process, made once, removed at exit.
inline const std::filesystem::path& scratchRoot() {
  static const std::filesystem::path root = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lookbook_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fault("cannot make " + pattern);
    static std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made;
  }();
  return root;
}

// Writes the input as the module file at `relative` below the scratch root.
inline void writeModule(const std::string& relative, std::string_view bytes) {
  const auto file = scratchRoot() / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("cannot write " + file.string());
}

// simdjson's own reading of the bytes: the document, or its error.
struct DomReading {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  simdjson::error_code error = simdjson::SUCCESS;

  explicit DomReading(std::string_view bytes) {
    error = parser.parse(simdjson::padded_string(bytes)).get(root);
  }
  bool accepted() const { return error == simdjson::SUCCESS; }
};

// The layer's refusal of a module agrees with simdjson: a document simdjson refuses is
// "malformed JSON" placed at a line and column; one it reads is never called malformed.
inline void checkRefusal(const DomReading& dom, const ContentError& error) {
  const bool syntax = error.message().starts_with("malformed JSON");
  if (!dom.accepted() && !syntax) {
    fault("simdjson refuses the document (" + std::string(simdjson::error_message(dom.error)) +
          ") but the layer reports " + error.what());
  }
  if (dom.accepted() && syntax)
    fault(std::string("simdjson reads the document, the layer: ") + error.what());
  if (syntax && !error.place().starts_with("line ")) {
    fault("a syntax error placed at " + error.place() + ": " + error.what());
  }
}

// A document simdjson refuses must not be accepted.
inline void checkAcceptance(const DomReading& dom) {
  if (!dom.accepted()) {
    fault(std::string("the layer accepts a document simdjson refuses: ") +
          simdjson::error_message(dom.error));
  }
}

}  // namespace lookbook::fuzz
