// NpcData's named entry points reach the process-wide layer's bridge.
#include <gtest/gtest.h>

#include "lookbook/errors.hpp"
#include "lookbook/layer.hpp"
#include "lookbook/npc.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

TEST(NpcDataEntryPoints, RunOverTheProcessWideLayer) {
  std::vector<std::string> lines;
  resetProcessLayer(LayerOptions{testing::contentRoot(),
                                 [&](std::string_view line) { lines.emplace_back(line); }});
  auto list = NpcData_getSerifDataWithGroup(5, "EVENT_TOP");
  EXPECT_EQ(list->seriflist.size(), 3u);
  EXPECT_EQ(lines.front(), "NpcData_getSerifDataWithGroup npcid:5");
  // Equal pointers show that the free function and the process-wide layer hand out one stored
  // record, not two equal ones.
  EXPECT_EQ(NpcData_getOffsetData(5).get(), processLayer()->npc().getOffsetData(5).get());
  NpcData_getSerifData(6);
  EXPECT_TRUE(processLayer()->npc().checkLoadedFile(6));
  EXPECT_THROW(NpcData_getOffsetData(99), ModuleNotFoundError);
  // The log callback installed above holds a reference to the local `lines`, so the layer is
  // replaced before the test ends and that vector goes away.
  resetProcessLayer({});
}

}  // namespace
}  // namespace lookbook
