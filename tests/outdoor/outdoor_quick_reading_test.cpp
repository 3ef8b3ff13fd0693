// The outing tables are read straight from the parsed document, and read again by the reading
// that names places when the quick one refuses them: both give the same tables.
#include <gtest/gtest.h>

#include "core/content_loader.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "support/full_reading.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

TEST(OutdoorQuickReading, TheTablesReadAsTheReadingThatNamesPlaces) {
  core::ContentLoader loader(testing::contentRoot());
  auto quick = loader.freshLoad<OutdoorTables>(outdoorTablesModule, parseOutdoorTables);
  const OutdoorTables full = testing::fullReading(loader.fileFor(outdoorTablesModule),
                                                  outdoorTablesModule, parseOutdoorTables);
  for (auto table :
       {&OutdoorTables::normalUiInfo, &OutdoorTables::srareUiInfo, &OutdoorTables::limitUiInfo}) {
    const auto& a = (*quick).*table;
    const auto& b = full.*table;
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(*a[i], *b[i]) << i;
  }
}

}  // namespace
}  // namespace lookbook
