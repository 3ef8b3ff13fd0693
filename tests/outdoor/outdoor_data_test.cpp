/*
 * Checks how an outing result is chosen from its kind and the current second, using a clock the
 * tests set. ClockedHost puts that clock behind OutdoorData and counts its reads, while the
 * recording layer keeps the log events that logs() turns into strings. A pick reads the clock,
 * draws a 1-based index and logs it; testGetResultUiData takes the index from its caller, so the
 * tests can name the record a pick should have given. Events build up during a test, so loops
 * clear them before the call they measure. The closing tests cover missing and malformed tables.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/content_loader.hpp"
#include "layer/layer_access.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/outdoor.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "support/recording_host.hpp"
#include "support/refusals.hpp"

namespace lookbook {
namespace {

using testing::RecordingLayer;

std::vector<std::string> logs(const RecordingLayer& host) {
  std::vector<std::string> out;
  for (const auto& event : host.events) out.push_back(event.text);
  return out;
}

// Builds the line a pick is expected to log: pickLog(34, 5) gives "OutdoorData_getResultUiData
// num:34 index:5".
std::string pickLog(std::size_t count, std::int64_t index) {
  return "OutdoorData_getResultUiData num:" + std::to_string(count) +
         " index:" + std::to_string(index);
}

// A layer over the shipped content whose wall clock reads `now`.
struct ClockedHost {
  ClockedHost() : host(testing::contentRoot()) {
    // The clock callback holds `this`, so a ClockedHost must stay where it was built; a copy or
    // move would leave the callback on the old object.
    LayerAccess::setClock(host.layer.outdoor(), [this] {
      ++reads;
      return now;
    });
  }
  OutdoorData& outdoor() { return host.layer.outdoor(); }
  RecordingLayer host;
  std::int64_t now = 1'700'000'000;
  int reads = 0;
};

TEST(OutdoorVocabulary, NamesTheThreeKinds) {
  const Enum& kinds = outdoorVocabulary().OUTDOOR_RESULT_UITYPE;
  EXPECT_EQ(kinds.len(), 3u);
  EXPECT_EQ(kinds.number("NORMAL"), 1);
  EXPECT_EQ(kinds.number("SRARE"), 2);
  EXPECT_EQ(kinds.number("LIMIT"), 3);
  // A name already in the vocabulary cannot be given another number.
  EXPECT_THROW(kinds.set("NORMAL", std::int64_t{4}), EnumError);
}

TEST(OutdoorData, PicksWithinOneSecondGiveTheSameRecord) {
  ClockedHost clocked;
  auto first = clocked.outdoor().getResultUiData(1);
  auto second = clocked.outdoor().getResultUiData(1);
  // Compares addresses, so both picks must hand over the same object and not merely equal records.
  EXPECT_EQ(first.get(), second.get());
  std::int64_t index = drawIndex(clocked.now, 34);
  EXPECT_GE(index, 1);
  EXPECT_LE(index, 34);
  EXPECT_EQ(first.get(), clocked.outdoor().testGetResultUiData(1, index).get());
  // Two picks make two reads; the testGetResultUiData call in between adds none because it draws
  // nothing.
  EXPECT_EQ(clocked.reads, 2) << "every pick reads the clock";
  auto lines = logs(clocked.host);
  EXPECT_EQ(lines[0], pickLog(34, index));
  EXPECT_EQ(lines[1], pickLog(34, index));
}

TEST(OutdoorData, EveryPickReseedsFromTheSecondItIsMadeIn) {
  ClockedHost clocked;
  struct Kind {
    std::int64_t uiType;
    std::size_t count;
  };
  for (const auto& kind : {Kind{1, 34}, Kind{2, 12}, Kind{3, 14}}) {
    SCOPED_TRACE(kind.uiType);
    std::set<std::int64_t> indices;
    std::map<std::int64_t, const OutdoorResultInfo*> bySecond;
    for (std::int64_t second = 0; second < 60; ++second) {
      clocked.now = 1'700'000'000 + second;
      // Needed in each round, since the testGetResultUiData call further down logs its own steps
      // after the pick's line has been compared.
      clocked.host.events.clear();
      auto record = clocked.outdoor().getResultUiData(kind.uiType);
      std::int64_t index = drawIndex(clocked.now, kind.count);
      EXPECT_EQ(logs(clocked.host), std::vector<std::string>{pickLog(kind.count, index)});
      EXPECT_EQ(record.get(), clocked.outdoor().testGetResultUiData(kind.uiType, index).get());
      indices.insert(index);
      bySecond[clocked.now] = record.get();
    }
    EXPECT_GT(indices.size(), 1u) << "the index changes with the second";
    // Going back to an earlier second gives that second's record again.
    clocked.now = 1'700'000'007;
    // Second 7 lies inside the 0 to 59 range filled above, so the map lookup finds a stored record
    // and does not insert a null one.
    EXPECT_EQ(clocked.outdoor().getResultUiData(kind.uiType).get(), bySecond[clocked.now]);
  }
}

TEST(OutdoorData, TheDrawCoversEveryIndexAndNoOther) {
  for (std::size_t count : {1u, 12u, 14u, 34u}) {
    std::set<std::int64_t> seen;
    // 4000 consecutive seeds leave ample room to reach each of up to 34 indices; with a count of 1
    // the sole valid result is 1.
    for (std::int64_t second = 0; second < 4000; ++second) {
      std::int64_t index = drawIndex(1'600'000'000 + second, count);
      ASSERT_GE(index, 1);
      ASSERT_LE(index, static_cast<std::int64_t>(count));
      seen.insert(index);
    }
    EXPECT_EQ(seen.size(), count);
  }
  EXPECT_EQ(drawIndex(42, 34), drawIndex(42, 34));
}

TEST(OutdoorData, AnUnknownKindGivesANewEmptyRecordAndTouchesNothing) {
  ClockedHost clocked;
  for (std::int64_t kind : {0, 4, -1}) {
    auto first = clocked.outdoor().getResultUiData(kind);
    auto second = clocked.outdoor().getResultUiData(kind);
    EXPECT_EQ(*first, OutdoorResultInfo{});
    // Both records are still held here, so differing addresses prove two separate objects.
    EXPECT_NE(first.get(), second.get());
  }
  EXPECT_TRUE(clocked.host.events.empty());
  EXPECT_EQ(clocked.reads, 0) << "nothing is seeded for an unknown kind";
  // The kind is judged before the tables are loaded, so an unknown one leaves the loader's cache
  // untouched.
  EXPECT_FALSE(LayerAccess::loader(clocked.host.layer).isCached(outdoorTablesModule));
}

TEST(OutdoorData, TheTestEntryPointLogsItsStepsAndFindsRecordsByNumber) {
  struct Case {
    std::int64_t uiType;
    std::int64_t index;
    std::vector<std::string> logs;
    bool found;
  };
  // The cases show the log path: "1" comes first, "2" follows for kind 1, "3" ends an unknown kind
  // and "4" an index past the table's end. Index 0 and negative ones still reach "5" yet find
  // nothing.
  const std::vector<Case> cases = {
      {3, 14, {"1", "5"}, true},      {1, 1, {"1", "2", "5"}, true},
      {1, 34, {"1", "2", "5"}, true}, {1, 35, {"1", "2", "4"}, false},
      {2, 0, {"1", "5"}, false},      {2, -3, {"1", "5"}, false},
      {2, 12, {"1", "5"}, true},      {3, 15, {"1", "4"}, false},
      {5, 1, {"1", "3"}, false},      {0, 1, {"1", "3"}, false},
  };
  ClockedHost clocked;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.uiType) + " " + std::to_string(c.index));
    clocked.host.events.clear();
    auto record = clocked.outdoor().testGetResultUiData(c.uiType, c.index);
    EXPECT_EQ(logs(clocked.host), c.logs);
    EXPECT_EQ(*record != OutdoorResultInfo{}, c.found);
  }
  auto limit = clocked.outdoor().testGetResultUiData(3, 14);
  EXPECT_EQ(limit->npcid, 47);
  EXPECT_EQ(limit->soundfile, "47_47_other");
  EXPECT_EQ(limit.get(), clocked.outdoor().testGetResultUiData(3, 14).get())
      << "a table's record is handed over itself";
  EXPECT_FALSE(clocked.outdoor().testGetResultUiData(1, 4)->soundfile)
      << "an unvoiced record has no clip at all";
  EXPECT_EQ(clocked.reads, 0);
}

TEST(OutdoorData, MissingTablesFailTheKindsThatNeedThem) {
  RecordingLayer host(testing::fixtureRoot());
  // Kind 9 needs no table, so it still yields an empty record where the content has none.
  EXPECT_EQ(*host.layer.outdoor().getResultUiData(9), OutdoorResultInfo{});
  try {
    host.layer.outdoor().getResultUiData(2);
    FAIL();
  } catch (const ModuleNotFoundError& error) {
    EXPECT_EQ(error.module(), outdoorTablesModule);
  }
  EXPECT_TRUE(host.events.empty()) << "the pick logs only after it has drawn";
  host.events.clear();
  EXPECT_THROW(host.layer.outdoor().testGetResultUiData(1, 1), ModuleNotFoundError);
  // The steps "1" and "2" are logged before the load fails, unlike the pick, which stays silent.
  EXPECT_EQ(logs(host), (std::vector<std::string>{"1", "2"}));
}

TEST(OutdoorTables, BadTablesAreRefusedWithModuleFileAndKey) {
  // The place in a refusal counts from 0, so normalUiInfo[0] is the record that a pick calls index
  // 1.
  testing::expectRefused<OutdoorTables>(
      testing::fixtureRoot(),
      {
          {"outdoor.outdoordata_no_bgfile", "normalUiInfo[0]", "missing key \"bgfile\""},
          {"outdoor.outdoordata_empty_table", "srareUiInfo", "at least one record"},
      },
      parseOutdoorTables);
}

}  // namespace
}  // namespace lookbook
