// OutdoorData's named entry points reach the process-wide layer's bridge.
#include <gtest/gtest.h>

#include "lookbook/layer.hpp"
#include "lookbook/outdoor.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

TEST(OutdoorDataEntryPoints, RunOverTheProcessWideLayer) {
  std::vector<std::string> lines;
  resetProcessLayer(LayerOptions{testing::contentRoot(),
                                 [&](std::string_view line) { lines.emplace_back(line); }});
  // Kind 0 names no table, so an empty record comes back and no log line is written.
  EXPECT_EQ(*OutdoorData_getResultUiData(0), OutdoorResultInfo{});
  EXPECT_TRUE(lines.empty());
  auto record = OutdoorData_testGetResultUiData(3, 14);
  EXPECT_EQ(record->soundfile, "47_47_other");
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "5"}));
  auto picked = OutdoorData_getResultUiData(2);
  EXPECT_TRUE(picked->serif);
  // The index is drawn from the clock, so the check stops before it; 12 is the size of kind 2's
  // table.
  EXPECT_TRUE(lines.back().starts_with("OutdoorData_getResultUiData num:12 index:"))
      << lines.back();
  // Replaces the layer whose log callback refers to the local `lines` before that vector goes out
  // of scope.
  resetProcessLayer({});
}

}  // namespace
}  // namespace lookbook
