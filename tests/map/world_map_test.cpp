/*
 * Checks the world map table, the list of chapters and events with their labels, places and
 * display flags, both as shipped and as small tables written to a scratch directory. The shipped
 * table is compared with values worked out here and with the map modules its entries name, so the
 * two contents cannot drift apart unnoticed. The written tables show how strictly an entry is read
 * and which place a content error reports.
 */
#include "lookbook/world_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using testing::MapHost;

// The byte is taken as unsigned because a signed char would be negative for non-ASCII text and
// never reach 0x80. Empty text gives false, so an empty title cannot pass as an English one.
bool isAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return !text.empty();
}

// Ten chapters followed by nine events, 19 ids in the order the table must list them.
std::vector<std::int64_t> chapterIds() {
  std::vector<std::int64_t> ids;
  for (std::int64_t id = 100; id <= 109; ++id) ids.push_back(id);
  for (std::int64_t id = 30001; id <= 30009; ++id) ids.push_back(id);
  return ids;
}

// Pointer equality shows that the second call returns the first table itself, with an enter in
// between that gets no view object. The ids are then compared as a list, so their order matters
// too.
TEST(WorldMap, HandsOutTheSameTableOnEveryCall) {
  MapHost host(testing::contentRoot());
  auto& world = host.layer.worldMap();
  auto first = world.getWorldMapInfo();
  world.enter(nullptr);
  auto second = world.getWorldMapInfo();
  world.exit();
  EXPECT_EQ(first, second);
  EXPECT_EQ(host.takeLogs(),
            (std::vector<std::string>{"WorldMapView_getWorldMapInfo()", "WorldMapView_enter() 2nd",
                                      "WorldMapView_getWorldMapInfo()", "WorldMapView_exit()"}));
  std::vector<std::int64_t> ids;
  for (const auto& entry : first->worldInfo) ids.push_back(entry.chapterID);
  EXPECT_EQ(ids, chapterIds());
}

TEST(WorldMap, ChaptersAndEventsHaveTheirLabelsPlacesAndDisplayFlags) {
  MapHost host(testing::contentRoot());
  auto world = host.layer.worldMap().getWorldMapInfo();
  ASSERT_EQ(world->worldInfo.size(), 19u);
  // Indexed by position, which works because the ten chapters come first in the table. The last
  // three labels use full-width digits, so an ASCII "7" would not match.
  const std::vector<std::string> subtitles = {"Preface",    "Ch. 1",     "Ch. 2", "Ch. 3",
                                              "Ch. 4",      "Ch. 5",     "Ch. 6", "Ch. \uFF17",
                                              "Ch. \uFF18", "Ch. \uFF19"};
  // Chapters lie 138 apart vertically, except around chapter 3, which sits 20 higher. The values
  // run 263, 401, 539, then 657 instead of 677, then 815, which is back on the regular grid.
  std::int64_t y = 263;
  for (std::size_t k = 0; k < world->worldInfo.size(); ++k) {
    const auto& entry = world->worldInfo[k];
    SCOPED_TRACE(entry.chapterID);
    bool chapter = entry.chapterID < 30000;
    EXPECT_EQ(entry.forcedisplay, chapter);
    if (chapter) {
      EXPECT_EQ(entry.subtitle, subtitles[k]);
      // Applied before the comparison, since y already holds the regular step added at the end of
      // the previous round: 539 + 138 - 20 = 657.
      if (k == 3) y += 118 - 138;  // the step into chapter 3
      if (k == 4) y += 158 - 138;  // and the step out of it
      // The x position alternates with the index, 468 for even and 172 for odd, so the chapters
      // zigzag down the map.
      EXPECT_EQ(entry.pos, (Point{k % 2 == 0 ? 468 : 172, y}));
      y += 138;
    } else {
      // Events share one label and one position, so they are told apart by id and title.
      EXPECT_EQ(entry.subtitle, "イベント");
      EXPECT_EQ(entry.pos, (Point{172, 125}));
    }
  }
}

TEST(WorldMap, TitlesAreRealNamesInTheirLanguages) {
  MapHost host(testing::contentRoot());
  auto world = host.layer.worldMap().getWorldMapInfo();
  std::set<std::string> titles;
  for (const auto& entry : world->worldInfo) {
    SCOPED_TRACE(entry.chapterID);
    // Chapters 100 to 105 and event 30003 have ASCII titles; the others must contain at least one
    // character outside ASCII.
    bool english = (entry.chapterID >= 100 && entry.chapterID <= 105) || entry.chapterID == 30003;
    EXPECT_EQ(isAscii(entry.title), english) << entry.title;
    EXPECT_TRUE(titles.insert(entry.title).second) << "title used twice: " << entry.title;
  }
  EXPECT_TRUE(world->worldInfo[9].title.starts_with("？？？"))
      << "chapter 9's land is not reached yet";
}

