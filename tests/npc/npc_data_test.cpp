/*
 * Checks how character data is loaded on demand, filtered by group and handed out, largely by
 * comparing the log lines that a call leaves behind. Each NpcData test builds its own
 * RecordingLayer and so starts with no module loaded; to see the lines of a later call alone, it
 * clears host.events first. filterLog and concat put together the expected log, while logs and
 * clips reduce real results to lists that can be compared. The NpcSheet tests at the end work with
 * parseNpcSheet and fixture modules instead of NpcData.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "layer/layer_access.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/npc.hpp"
#include "npc/npc_sheet.hpp"
#include "support/recording_host.hpp"
#include "support/refusals.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using testing::RecordingLayer;

std::vector<std::string> logs(const RecordingLayer& host) {
  std::vector<std::string> out;
  for (const auto& event : host.events) out.push_back(event.text);
  return out;
}

// "3" for every entry of a list, "3_1" after each entry whose number is in `matches`.
std::vector<std::string> filterLog(std::size_t entries,
                                   std::initializer_list<std::size_t> matches) {
  // Entries are numbered from 1, and a match adds a line after its entry instead of replacing it.
  // filterLog(3, {2}) gives "3", "3", "3_1", "3".
  std::vector<std::string> out;
  for (std::size_t k = 1; k <= entries; ++k) {
    out.push_back("3");
    for (auto match : matches) {
      if (match == k) out.push_back("3_1");
    }
  }
  return out;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A line without a voice clip stays in the result as nullopt, so the length still equals the
// number of lines selected.
std::vector<std::optional<std::string>> clips(const NpcSerifList& list) {
  std::vector<std::optional<std::string>> out;
  for (const auto& line : list.seriflist) out.push_back(line.soundfile);
  return out;
}

TEST(NpcData, FirstCallLoadsTheModuleAndLogsEveryStep) {
  RecordingLayer host(testing::contentRoot());
  auto list = host.layer.npc().getSerifDataWithGroup(2, "PUZBOX");
  // PUZBOX comes last in this character's list: the groups before it hold 4+4+3+3+3 = 17 lines, so
  // its three hints are entries 18 to 20 of 20.
  EXPECT_EQ(logs(host),
            concat({{"NpcData_getSerifDataWithGroup npcid:2", "NpcData init 2",
                     "NpcData init npc.npcdata_2", "NpcData init end", "M.getSerifTable", "2"},
                    filterLog(20, {18, 19, 20}),
                    {"4", "NpcData_getSerifDataWithGroup end"}}));
  ASSERT_EQ(list->seriflist.size(), 3u);
  for (const auto& line : list->seriflist) EXPECT_FALSE(line.soundfile) << line.serif;
  EXPECT_EQ(host.layer.npc().loadedModule(2), "npc.npcdata_2");
}

TEST(NpcData, ASecondCallUsesTheKeptModule) {
  RecordingLayer host(testing::contentRoot());
  host.layer.npc().getSerifDataWithGroup(2, "PUZBOX");
  // Drops the lines of the loading call, so that the comparison sees the second call alone.
  host.events.clear();
  host.layer.npc().getSerifDataWithGroup(2, "GACHA");
  // "NpcData init 2" is logged on every call. The line with the module name and "NpcData init end"
  // belong to a real load, so their absence shows that the module was kept.
  EXPECT_EQ(
      logs(host),
      concat({{"NpcData_getSerifDataWithGroup npcid:2", "NpcData init 2", "M.getSerifTable", "2"},
              filterLog(20, {1, 2, 3, 4}),
              {"4", "NpcData_getSerifDataWithGroup end"}}));
}

TEST(NpcData, SelectsTheLinesOfOneGroupInListOrder) {
  struct Case {
    std::int64_t npcid;
    std::optional<std::string> group;
    std::vector<std::optional<std::string>> clips;
    // Length of the character's whole list, not of the selection: the filter logs one "3" for
    // every entry it looks at.
    std::size_t entries;
    // Whether reading the table logs "M.getSerifTable". This is a trait of the module and does not
    // depend on the list being empty: 201 logs it with no lines, 6 does not.
    bool logsTable;
  };
  using Clips = std::vector<std::optional<std::string>>;
  // Group names match exactly and with case, so "gacha" selects nothing. An unknown or absent
  // group is no error either: the whole list is still walked and the result is empty.
  const std::vector<Case> cases = {
      {1, "GACHA", Clips{"1_1_other", "1_2_other", "1_3_other", "1_4_other"}, 19, true},
      {1, "GACHA_2", Clips{"1_1_other", "1_2_other", "1_3_other", "1_4_other"}, 19, true},
      {1, "PUZBOX", Clips{std::nullopt, std::nullopt}, 19, true},
      {2, "ATEL_REIN", Clips{"2_24_other", "2_25_other", "2_26_other"}, 20, true},
      {47, "ATEL_EVO_1", Clips{"47_18_other", "47_19_other", "47_20_other"}, 17, false},
      {4, "ATEL_EVO_2", Clips{"4_21_other", "4_22_other", "4_23_other"}, 20, true},
      {5, "EVENT_TOP", Clips{"5_1", "5_40", "5_11_other"}, 3, false},
      {3, "PUZBOX", Clips{}, 17, true},
      {47, "PUZBOX", Clips{}, 17, false},
      {1, "SIGNATURE", Clips{}, 19, true},
      {1, "gacha", Clips{}, 19, true},
      {1, "NO_SUCH_GROUP", Clips{}, 19, true},
      {1, std::nullopt, Clips{}, 19, true},
      {6, "GACHA", Clips{}, 0, false},
      {201, "GACHA", Clips{}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.npcid) + " " + c.group.value_or("(no group)"));
    // A new layer for each case keeps the counts below to the log of one call.
    RecordingLayer host(testing::contentRoot());
    auto list = host.layer.npc().getSerifDataWithGroup(c.npcid, c.group);
    EXPECT_EQ(clips(*list), c.clips);
    auto lines = logs(host);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "3"), static_cast<long>(c.entries));
    // std::count compares whole texts, so "3" and "3_1" are counted apart. There must be one "3_1"
    // for each line handed out.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "3_1"), static_cast<long>(c.clips.size()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "M.getSerifTable"), c.logsTable ? 1 : 0);
  }
}

TEST(NpcData, EveryCallBuildsANewListWithEqualContents) {
  RecordingLayer host(testing::contentRoot());
  auto first = host.layer.npc().getSerifDataWithGroup(3, "GACHA");
  auto second = host.layer.npc().getSerifDataWithGroup(3, "GACHA");
  // Line lists are built anew on each call, unlike the anchors, which are handed out as one shared
  // record.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(first->seriflist.size(), 4u);
}

TEST(NpcData, HandsOutTheStoredAnchorsAsTheSameRecord) {
  RecordingLayer host(testing::contentRoot());
  auto first = host.layer.npc().getOffsetData(4);
  // A line request between the two reads must not replace the stored anchors.
  host.layer.npc().getSerifDataWithGroup(4, "GACHA");
  auto second = host.layer.npc().getOffsetData(4);
  EXPECT_EQ(first.get(), second.get());
  // A record the host keeps stays valid, and NpcData keeps its module, after the loader
  // forgets the module.
  LayerAccess::loader(host.layer).drop("npc.npcdata_4");
  host.events.clear();
  auto third = host.layer.npc().getOffsetData(4);
  EXPECT_EQ(third.get(), first.get());
  // No line with the module name appears, so the call was served from the module NpcData holds and
  // did not go back to the loader.
  EXPECT_EQ(logs(host), (std::vector<std::string>{"NpcData_getOffsetData", "NpcData init 4"}));
  EXPECT_EQ(first->face, (Point{238, 935}));
}

TEST(NpcData, AnIdWithoutAModuleFailsEveryTimeAndChangesNothing) {
  RecordingLayer host(testing::contentRoot());
  // The second round must log the same three lines as the first, including the attempt to load,
  // which shows that a failure is not remembered.
  for (int attempt = 0; attempt < 2; ++attempt) {
    host.events.clear();
    try {
      host.layer.npc().getOffsetData(50);
      // Reached only if nothing was thrown; it records a fatal failure and returns from the test.
      FAIL();
    } catch (const ModuleNotFoundError& error) {
      EXPECT_EQ(error.module(), "npc.npcdata_50");
    }
    // The log stops at the module name: "NpcData init end" is written only after a load succeeds.
    EXPECT_EQ(logs(host), (std::vector<std::string>{"NpcData_getOffsetData", "NpcData init 50",
                                                    "NpcData init npc.npcdata_50"}));
    EXPECT_FALSE(host.layer.npc().checkLoadedFile(50));
  }
  struct Call {
    const char* name;
    std::function<void(NpcData&)> run;
  };
  // Each method that can trigger a load is tried with an id that has no module. 39 is a gap within
  // 1 to 54, while 99 and -999 lie outside the ids in use.
  const std::vector<Call> calls = {
      {"getSerifData", [](NpcData& npc) { npc.getSerifData(-999, LogArg{std::int64_t{1}}); }},
      {"getSerifDataWithGroup", [](NpcData& npc) { npc.getSerifDataWithGroup(99, "GACHA"); }},
      {"getOffsetData", [](NpcData& npc) { npc.getOffsetData(39); }},
  };
  for (const auto& call : calls) {
    EXPECT_THROW(call.run(host.layer.npc()), ModuleNotFoundError) << call.name;
  }
  for (std::int64_t id : {-999, 99, 39, 50}) EXPECT_FALSE(host.layer.npc().checkLoadedFile(id));
}

TEST(NpcData, GetSerifDataLoadsOnlyAndALaterCallFindsTheModule) {
  RecordingLayer host(testing::contentRoot());
  // The 123 turns up in none of the expected lines, and neither does "M.getSerifTable": the call
  // loads the module without reading its lines.
  host.layer.npc().getSerifData(7, LogArg{std::int64_t{123}});
  EXPECT_EQ(logs(host), (std::vector<std::string>{"NpcData init 7", "NpcData init npc.npcdata_7",
                                                  "NpcData init end"}));
  EXPECT_TRUE(host.layer.npc().checkLoadedFile(7));
  host.events.clear();
  host.layer.npc().getOffsetData(7);
  EXPECT_EQ(logs(host), (std::vector<std::string>{"NpcData_getOffsetData", "NpcData init 7"}));
}

TEST(NpcData, GetSerifDataThenGetOffsetDataLoadsOnce) {
  RecordingLayer host(testing::contentRoot());
  host.layer.npc().getSerifData(41);
  host.layer.npc().getOffsetData(41);
  // The events are not cleared between the two calls, so a second load would raise these counts to
  // 2.
  auto lines = logs(host);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NpcData init npc.npcdata_41"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NpcData init end"), 1);
}

TEST(NpcData, TheAnchorsOfOneCharacterEach) {
  struct Case {
    std::int64_t npcid;
    Point face;
    Point foot;
    std::optional<BalloonOffsets> left;
    std::optional<BalloonOffsets> right;
  };
  // Kinds that are not set stay empty and count in the comparison, so the record must hold exactly
  // these four.
  BalloonOffsets rubyLeft;
  rubyLeft.sweat = Point{-40, 40};
  rubyLeft.impatience = Point{30, 30};
  rubyLeft.grad = Point{20, 85};
  rubyLeft.fume = Point{35, 50};
  // The right set differs from the left only in two x values: impatience goes from 30 to 10 and
  // fume from 35 to 15.
  BalloonOffsets rubyRight = rubyLeft;
  rubyRight.impatience = Point{10, 30};
  rubyRight.fume = Point{15, 50};
  BalloonOffsets gradOnly;
  gradOnly.grad = Point{20, 80};
  const std::vector<Case> cases = {
      {1, {274, 993}, {274, 116}, std::nullopt, std::nullopt},
      {201, {274, 993}, {274, 116}, std::nullopt, std::nullopt},
      {3, {246, 905}, {274, 130}, rubyLeft, rubyRight},
      {41, {276, 810}, {276, 115}, gradOnly, gradOnly},
  };
  // One layer serves all cases here, so several modules are held side by side and must not mix.
  RecordingLayer host(testing::contentRoot());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.npcid);
    auto offset = host.layer.npc().getOffsetData(c.npcid);
    EXPECT_EQ(offset->face, c.face);
    EXPECT_EQ(offset->foot, c.foot);
    EXPECT_EQ(offset->balloon_left, c.left);
    EXPECT_EQ(offset->balloon_right, c.right);
  }
  auto valerie = host.layer.npc().getOffsetData(1);
  auto twin = host.layer.npc().getOffsetData(201);
  EXPECT_EQ(*valerie, *twin);
  EXPECT_NE(valerie.get(), twin.get()) << "each module holds its own record";
  EXPECT_FALSE(host.layer.npc().getOffsetData(3)->balloon_left->shock);
}

TEST(NpcData, AFailedLoadIsNotRecordedAndTheNextCallLoadsAgain) {
  testing::ScratchRoot scratch;  // broken and mended between two calls
  std::ifstream broken(testing::fixtureRoot() / "npc" / "npcdata_unknown_group.json");
  // The fixture is copied under the name npcdata_9, so the error must name the module that was
  // asked for, not the fixture.
  scratch.write("npc/npcdata_9.json", std::string(std::istreambuf_iterator<char>(broken), {}));
  RecordingLayer host(scratch.root());
  try {
    host.layer.npc().getSerifDataWithGroup(9, "GACHA");
    FAIL();
  } catch (const ContentError& error) {
    EXPECT_EQ(error.message(), "\"GACHA_5\" is undefined enumerator.");
    EXPECT_EQ(error.module(), "npc.npcdata_9");
    EXPECT_EQ(error.place(), "serif[0].group");
  }
  EXPECT_EQ(logs(host), (std::vector<std::string>{"NpcData_getSerifDataWithGroup npcid:9",
                                                  "NpcData init 9", "NpcData init npc.npcdata_9"}));
  EXPECT_FALSE(host.layer.npc().checkLoadedFile(9));

  // Overwrites the same file. The next call can succeed only if the failed result was kept nowhere
  // and the file is read again.
  scratch.write("npc/npcdata_9.json",
                R"({"serif": [{"id": "GACHA_1", "group": "GACHA", "serif": "Mended."}],
                    "offset": {"face": {"x": 250, "y": 900}, "foot": {"x": 250, "y": 120}}})");
  host.events.clear();
  auto list = host.layer.npc().getSerifDataWithGroup(9, "GACHA");
  ASSERT_EQ(list->seriflist.size(), 1u);
  // The new line has no "soundfile" key, which reads as no clip and not as an error.
  EXPECT_EQ(list->seriflist[0], (NpcSerifLine{"Mended.", std::nullopt}));
  // Index 3 follows the entry line, "NpcData init 9" and the module name, so the load ran to its
  // end this time.
  EXPECT_EQ(logs(host)[3], "NpcData init end");
  EXPECT_TRUE(host.layer.npc().checkLoadedFile(9));
}

TEST(NpcSheet, BadModulesAreRefusedWithModuleFileAndKey) {
  // Each row gives the module, the place and the message expected. A wrong value is reported at
  // the value itself, such as offset.face.x, but a missing key at the object that lacks it, such
  // as "offset" for "foot".
  testing::expectRefused<NpcSheet>(
      testing::fixtureRoot(),
      {
          {"npc.npcdata_unknown_group", "serif[0].group", "\"GACHA_5\" is undefined enumerator."},
          {"npc.npcdata_powerdown_id", "serif[0].id", "\"BAT_POWERDOWN\" is undefined enumerator."},
          {"npc.npcdata_both_lists", "root", "not both"},
          {"npc.npcdata_question_kind", "offset.balloon_left.question",
           "unknown balloon kind \"question\""},
          {"npc.npcdata_kind_twice", "offset.balloon_left.grad", "written twice"},
          {"npc.npcdata_no_foot", "offset", "missing key \"foot\""},
          {"npc.npcdata_fractional_face", "offset.face.x", "expected a whole number"},
          {"npc.npcdata_numeric_clip", "serif[0].soundfile", "expected a text, found a number"},
          {"npc.npcdata_line_without_serif", "serif[0]", "missing key \"serif\""},
      },
      parseNpcSheet);
}

TEST(NpcSheet, ALineIdIsStoredAsItsMembersValue) {
  core::ContentLoader loader(testing::fixtureRoot());
  auto sheet = loader.load<NpcSheet>("npc.npcdata_powerdow_id", parseNpcSheet);
  ScriptLog log([](std::string_view) {});
  const auto& lines = sheet->getSerifTable(log);
  ASSERT_EQ(lines.size(), 1u);
  // This is the value of the member BAT_POWERDOW. The same text written as an id is refused, as
  // the npcdata_powerdown_id row above shows, while as a group it is a valid name.
  EXPECT_EQ(lines[0].id, "BAT_POWERDOWN");
  EXPECT_EQ(lines[0].group, "BAT_POWERDOWN");
}

}  // namespace
}  // namespace lookbook
