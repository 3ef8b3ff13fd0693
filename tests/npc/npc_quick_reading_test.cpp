// A character data module is read straight from the parsed document, and read again by the
// reading that names places when the quick one refuses it: both give one module.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "npc/npc_sheet.hpp"
#include "support/full_reading.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

TEST(NpcQuickReading, EveryModuleReadsAsTheReadingThatNamesPlaces) {
  int logged = 0;
  const ScriptLog log([&](std::string_view) { ++logged; });
  int read = 0;
  for (const auto& root : {testing::contentRoot(), testing::fixtureRoot()}) {
    core::ContentLoader loader(root);
    for (const auto& entry : std::filesystem::directory_iterator(root / "npc")) {
      if (entry.path().extension() != ".json") continue;
      const std::string module = "npc." + entry.path().stem().string();
      std::shared_ptr<const NpcSheet> quick;
      try {
        quick = loader.freshLoad<NpcSheet>(module, parseNpcSheet);
      } catch (const Error&) {
        continue;  // a fixture that fails; its own test names the fault
      }
      const NpcSheet full = testing::fullReading(entry.path(), module, parseNpcSheet);
      EXPECT_EQ(quick->listField(), full.listField()) << module;
      logged = 0;
      const auto& quickLines = quick->getSerifTable(log);
      const int quickLogged = logged;
      logged = 0;
      EXPECT_EQ(quickLines, full.getSerifTable(log)) << module;
      EXPECT_EQ(quickLogged, logged) << module << " logs getSerifTable alike";
      EXPECT_EQ(*quick->getOffsetTable(), *full.getOffsetTable()) << module;
      ++read;
    }
  }
  EXPECT_GT(read, 40);
}

}  // namespace
}  // namespace lookbook
