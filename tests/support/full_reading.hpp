// The reading of a module that names places, for the tests that hold the loader's quick
// reading to it: the module's file parsed apart from any loader and built from a root that
// carries no loader's document.
#pragma once

#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>
#include <string>

#include "core/json_node.hpp"

namespace lookbook::testing {

template <class Build>
auto fullReading(const std::filesystem::path& file, const std::string& module, Build build) {
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  EXPECT_EQ(parser.load(file.string()).get(document), simdjson::SUCCESS) << file;
  const core::ModuleSource source{module, file.string()};
  return build(core::JsonNode(document, source));
}

}  // namespace lookbook::testing
