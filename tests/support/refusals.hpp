// The one check that bad modules are refused: each fails its load with a ContentError that names
// the module, its file, the exact place of the fault and why, and the loader caches nothing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"

namespace lookbook::testing {

// One module that must be refused, and where and why.
struct ExpectedRefusal {
  std::string module;   // "npc.npcdata_no_foot"
  std::string place;    // the key path or "line L, column C", exactly
  std::string message;  // a part of the message
};

// Loads each module under `root` with `build` and checks its refusal.
template <class T>
void expectRefused(const std::filesystem::path& root, const std::vector<ExpectedRefusal>& cases,
                   const std::function<T(const core::JsonNode&)>& build) {
  core::ContentLoader loader(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    try {
      loader.load<T>(c.module, build);
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& error) {
      EXPECT_EQ(error.module(), c.module);
      EXPECT_EQ(error.file(), loader.fileFor(c.module).string());
      EXPECT_EQ(error.place(), c.place) << error.what();
      EXPECT_NE(error.message().find(c.message), std::string::npos) << error.what();
    }
    EXPECT_FALSE(loader.isCached(c.module));
  }
}

}  // namespace lookbook::testing
