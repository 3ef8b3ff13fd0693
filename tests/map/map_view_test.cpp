/*
 * Drives the map view calls of a layer through a test host and checks three things together: the
 * log lines written, the identity of the records handed out, and which map module the layer keeps.
 * Records are compared as pointers, so equality means the very same object and not merely equal
 * content. Draining the log between steps leaves just the lines of the next call to compare. The
 * layer holds one map module at a time; a request for another chapter replaces it and exit clears
 * it, while records already handed out live on with their holders.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <thread>

#include "core/content_loader.hpp"
#include "layer/layer_access.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map.hpp"
#include "support/map_host.hpp"
#include "support/recording_host.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using testing::MapHost;
using testing::RecordingMapView;
using Logs = std::vector<std::string>;

LogArg id(std::int64_t value) { return LogArg{value}; }

// Both calls name chapter 900, so the second finds the module kept and logs "already load
// mapdata". Unlike a module with one shared record, this fixture has a separate record for code 10
// and code 20.
TEST(MapView, TheSameChapterTwiceLoadsOnceAndHandsEachDifficultyItsRecord) {
  MapHost host(testing::fixtureRoot());
  auto view = std::make_shared<RecordingMapView>();
  host.map().ready(view, id(900), id(10));
  host.map().ready(view, id(900), id(20));
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_ready() id1:900 id2:10", "load mapdata",
                                   "MapView_ready() preENd", "MapView_ready() id1:900 id2:20",
                                   "already load mapdata", "MapView_ready() preENd"}));
  const auto& data = LayerAccess::keptData(host.map());
  ASSERT_EQ(view->received.size(), 2u);
  EXPECT_EQ(view->received[0], data->getMapInfo(10));
  EXPECT_EQ(view->received[1], data->getMapInfo(20));
  EXPECT_NE(view->received[0], view->received[1]);
  EXPECT_EQ(host.map().keptModule(), "map.mapdata_900");
}

// Only the latest chapter is kept: 900, 901, 900 gives three loads, not two. Since first is still
// held, its address cannot be reused, so the inequality with again proves that a new record was
// built.
TEST(MapView, AnotherChapterLoadsFreshAndComingBackBuildsNewRecords) {
  MapHost host(testing::fixtureRoot());
  auto first = host.map().getMapInfo(id(900), id(10));
  auto other = host.map().getMapInfo(id(901), id(10));
  auto again = host.map().getMapInfo(id(900), id(10));
  EXPECT_EQ(
      host.takeLogs(),
      (Logs{"MapView_getMapInfo() id1:900 id2:10", "load mapdata", "MapView_getMapInfo() end",
            "MapView_getMapInfo() id1:901 id2:10", "load mapdata", "MapView_getMapInfo() end",
            "MapView_getMapInfo() id1:900 id2:10", "load mapdata", "MapView_getMapInfo() end"}));
  EXPECT_NE(first, again) << "a fresh load builds the records anew";
  EXPECT_EQ(first->title, again->title);
  EXPECT_EQ(other->chapterID, 901);
}

// Takes away what could keep chapter 900 alive besides the two local pointers: exit clears the
// kept module, drop empties the loader's cache entry, and loading 901 puts another module in its
// place. Reading nested points and steps afterwards shows that a record owns what it refers to.
TEST(MapView, ARecordTheHostKeepsOutlivesTheModule) {
  MapHost host(testing::fixtureRoot());
  auto mapinfo = host.map().getMapInfo(id(900), id(10));
  auto stage = host.map().getStageInfo(id(900), id(9002), id(10));
  host.map().exit();
  LayerAccess::loader(host.layer).drop("map.mapdata_900");
  host.map().getMapInfo(id(901), id(10));
  ASSERT_EQ(mapinfo->eventPoints.size(), 2u);
  EXPECT_EQ(mapinfo->eventPoints[1].id, 9002);
  EXPECT_EQ(stage->seqs[1].battleInfo->rivalID, 1);
}

// Fills a content root with the fixtures and a chapter whose module names a member its
// enumeration lacks.
void addBrokenChapter(const testing::ScratchRoot& scratch) {
  for (const char* name : {"mapdata_900.json", "mapdata_901.json"}) {
    scratch.copy(testing::fixtureRoot() / "map" / name, std::filesystem::path("map") / name);
  }
  // Stored under the name for chapter 902, so asking for 902 finds a file and then fails on its
  // content, unlike 109 and 42, for which no file exists.
  scratch.copy(testing::fixtureRoot() / "map" / "mapdata_undefined_dot_type.json",
               "map/mapdata_902.json");
}

// A load that fails must not disturb the layer: the old module stays kept and usable, and the
// failed chapter is not remembered as loaded.
TEST(MapView, AFailingChapterLeavesTheKeptModuleKept) {
  struct Case {
    std::int64_t chapter;
    std::string fault;
  };
  for (const auto& c :
       {Case{109, "no module"}, Case{42, "no module"}, Case{902, "undefined member"}}) {
    SCOPED_TRACE(c.chapter);
    testing::ScratchRoot scratch;
    addBrokenChapter(scratch);
    MapHost host(scratch.root());
    auto view = std::make_shared<RecordingMapView>();
    host.map().ready(view, id(900), id(10));
    // A copy of the pointer, not a reference to the layer's own member, so that the later
    // comparison would notice a replacement.
    auto kept = LayerAccess::keptData(host.map());
    // Discards the lines of the successful call, leaving the failing call's lines alone in the
    // next check.
    host.takeLogs();
    if (c.fault == "no module") {
      EXPECT_THROW(host.map().ready(view, id(c.chapter), id(10)), ModuleNotFoundError);
    } else {
      EXPECT_THROW(host.map().ready(view, id(c.chapter), id(10)), ContentError);
    }
    EXPECT_EQ(host.takeLogs(),
              (Logs{"MapView_ready() id1:" + std::to_string(c.chapter) + " id2:10"}))
        << "no closing line";
    EXPECT_EQ(view->received.size(), 1u) << "readyComplete is not called";
    EXPECT_EQ(host.map().keptModule(), "map.mapdata_900");
    EXPECT_EQ(LayerAccess::keptData(host.map()), kept);
    host.map().getMapInfo(id(900), id(10));
    // Index 1 is the line after the opening one; it shows that chapter 900 is still served without
    // a new load.
    EXPECT_EQ(host.takeLogs()[1], "already load mapdata");
    EXPECT_ANY_THROW(host.map().getStageInfo(id(c.chapter), id(9001), id(10)));
    // One line means the opening line alone. A chapter wrongly taken as kept would have added
    // "already load mapdata", and a load that succeeded would have added "load mapdata".
    EXPECT_EQ(host.takeLogs().size(), 1u) << "the load is tried again, not taken as kept";
  }
}

// A stamp is the difficulty that getStageInfo writes into the record it returns. It lives in the
// records of the loaded module, so after exit the next load starts without it.
TEST(MapView, ExitForgetsTheModuleAndItsStamps) {
  MapHost host(testing::fixtureRoot());
  auto stamped = host.map().getStageInfo(id(900), id(9001), id(20));
  ASSERT_EQ(stamped->difficulty, 20);
  host.map().exit();
  EXPECT_EQ(host.map().keptModule(), "");
  EXPECT_EQ(LayerAccess::keptData(host.map()), nullptr);
  host.takeLogs();
  host.map().getMapInfo(id(900), id(10));
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_getMapInfo() id1:900 id2:10", "load mapdata",
                                   "MapView_getMapInfo() end"}));
  // Asks the kept data directly instead of the map view, because the map view's own getStageInfo
  // would stamp the record and hide whether it came unstamped.
  auto fresh = LayerAccess::keptData(host.map())->getStageInfo(9001);
  EXPECT_NE(fresh, stamped);
  EXPECT_EQ(fresh->difficulty, std::nullopt) << "the stamp was in the old records only";
  // Exit writes its line and nothing more, whether or not it is followed by another request.
  host.map().exit();
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_exit()"}));
}

// The use count of 1 shows that the test holds the sole reference, so enter retains no owner of
// the view. Enter also takes null, and it leaves a module that is already kept in place.
TEST(MapView, EnterAloneKeepsAndLoadsNothing) {
  MapHost host(testing::fixtureRoot());
  auto view = std::make_shared<RecordingMapView>();
  host.map().enter(view);
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_enter()"}));
  EXPECT_EQ(host.map().keptModule(), "");
  EXPECT_FALSE(LayerAccess::loader(host.layer).isCached("map.mapdata_900"));
  host.map().getMapInfo(id(900), id(10));
  EXPECT_EQ(host.takeLogs()[1], "load mapdata");
  EXPECT_EQ(view.use_count(), 1) << "the view object is not kept";
  host.map().enter(nullptr);
  EXPECT_EQ(host.map().keptModule(), "map.mapdata_900") << "enter changes nothing";
}

// Ids 9001 and 9003 lead to one shared record, so each request overwrites the stamp that a holder
// of the other id sees: 20 through 9003, then 10 through 9001, then 15 through 9003.
TEST(MapView, AHardStageIdReachesTheVeryRecordOfItsEasyTwin) {
  MapHost host(testing::fixtureRoot());
  auto hard = host.map().getStageInfo(id(900), id(9003), id(20));
  EXPECT_EQ(hard->difficulty, 20);
  auto easy = host.map().getStageInfo(id(900), id(9001), id(10));
  EXPECT_EQ(hard, easy);
  EXPECT_EQ(hard->difficulty, 10)
      << "the stamp written through the EASY id shows through the HARD id";
  auto odd = host.map().getStageInfo(id(900), id(9003), id(15));
  EXPECT_EQ(odd->difficulty, 15) << "any code is stamped as given";
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_getStageInfo() 900 9003 20", "load mapdata",
                                   "MapView_getStageInfo() 900 9001 10", "already load mapdata",
                                   "MapView_getStageInfo() 900 9003 15", "already load mapdata"}));
}

// Two host threads read the stamp of a stage record they hold while the calls of another
// thread stamp that very record (under the thread sanitizer build, a race is reported here).
TEST(MapView, HostThreadsReadAStampWhileAnotherThreadsCallsStampIt) {
  MapHost host(testing::fixtureRoot());
  // This first request stamps 10 before the readers start; otherwise they could see an empty
  // difficulty and count it as odd.
  const auto stage = host.map().getStageInfo(id(900), id(9001), id(10));
  std::atomic<bool> done = false;
  std::atomic<int> odd = 0;
  auto read = [&] {
    while (!done) {
      // Read once into a local, so both comparisons judge the same value. Two separate reads could
      // see 20 and then 10, and count a valid stamp as odd.
      const std::optional<std::int64_t> code = stage->difficulty;
      if (code != 10 && code != 20) ++odd;
    }
  };
  std::thread reader(read);
  std::thread otherReader(read);
  // Even calls stamp 10 through 9001 and odd calls stamp 20 through 9003. The last call is number
  // 1999, which is odd, hence the final stamp of 20. A non-fatal check is needed here: leaving the
  // test early would destroy threads that are still joinable and end the process.
  for (int call = 0; call < 2000; ++call) {
    const bool hard = call % 2 == 1;
    EXPECT_EQ(host.map().getStageInfo(id(900), id(hard ? 9003 : 9001), id(hard ? 20 : 10)), stage);
  }
  // Must come before the joins, since the readers loop until they see it.
  done = true;
  reader.join();
  otherReader.join();
  EXPECT_EQ(odd, 0) << "every read sees a code that was stamped";
  EXPECT_EQ(stage->difficulty, 20) << "the latest request's stamp";
}

// An unknown stage gives null and a closing "nil" line, not an exception. The first call logs
// three lines (opening, "load mapdata", nil), which is why the nil line is at index 2.
TEST(MapView, AStageTheMapDoesNotHoldIsNil) {
  MapHost host(testing::fixtureRoot());
  for (std::int64_t stage : {9101, 0, -1, 9005}) {
    EXPECT_EQ(host.map().getStageInfo(id(900), id(stage), id(10)), nullptr) << stage;
  }
  auto logs = host.takeLogs();
  EXPECT_EQ(logs[0], "MapView_getStageInfo() 900 9101 10");
  EXPECT_EQ(logs[2], "MapView_getStageInfo() nil");
  EXPECT_EQ(logs.back(), "MapView_getStageInfo() nil");
}

// An unknown code is no error: ready still notifies the view, passing null, and still writes its
// closing line. Code 15, which getStageInfo accepts as a stamp, finds no map record here.
TEST(MapView, ADifficultyTheMapLacksGivesNothing) {
  MapHost host(testing::fixtureRoot());
  auto view = std::make_shared<RecordingMapView>();
  for (std::int64_t code : {0, 15, 30}) {
    host.map().ready(view, id(900), id(code));
    EXPECT_EQ(host.map().getMapInfo(id(900), id(code)), nullptr) << code;
  }
  ASSERT_EQ(view->received.size(), 3u);
  for (const auto& received : view->received) EXPECT_EQ(received, nullptr);
  EXPECT_EQ(host.takeLogs()[2], "MapView_ready() preENd");
}

// A missing id, a word and the fraction 100.5 are rejected while the opening line is being
// formatted, before anything is logged, loaded or handed to the view. The check is on the value
// and not on its type: the text "900" and the number 10.0 both pass as whole numbers.
TEST(MapView, IdsAreRequiredWholeNumbersCheckedBeforeAnyWork) {
  MapHost host(testing::fixtureRoot());
  auto view = std::make_shared<RecordingMapView>();
  std::optional<LogArg> none;
  std::optional<LogArg> word = LogArg{std::string("chapter")};
  std::optional<LogArg> fraction = LogArg{100.5};
  EXPECT_THROW(host.map().ready(view, none, id(10)), LogFormatError);
  EXPECT_THROW(host.map().ready(view, id(900), word), LogFormatError);
  EXPECT_THROW(host.map().getMapInfo(fraction, id(10)), LogFormatError);
  EXPECT_THROW(host.map().getStageInfo(id(900), none, id(10)), LogFormatError);
  EXPECT_THROW(host.map().getStageInfo(id(900), id(9001), word), LogFormatError);
  EXPECT_TRUE(host.takeLogs().empty()) << "the first line itself fails";
  EXPECT_TRUE(view->received.empty());
  EXPECT_EQ(host.map().keptModule(), "");
  auto byText = host.map().getMapInfo(LogArg{std::string("900")}, LogArg{10.0});
  EXPECT_EQ(host.takeLogs()[0], "MapView_getMapInfo() id1:900 id2:10");
  EXPECT_EQ(byText, LayerAccess::keptData(host.map())->getMapInfo(10));
}

// The ids are valid, so the opening line is written; the missing view is found after that and
// before any module is loaded.
TEST(MapView, ReadyWithoutAViewObjectFailsBeforeTheLoad) {
  MapHost host(testing::fixtureRoot());
  EXPECT_THROW(host.map().ready(nullptr, id(900), id(10)), StateError);
  EXPECT_EQ(host.takeLogs(), (Logs{"MapView_ready() id1:900 id2:10"}));
  EXPECT_EQ(host.map().keptModule(), "");
}

// The free functions take no layer argument and work on one layer shared by the process, which
// each such test sets up and resets. Ids 9002 and 9004 share one record, as 9001 and 9003 do.
TEST(MapView, TheNamedEntryPointsServeTheProcessWideLayer) {
  std::vector<std::string> logs;
  resetProcessLayer(LayerOptions{testing::fixtureRoot(),
                                 [&](std::string_view line) { logs.emplace_back(line); }});
  auto view = std::make_shared<RecordingMapView>();
  MapView_enter(view);
  MapView_ready(view, id(900), id(20));
  auto stage = MapView_getStageInfo(id(900), id(9004), id(20));
  EXPECT_EQ(stage, MapView_getStageInfo(id(900), id(9002), id(20)));
  EXPECT_EQ(MapView_getMapInfo(id(900), id(20)), view->received.at(0));
  MapView_exit();
  EXPECT_EQ(logs.front(), "MapView_enter()");
  EXPECT_EQ(logs.back(), "MapView_exit()");
  // The log callback refers to the local logs, so the shared layer must drop it before this test
  // returns, or a later call would write into a destroyed vector.
  resetProcessLayer({});
}

}  // namespace
}  // namespace lookbook