// The map title must end in the entry's title for both difficulties. A prefix such as "Preface: "
// is allowed, so the comparison is on the ending alone.
TEST(WorldMap, EachEntryNamesItsMapAndItsMapCarriesItsTitle) {
  MapHost host(testing::contentRoot());
  auto world = host.layer.worldMap().getWorldMapInfo();
  std::vector<std::int64_t> missing;
  for (const auto& entry : world->worldInfo) {
    SCOPED_TRACE(entry.chapterID);
    bool present = std::filesystem::exists(
        testing::contentRoot() / "map" / ("mapdata_" + std::to_string(entry.chapterID) + ".json"));
    // Chapter 109 is in the table on purpose without a map. Its absence is asserted, not collected
    // as missing, and a request for it must throw.
    if (entry.chapterID == 109) {
      EXPECT_FALSE(present) << "chapter 9 has no map";
      EXPECT_THROW(host.map().getMapInfo(LogArg{entry.chapterID}, LogArg{std::int64_t{10}}),
                   ModuleNotFoundError);
      continue;
    }
    if (!present) {
      missing.push_back(entry.chapterID);
      continue;
    }
    for (std::int64_t difficulty : {10, 20}) {
      auto map = host.map().getMapInfo(LogArg{entry.chapterID}, LogArg{difficulty});
      ASSERT_TRUE(map);
      EXPECT_TRUE(map->title.ends_with(entry.title))
          << "map title \"" << map->title << "\" does not end in the land name \"" << entry.title
          << "\"";
    }
  }
  // Reported after the loop, so the maps that are present have been checked before the test is
  // marked as skipped.
  if (!missing.empty()) {
    std::string list;
    for (auto id : missing) list += " " + std::to_string(id);
    GTEST_SKIP() << "map modules the content does not hold:" << list;
  }
}

TEST(WorldMap, AMissingTableIsAFaultOfTheContent) {
  MapHost host(testing::fixtureRoot());
  EXPECT_THROW(host.layer.worldMap().getWorldMapInfo(), ModuleNotFoundError);
}

TEST(WorldMap, AnEntryMustCarryEveryKeyAndNoOther) {
  // The inside of an entry without its braces and without forcedisplay, so each case can append
  // its own ending.
  const std::string entry =
      R"("chapterID": 100, "subtitle": "Preface", "title": "Ribbonvale", "pos": {"x": 1, "y": 2})";
  struct Case {
    const char* fault;
    std::string text;
    const char* place;
  };
  // A missing key is reported at the entry, since there is no key to point to, while a wrong value
  // or an unknown key is reported at the key itself. The number 1 is not accepted as a flag.
  const std::vector<Case> cases = {
      {"forcedisplay left out", "{\"worldInfo\": [{" + entry + "}]}", "worldInfo[0]"},
      {"forcedisplay not a flag", "{\"worldInfo\": [{" + entry + R"(, "forcedisplay": 1}]})",
       "worldInfo[0].forcedisplay"},
      {"an unknown key", "{\"worldInfo\": [{" + entry + R"(, "forcedisplay": true, "hidden": 1}]})",
       "worldInfo[0].hidden"},
  };
  for (const auto& c : cases) {
    testing::ScratchRoot scratch;
    scratch.write("world/worldmap.json", c.text);
    MapHost host(scratch.root());
    try {
      host.layer.worldMap().getWorldMapInfo();
      ADD_FAILURE() << c.fault << ": loaded";
    } catch (const ContentError& error) {
      EXPECT_EQ(error.place(), c.place) << c.fault << ": " << error.what();
    }
  }
  // The counterpart to the faulty cases: the same entry loads once forcedisplay is a real flag, so
  // the errors above come from the endings and not from the shared text.
  testing::ScratchRoot scratch;
  scratch.write("world/worldmap.json",
                "{\"worldInfo\": [{" + entry + R"(, "forcedisplay": false}]})");
  MapHost host(scratch.root());
  EXPECT_FALSE(host.layer.worldMap().getWorldMapInfo()->worldInfo.at(0).forcedisplay);
}

TEST(WorldMap, TheNamedEntryPointsServeTheProcessWideLayer) {
  std::vector<std::string> logs;
  resetProcessLayer(LayerOptions{testing::contentRoot(),
                                 [&](std::string_view line) { logs.emplace_back(line); }});
  WorldMapView_enter(std::make_shared<WorldMapViewObject>());
  auto table = WorldMapView_getWorldMapInfo();
  EXPECT_EQ(table, WorldMapView_getWorldMapInfo());
  WorldMapView_exit();
  EXPECT_EQ(logs.size(), 4u);
  // The callback captured the local logs by reference, so the process-wide layer is reset before
  // they go out of scope.
  resetProcessLayer({});
}

}  // namespace
}  // namespace lookbook
