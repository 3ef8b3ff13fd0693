// Properties of the shipped outing result tables, over all their records.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>

#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "lookbook/npc.hpp"
#include "lookbook/outdoor.hpp"
#include "npc/npc_sheet.hpp"
#include "outdoor/outdoor_tables.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using Table = std::vector<std::shared_ptr<const OutdoorResultInfo>>;

// Expected figures for one table. A record added to the content changes `count` and `lines`
// together, and `voiced` too if it names a clip.
struct Kind {
  const char* name;
  const Table* table;
  std::size_t count;
  std::size_t voiced;
  // How many lines each record's text shows on screen, record by record: '1' or '2'.
  std::string_view lines;
};

// The result points into `tables`, so the caller must keep the OutdoorTables alive while using it;
// the tests do so by holding the shared pointer in a local.
std::vector<Kind> kinds(const OutdoorTables& tables) {
  return {{"normalUiInfo", &tables.normalUiInfo, 34, 23, "2212222222222221222222222222222222"},
          {"srareUiInfo", &tables.srareUiInfo, 12, 9, "111111111111"},
          {"limitUiInfo", &tables.limitUiInfo, 14, 11, "22221222221122"}};
}

// "<npcid>_<n>_other" with a serial n from 1 upward.
bool isOutingClip(const std::string& clip, std::int64_t npcid) {
  const std::string prefix = std::to_string(npcid) + "_";
  const std::string suffix = "_other";
  if (!clip.starts_with(prefix) || !clip.ends_with(suffix)) return false;
  // For npcid 47, "47_47_other" leaves the serial "47". In "47_other" prefix and suffix share an
  // underscore, so the length 8 - 3 - 6 wraps to the largest size_t, substr takes the remainder
  // "other", and the digit check refuses it.
  std::string serial = clip.substr(prefix.size(), clip.size() - prefix.size() - suffix.size());
  // The empty check is needed because all_of holds for an empty range: "47__other" would pass
  // without it.
  return !serial.empty() && serial[0] != '0' &&
         std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The loader is gone when this returns; the shared pointer alone keeps the tables alive for the
// test.
std::shared_ptr<const OutdoorTables> shippedTables() {
  core::ContentLoader loader(testing::contentRoot());
  return loader.load<OutdoorTables>(outdoorTablesModule, parseOutdoorTables);
}

TEST(OutdoorContent, EveryTableHasItsRecordsWithEveryField) {
  auto tables = shippedTables();
  for (const auto& kind : kinds(*tables)) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(kind.table->size(), kind.count);
    std::size_t voiced = 0;
    for (const auto& record : *kind.table) {
      // Tests that the fields are present, not what they hold. `soundfile` is left out because a
      // record may have no clip; the `voiced` total covers it.
      EXPECT_TRUE(record->serif && record->npcid && record->npctype && record->npcemotion &&
                  record->bgfile);
      voiced += record->soundfile ? 1 : 0;
    }
    EXPECT_EQ(voiced, kind.voiced);
  }
}

