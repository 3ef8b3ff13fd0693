/*
 * Loads JSON map modules from the fixture directory through a ContentLoader with parseMapData and
 * checks the MapData that comes back, or the ContentError thrown instead. The good loads cover
 * optional keys, records shared between keys and separate records per load. The bad inputs start
 * from fixture 900, altered as parsed JSON or, for repeated keys, as raw text, then written to a
 * scratch root and loaded as map.mapdata_case. An edit to mapdata_900.json therefore reaches both
 * the good and the bad cases.
 */
#include "map/map_data.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/content_loader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_records.hpp"
#include "lookbook/map_vocabulary.hpp"
#include "support/recording_host.hpp"
#include "support/scratch_root.hpp"

namespace lookbook {
namespace {

using Json = nlohmann::ordered_json;

// The name is the tail of the module name, so "900" loads map.mapdata_900. It goes through
// freshLoad because EveryLoadBuildsNewRecords needs two calls with one name to give separate
// records.
std::shared_ptr<const MapData> loadFixture(core::ContentLoader& loader, const std::string& name) {
  return loader.freshLoad<MapData>("map.mapdata_" + name, parseMapData);
}

TEST(MapVocabulary, HoldsTheFiveEnumerationsWithTheirValues) {
  const auto& v = mapVocabulary();
  // Members are listed as name and value pairs. A Value takes integers and strings alike, as
  // SQUARE_TYPE needs with "N" or "WP".
  struct Case {
    const Enum* enumeration;
    std::vector<std::pair<std::string, Enum::Value>> members;
  };
  // Each element is spelled Case{...} so that the braces deduce to one initializer_list, whose
  // array lives until the loop ends.
  for (const auto& c : {
           Case{&v.MAP_DIFFCULTY, {{"EASY", 10}, {"HARD", 20}}},
           Case{&v.DOT_TYPE, {{"NORMAL", 1}, {"SPECIAL", 2}, {"EVENT", 3}}},
           Case{&v.SQ_TYPE, {{"STORY", 1}, {"BATTLE", 2}, {"MOVIE", 3}}},
           Case{&v.SQ_COND_TYPE, {{"BATTLE_RESULT", 1}}},
           Case{&v.SQUARE_TYPE,
                {{"NORMAL", "N"},
                 {"SPECIAL", "S"},
                 {"EVENT", "E"},
                 {"COIN", "C"},
                 {"WARPNEXT", "WN"},
                 {"WARPPREV", "WP"}}},
       }) {
    // The length catches a member added beyond the list, which the lookups below would miss.
    EXPECT_EQ(c.enumeration->len(), c.members.size());
    for (const auto& [name, value] : c.members) EXPECT_EQ(c.enumeration->get(name), value) << name;
  }
  EXPECT_EQ(&v, &mapVocabulary()) << "built once";
  // Reading a name that was not defined throws, and so does giving the existing STORY another
  // value.
  EXPECT_THROW(v.MAP_DIFFCULTY.get("MEDIUM"), EnumError);
  EXPECT_THROW(v.SQ_TYPE.set("STORY", 5), EnumError);
}

TEST(MapData, ReadsRecordsWithTheirOptionalKeysAbsentEmptyOrPresent) {
  core::ContentLoader loader(testing::fixtureRoot());
  auto data = loadFixture(loader, "900");
  auto easy = data->getMapInfo(10);
  auto hard = data->getMapInfo(20);
  // The lookup gives null for an unknown difficulty, so the test must stop here before it
  // dereferences either pointer.
  ASSERT_TRUE(easy && hard);
  EXPECT_NE(easy, hard);
  EXPECT_EQ(easy->title, "ガーデンティーパーティー") << "a text reference is resolved";
  EXPECT_EQ(easy->open_serifs, (std::vector<std::string>{"1_32_other", "2_6_other"}));
  EXPECT_EQ(easy->fixedTopNpc, std::vector<std::string>{}) << "present and empty";
  EXPECT_EQ(hard->fixedTopNpc, std::vector<std::string>{"1_12"});
  // An absent eventfirst reads as nullopt and not as false; a written false is refused in
  // BadContentFailsAtItsKey.
  EXPECT_EQ(easy->eventPoints[0].eventfirst, true);
  EXPECT_EQ(easy->eventPoints[1].eventfirst, std::nullopt);
  EXPECT_EQ(easy->wayPoints[0].type, 3) << "a member written by name holds its value";
  EXPECT_EQ(easy->wayPoints[0].points, (std::vector<Point>{{150, 205}, {180, 255}}));
  EXPECT_TRUE(hard->wayPoints[0].points.empty());

  auto first = data->getStageInfo(9001);
  auto second = data->getStageInfo(9002);
  EXPECT_EQ(first->pvpprm.has_value(), false);
  EXPECT_EQ(second->pvpprm->hintserif, "クラシカル");
  EXPECT_EQ(first->displayprm.stagename, "E900-1");
  // This is an assertion that stops the test, because the lines below index seqs 0 to 2.
  ASSERT_EQ(first->seqs.size(), 3u);
  EXPECT_EQ(first->seqs[0].seqtype, 1);
  EXPECT_EQ(first->seqs[0].condition, std::nullopt);
  // Type 2 is BATTLE: the step holds battleInfo and leaves storyInfo unset, while the story step
  // before it has type 1.
  EXPECT_EQ(first->seqs[1].seqtype, 2);
  EXPECT_EQ(first->seqs[1].storyInfo, std::nullopt);
  EXPECT_EQ(first->seqs[1].battleInfo->hintserif,
            "<royalblue>英国風ガーデンドレス</royalblue>で勝負！");
  // The optional must hold a value before its size is read, and the size must be 1 before element
  // 0 is.
  ASSERT_TRUE(first->seqs[2].condition);
  ASSERT_EQ(first->seqs[2].condition->size(), 1u);
  EXPECT_EQ((*first->seqs[2].condition)[0].type, 1);
  EXPECT_EQ((*first->seqs[2].condition)[0].prm, 1);
  // The field starts unset and is filled in after loading; a difficulty key inside a stage record
  // fails the load.
  EXPECT_EQ(first->difficulty, std::nullopt) << "not in the data";
}

TEST(MapData, SharedKeysHoldOneRecordAndUnknownKeysNothing) {
  core::ContentLoader loader(testing::fixtureRoot());
  auto events = loadFixture(loader, "900");
  // These compare pointers, not contents: 9003 must give the very record of 9001, and 9004 that of
  // 9002.
  EXPECT_EQ(events->getStageInfo(9003), events->getStageInfo(9001));
  EXPECT_EQ(events->getStageInfo(9004), events->getStageInfo(9002));
  // The record can be written although the MapData is const, and a write through key 9003 shows
  // under key 9001.
  events->getStageInfo(9003)->difficulty = 20;
  EXPECT_EQ(events->getStageInfo(9001)->difficulty, 20);
  auto prologue = loadFixture(loader, "901");
  // Here both difficulties lead to one record, unlike fixture 900, where EASY and HARD differ.
  EXPECT_EQ(prologue->getMapInfo(10), prologue->getMapInfo(20));
  EXPECT_EQ(prologue->offsets().E_OFFSET_N, 9100);
  EXPECT_EQ(prologue->offsets().H_OFFSET_N, std::nullopt);
  // The codes lie below, between and above the valid 10 and 20, so a lookup that took the nearest
  // key for 15 would fail.
  for (std::int64_t code : {0, 15, 30}) EXPECT_EQ(prologue->getMapInfo(code), nullptr) << code;
  // Stage 9001 exists in module 900, loaded by the same loader, and must not be found through
  // module 901.
  for (std::int64_t stage : {9001, 9103, 0})
    EXPECT_EQ(prologue->getStageInfo(stage), nullptr) << stage;
  EXPECT_EQ(events->stageinfo().size(), 4u) << "no default record was created by the lookups";
}

TEST(MapData, EveryLoadBuildsNewRecords) {
  core::ContentLoader loader(testing::fixtureRoot());
  auto a = loadFixture(loader, "900");
  auto b = loadFixture(loader, "900");
  // Both loads are still held, so equal addresses would mean shared records, and a difficulty
  // stamped on one load would appear in the other.
  EXPECT_NE(a->getMapInfo(10), b->getMapInfo(10));
  EXPECT_NE(a->getStageInfo(9001), b->getStageInfo(9001));
  EXPECT_EQ(a->getMapInfo(10)->eventPoints[1].pos, b->getMapInfo(10)->eventPoints[1].pos);
}

TEST(MapData, AnUndefinedMemberNameFailsTheLoadWithTheEnumMessage) {
  core::ContentLoader loader(testing::fixtureRoot());
  try {
    loadFixture(loader, "undefined_dot_type");
    FAIL();
  } catch (const ContentError& error) {
    // The message quotes the member name alone, without its enumeration.
    EXPECT_EQ(error.message(), "\"SPECAIL\" is undefined enumerator.");
    EXPECT_EQ(error.module(), "map.mapdata_undefined_dot_type");
    // Only the file name is searched for, since the directory before it depends on where the
    // fixtures lie.
    EXPECT_NE(error.file().find("mapdata_undefined_dot_type.json"), std::string::npos)
        << error.file();
    EXPECT_NE(error.place().find("wayPoints[0].type"), std::string::npos) << error.place();
  }
  EXPECT_FALSE(loader.isCached("map.mapdata_undefined_dot_type"));
}

// Faults of shape and of reference, each made by one change to the valid fixture 900; every
// one fails the load with a ContentError naming the module and the key that holds the fault.
TEST(MapData, BadContentFailsAtItsKey) {
  struct Case {
    const char* fault;
    std::function<void(Json&)> change;
    bool enumError;  // a member name the enumeration lacks, reported with the Enum's message
    // Part of the expected error place; it may leave out the path leading up to it.
    const char* place;
  };
  // The Json& return type is needed: without it the lambda would return a copy and the change
  // would never reach the document. Indexing also creates a missing key, so a misspelt path here
  // would add content instead of failing.
  auto easy = [](Json& doc) -> Json& { return doc["mapinfo"]["MAP_DIFFCULTY.EASY"]; };
  auto stage = [](Json& doc) -> Json& { return doc["stageinfo"]["9001"]; };
  // A fault in a key that is present is placed at that key, while a missing key is placed at the
  // record that lacks it, as with the erased title. Several enumeration cases use near misses:
  // EVENT is valid for DOT_TYPE but not for SQ_TYPE, and STORYBOOK begins with the valid STORY.
  // The large position, 2^63, is one more than a signed 64-bit integer can hold.
  const std::vector<Case> cases = {
      {"difficulty the enumeration lacks",
       [](Json& d) { d["mapinfo"]["MAP_DIFFCULTY.MEDIUM"] = d["mapinfo"]["MAP_DIFFCULTY.EASY"]; },
       true, "mapinfo.MAP_DIFFCULTY.MEDIUM"},
      {"step kind the enumeration lacks",
       [&](Json& d) { stage(d)["seqs"][0]["seqtype"] = "SQ_TYPE.CUTSCENE"; }, true,
       "seqs[0].seqtype"},
      {"step kind that only the dot types read before hold",
       [&](Json& d) { stage(d)["seqs"][0]["seqtype"] = "SQ_TYPE.EVENT"; }, true, "seqs[0].seqtype"},
      {"step kind that lengthens one read before",
       [&](Json& d) { stage(d)["seqs"][2]["seqtype"] = "SQ_TYPE.STORYBOOK"; }, true,
       "seqs[2].seqtype"},
      {"condition the enumeration lacks",
       [&](Json& d) { stage(d)["seqs"][2]["condition"][0]["type"] = "SQ_COND_TYPE.BATTLE_LOST"; },
       true, "condition[0].type"},
      {"member of the wrong enumeration",
       [&](Json& d) { easy(d)["wayPoints"][0]["type"] = "SQ_TYPE.STORY"; }, false,
       "wayPoints[0].type"},
      {"member written as a bare number", [&](Json& d) { easy(d)["wayPoints"][0]["type"] = 3; },
       false, "wayPoints[0].type"},
      {"difficulty key written as a number",
       [](Json& d) { d["mapinfo"]["10"] = d["mapinfo"]["MAP_DIFFCULTY.EASY"]; }, false,
       "mapinfo.10"},
      {"sameAs naming no record", [](Json& d) { d["stageinfo"]["9003"]["sameAs"] = 9009; }, false,
       "stageinfo.9003.sameAs"},
      {"sameAs naming another reference", [](Json& d) { d["stageinfo"]["9004"]["sameAs"] = 9003; },
       false, "stageinfo.9004.sameAs"},
      {"sameAs beside other keys", [](Json& d) { d["stageinfo"]["9003"]["seqs"] = Json::array(); },
       false, "stageinfo.9003.seqs"},
      {"stage id key that is no number",
       [](Json& d) { d["stageinfo"]["E9001"] = d["stageinfo"]["9001"]; }, false, "stageinfo.E9001"},
      {"difficulty written in the data", [&](Json& d) { stage(d)["difficulty"] = 10; }, false,
       "stageinfo.9001.difficulty"},
      {"text reference to no text",
       [&](Json& d) {
         // The fixture's texts hold maptitle, so this reference is two swapped letters away from a
         // valid one.
         stage(d)["displayprm"]["title"] = Json{{"ref", "maptitel"}};
       },
       false, "displayprm.title.ref"},
      {"story step without its story", [&](Json& d) { stage(d)["seqs"][0].erase("storyInfo"); },
       false, "seqs[0]"},
      {"battle step carrying a story",
       [&](Json& d) {
         stage(d)["seqs"][1]["storyInfo"] = Json{{"fid", "e900_1"}};
       },
       false, "seqs[1].storyInfo"},
      {"battle record on a story step",
       [&](Json& d) { stage(d)["seqs"][0]["battleInfo"] = stage(d)["seqs"][1]["battleInfo"]; },
       false, "seqs[0].battleInfo"},
      {"stage id written as a reference and then as a record",
       [](Json& d) {
         // The table is rebuilt because ordered_json keeps insertion order, and a key added to the
         // existing table would come last.
         Json table = Json::object();
         // As JSON keys "09002" and "9002" differ, but both read as stage 9002. The fault is
         // therefore found at the second one, the fixture's own record.
         table["09002"] = Json{{"sameAs", 9001}};  // stage id 9002, written first
         for (const auto& [key, value] : d["stageinfo"].items()) table[key] = value;
         d["stageinfo"] = table;
       },
       false, "stageinfo.9002"},
      {"stage id key with a tail after its number",
       [](Json& d) { d["stageinfo"]["9009x"] = d["stageinfo"]["9001"]; }, false, "stageinfo.9009x"},
      {"member name run on past its enumeration's name",
       [&](Json& d) { easy(d)["wayPoints"][0]["type"] = "DOT_TYPEXNORMAL"; }, false,
       "wayPoints[0].type"},
      {"step kind run on past its enumeration's name",
       [&](Json& d) { stage(d)["seqs"][0]["seqtype"] = "SQ_TYPEXSTORY"; }, false,
       "seqs[0].seqtype"},
      {"text reference with a key beside ref",
       [&](Json& d) {
         stage(d)["displayprm"]["title"] = Json{{"ref", "maptitle"}, {"lang", "en"}};
       },
       false, "displayprm.title.lang"},
      {"position between 2^63 and 2^64",
       [&](Json& d) { easy(d)["eventPoints"][1]["pos"]["x"] = 9223372036854775808ull; }, false,
       "eventPoints[1].pos.x"},
      {"eventfirst written false",
       [&](Json& d) { easy(d)["eventPoints"][0]["eventfirst"] = false; }, false,
       "eventPoints[0].eventfirst"},
      {"unknown key", [&](Json& d) { easy(d)["eventPoints"][1]["eventFirst"] = true; }, false,
       "eventPoints[1].eventFirst"},
      {"unknown key in a map record", [&](Json& d) { easy(d)["bgmVolume"] = 3; }, false,
       "mapinfo.MAP_DIFFCULTY.EASY.bgmVolume"},
      {"fractional position", [&](Json& d) { easy(d)["eventPoints"][1]["pos"]["x"] = 210.5; },
       false, "eventPoints[1].pos.x"},
      {"missing title", [&](Json& d) { easy(d).erase("title"); }, false,
       "mapinfo.MAP_DIFFCULTY.EASY"},
      {"open_serifs holding a number", [&](Json& d) { easy(d)["open_serifs"][1] = 26; }, false,
       "open_serifs[1]"},
  };
  Json base = Json::parse(std::ifstream(testing::fixtureRoot() / "map" / "mapdata_900.json"));
  testing::ScratchRoot scratch;
  const auto& root = scratch.root();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each case changes its own copy, so exactly one fault is present at a time.
    Json doc = base;
    c.change(doc);
    scratch.write("map/mapdata_case.json", doc.dump(2));
    // Every case writes the same module name, so a new loader is needed: load on a shared one
    // could answer from its cache instead of the rewritten file.
    core::ContentLoader loader(root);
    try {
      loader.load<MapData>("map.mapdata_case", parseMapData);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& error) {
      // This works both ways: a case marked false also fails if it is reported with the Enum's
      // message.
      EXPECT_EQ(error.message().ends_with("is undefined enumerator."), c.enumError) << error.what();
      EXPECT_NE(error.place().find(c.place), std::string::npos) << error.what();
      EXPECT_EQ(error.module(), "map.mapdata_case");
    }
  }
}

// A key written twice, which a JSON object cannot hold: made in the fixture's text.
TEST(MapData, AKeyWrittenTwiceIsRefusedAtItsSecondOccurrence) {
  std::ifstream file(testing::fixtureRoot() / "map" / "mapdata_900.json");
  // The stream iterators copy every character, whitespace included, so the search strings can
  // match the file exactly.
  const std::string base(std::istreambuf_iterator<char>(file), {});
  struct Case {
    const char* fault;
    // Must occur in the fixture character for character, spaces included.
    std::string from;
    std::string to;
    const char* place;
    const char* message;
  };
  // In the mapinfo case the empty object is put first, so the repeated key is the fixture's full
  // one.
  const std::vector<Case> cases = {
      {"a text name", R"("maptitle": "ガーデンティーパーティー")",
       R"("maptitle": "ガーデンティーパーティー", "maptitle": "another")", "texts.maptitle",
       "the text \"maptitle\" is written twice"},
      {"mapinfo", R"("mapinfo": {)", R"("mapinfo": {}, "mapinfo": {)", "mapinfo",
       "the key \"mapinfo\" is written twice"},
      {"a map record's key", R"("chapterID": 900,)", R"("chapterID": 900, "chapterID": 901,)",
       "mapinfo.MAP_DIFFCULTY.EASY.chapterID", "the key \"chapterID\" is written twice"},
  };
  for (const auto& c : cases) {
    // Takes the first match, so the chapterID case relies on the EASY record standing first in the
    // file, as its expected place says.
    auto at = base.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.fault;
    std::string text = base;
    // For chapterID the text becomes 900 followed by a second key with 901, and the rest of the
    // file stays as it was.
    text.replace(at, c.from.size(), c.to);
    testing::ScratchRoot scratch;
    scratch.write("map/mapdata_case.json", text);
    core::ContentLoader loader(scratch.root());
    try {
      loader.load<MapData>("map.mapdata_case", parseMapData);
      ADD_FAILURE() << c.fault << ": loaded";
    } catch (const ContentError& error) {
      // Place and message are compared whole here, not by a part as in the test above.
      EXPECT_EQ(error.place(), c.place) << c.fault;
      EXPECT_EQ(error.message(), c.message) << c.fault;
    }
  }
}

}  // namespace
}  // namespace lookbook