TEST(OutdoorContent, RecordsNameTheirCharacterLookEmotionAndBackground) {
  // Maps each character id to the npctype values its records may use; an id outside the map fails
  // the test.
  const std::map<std::int64_t, std::set<std::int64_t>> looks = {{1, {1, 2, 5, 7, 9, 11, 12}},
                                                                {2, {1, 2, 4, 6, 8, 10, 11}},
                                                                {3, {1, 3, 5}},
                                                                {4, {1, 4, 5, 7, 9}},
                                                                {47, {1}}};
  const std::set<std::int64_t> emotions = {1, 4, 8, 10, 11, 13, 14, 18, 19};
  const std::set<std::string> backgrounds = {
      "bg_regular_002_01", "bg_regular_002_03", "bg_regular_003_01", "bg_regular_006_01",
      "bg_regular_006_02", "bg_chp004_003_01",  "bg_chp004_003_02"};
  // Each table lists its records by character in this order.
  const std::vector<std::int64_t> order = {1, 2, 4, 3, 47};
  auto tables = shippedTables();
  for (const auto& kind : kinds(*tables)) {
    // Starts again for each table, since the character order holds within a table and not across
    // them.
    std::size_t lastPlace = 0;
    for (std::size_t n = 0; n < kind.table->size(); ++n) {
      const auto& record = *(*kind.table)[n];
      SCOPED_TRACE(std::string(kind.name) + " record " + std::to_string(n + 1));
      // Has to stop the test on an unknown id, because looks.at below would throw for it.
      ASSERT_TRUE(looks.contains(*record.npcid));
      EXPECT_TRUE(looks.at(*record.npcid).contains(*record.npctype));
      EXPECT_TRUE(emotions.contains(*record.npcemotion));
      EXPECT_TRUE(backgrounds.contains(*record.bgfile));
      // Turns the id into its position in `order`. Ids 4 then 3 give places 2 and 3 and pass; 3
      // then 4 would step back and fail. Equal places pass, so a character can have several
      // records in a row.
      auto place = static_cast<std::size_t>(std::find(order.begin(), order.end(), *record.npcid) -
                                            order.begin());
      EXPECT_GE(place, lastPlace);
      lastPlace = place;
      if (record.soundfile) {
        EXPECT_TRUE(isOutingClip(*record.soundfile, *record.npcid)) << *record.soundfile;
      }
    }
  }
}

TEST(OutdoorContent, TextsAreShortEnglishLinesEachOfItsOwn) {
  auto tables = shippedTables();
  // Both sets sit outside the loop over the tables, so a text or clip repeated in another table is
  // caught too.
  std::set<std::string> texts;
  std::set<std::string> clips;
  for (const auto& kind : kinds(*tables)) {
    // Guards the kind.lines[n] lookup below, which needs one digit per record.
    ASSERT_EQ(kind.lines.size(), kind.table->size()) << kind.name;
    for (std::size_t n = 0; n < kind.table->size(); ++n) {
      const auto& record = (*kind.table)[n];
      const std::string& text = *record->serif;
      SCOPED_TRACE(std::string(kind.name) + " record " + std::to_string(n + 1) + ": " + text);
      auto breaks = std::count(text.begin(), text.end(), '\n');
      // One '\n' makes two lines on screen, so a text with a single break must have the digit '2'.
      EXPECT_EQ(breaks + 1, kind.lines[n] - '0');
      EXPECT_FALSE(text.empty());
      EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                              [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
      EXPECT_TRUE(texts.insert(text).second) << "two records read alike";
      if (record->soundfile) {
        EXPECT_TRUE(clips.insert(*record->soundfile).second);
      }
    }
  }
}

TEST(OutdoorContent, AClipSharedWithACharacterLineCarriesATextOfItsOwn) {
  core::ContentLoader loader(testing::contentRoot());
  // getSerifTable takes a log; this one discards what it is given.
  ScriptLog quiet([](std::string_view) {});
  std::map<std::string, std::string> lineTexts;
  for (std::int64_t id : {1, 2, 3, 4, 47}) {
    auto sheet = loader.load<NpcSheet>("npc.npcdata_" + std::to_string(id), parseNpcSheet);
    for (const auto& line : sheet->getSerifTable(quiet)) {
      // A clip used by several character lines keeps just the last text read for it.
      if (line.soundfile) lineTexts[*line.soundfile] = line.serif;
    }
  }
  auto tables = shippedTables();
  std::size_t shared = 0;
  for (const auto& kind : kinds(*tables)) {
    for (const auto& record : *kind.table) {
      if (!record->soundfile) continue;
      auto line = lineTexts.find(*record->soundfile);
      if (line == lineTexts.end()) continue;
      ++shared;
      EXPECT_NE(line->second, *record->serif) << *record->soundfile;
    }
  }
  // Keeps the comparison above from passing with nothing compared: 12 of the 43 voiced records (23
  // + 9 + 11) must share a clip with a character line.
  EXPECT_EQ(shared, 12u);
}

}  // namespace
}  // namespace lookbook
