// Properties of the shipped character data modules, over all of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/content_loader.hpp"
#include "core/script_log.hpp"
#include "lookbook/npc.hpp"
#include "npc/npc_sheet.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

// The character ids that have a data module.
std::vector<std::int64_t> characterIds() {
  // Gives 1 to 54 without the gaps 39, 43 and 50, which is 51 ids, and then four more from the
  // 200s and 300s: 55 in all.
  std::vector<std::int64_t> ids;
  for (std::int64_t id = 1; id <= 54; ++id) {
    if (id != 39 && id != 43 && id != 50) ids.push_back(id);
  }
  for (std::int64_t id : {201, 202, 301, 302}) ids.push_back(id);
  return ids;
}

const std::set<std::int64_t> withBalloons = {2, 3, 4, 5, 41};
// Logging the table and naming the list "seriflist" are separate traits: 201 has both, 202 only
// logs, and 5 has neither.
const std::set<std::int64_t> loggingTable = {1, 2, 3, 4, 201, 202, 301, 302};
const std::set<std::int64_t> inSeriflist = {1, 201, 302};
const std::vector<std::string> groupOrder = {"GACHA",     "GACHA_2", "ATEL_EVO_1", "ATEL_EVO_2",
                                             "ATEL_REIN", "PUZBOX",  "EVENT_TOP"};

std::shared_ptr<const NpcSheet> loadSheet(core::ContentLoader& loader, std::int64_t id) {
  return loader.load<NpcSheet>("npc.npcdata_" + std::to_string(id), parseNpcSheet);
}

const std::vector<NpcSerifEntry>& linesOf(const NpcSheet& sheet) {
  // getSerifTable needs a log to write to. This one discards every line, and being static it is
  // built once for all calls.
  static const ScriptLog quiet([](std::string_view) {});
  return sheet.getSerifTable(quiet);
}

// The pointers lead into the list that getSerifTable returns by reference, so a caller must keep
// the sheet alive while it uses them. A group without lines gives an empty vector.
std::vector<const NpcSerifEntry*> group(const NpcSheet& sheet, const std::string& name) {
  std::vector<const NpcSerifEntry*> out;
  for (const auto& line : linesOf(sheet)) {
    if (line.group == name) out.push_back(&line);
  }
  return out;
}

std::size_t breaks(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// True if the text holds kana or kanji (UTF-8 lead bytes 0xE3 to 0xE9 start U+3000 to U+9FFF).
bool holdsJapanese(const std::string& text) {
  // The bytes are read as unsigned char because a signed char would make them negative, and the
  // range test would then fail for every one. Continuation bytes end at 0xBF, so only lead bytes
  // can match.
  for (unsigned char c : text) {
    if (c >= 0xE3 && c <= 0xE9) return true;
  }
  return false;
}

TEST(NpcContent, ExactlyTheCharactersWithDataHaveAModule) {
  std::set<std::string> expected;
  for (auto id : characterIds()) expected.insert("npcdata_" + std::to_string(id) + ".json");
  // Directory order is unspecified, so both sides are sets. Comparing them whole fails on a
  // missing module as well as on a stray file.
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(testing::contentRoot() / "npc")) {
    found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(expected.size(), 55u);
}

TEST(NpcContent, EveryPortraitHasItsFaceAboveItsFeet) {
  core::ContentLoader loader(testing::contentRoot());
  for (auto id : characterIds()) {
    SCOPED_TRACE(id);
    // `offset` below is a reference to the record behind getOffsetTable, so the sheet stays in a
    // local for the whole loop body.
    const auto sheet = loadSheet(loader, id);
    const auto& offset = *sheet->getOffsetTable();
    // Height counts upward in these records: the higher point has the larger y.
    EXPECT_GT(offset.face.y, offset.foot.y);
    EXPECT_GE(offset.face.y, 671);
    EXPECT_LE(offset.face.y, 1050);
    EXPECT_GE(offset.foot.y, 40);
    EXPECT_LE(offset.foot.y, 162);
    for (const auto& point : {offset.face, offset.foot}) {
      EXPECT_GE(point.x, 190);
      EXPECT_LE(point.x, 458);
    }
  }
}

TEST(NpcContent, BalloonSetsComeInPairsForAFewCharactersOnly) {
  core::ContentLoader loader(testing::contentRoot());
  for (auto id : characterIds()) {
    SCOPED_TRACE(id);
    const auto sheet = loadSheet(loader, id);
    const auto& offset = *sheet->getOffsetTable();
    EXPECT_EQ(offset.balloon_left.has_value(), withBalloons.contains(id));
    EXPECT_EQ(offset.balloon_right.has_value(), withBalloons.contains(id));
    // The expectations above do not stop the test, so this check keeps the dereferences below away
    // from an empty set.
    if (!offset.balloon_left || !offset.balloon_right) continue;
    for (const auto& [kind, field] : BalloonOffsets::kinds()) {
      SCOPED_TRACE(std::string(kind));
      // `field` is a pointer to a member of BalloonOffsets, so one loop body can read the same
      // kind from the left and the right set.
      const auto& left = (*offset.balloon_left).*field;
      const auto& right = (*offset.balloon_right).*field;
      // Only the presence of a kind must agree between the sides. The points may differ, as they
      // do for character 3.
      EXPECT_EQ(left.has_value(), right.has_value()) << "a kind stands in both sets or in neither";
      if (kind == "heart") {
        EXPECT_FALSE(left || right);
      }
      for (const auto& point : {left, right}) {
        if (!point) continue;
        EXPECT_GE(point->x, -55);
        EXPECT_LE(point->x, 95);
        EXPECT_GE(point->y, 30);
        EXPECT_LE(point->y, 125);
      }
    }
  }
}

TEST(NpcContent, LineListsKeepTheGroupOrderAndNumberTheirIds) {
  core::ContentLoader loader(testing::contentRoot());
  for (auto id : characterIds()) {
    SCOPED_TRACE(id);
    auto sheet = loadSheet(loader, id);
    EXPECT_EQ(sheet->logsGetSerifTable(), loggingTable.contains(id));
    EXPECT_EQ(sheet->listField(), inSeriflist.contains(id) ? "seriflist" : "serif");
    // The index in groupOrder may stay or rise from line to line but not fall. After an ATEL_EVO_1
    // line (index 2), a GACHA line (index 0) fails the test. Groups may be skipped.
    std::size_t lastGroup = 0;
    std::map<std::string, int> counts;
    for (const auto& line : linesOf(*sheet)) {
      auto place = std::find(groupOrder.begin(), groupOrder.end(), line.group);
      // This has to be fatal: for an unknown group the index would be one past the end and mean
      // nothing.
      ASSERT_NE(place, groupOrder.end()) << line.group << " holds no lines";
      std::size_t index = static_cast<std::size_t>(place - groupOrder.begin());
      EXPECT_GE(index, lastGroup) << line.id;
      lastGroup = index;
      // The counter starts at 0 for a new group and is raised before use, so numbering begins at
      // 1. The second GACHA line is "GACHA_2" and the first line of group GACHA_2 is "GACHA_2_1".
      EXPECT_EQ(line.id, line.group + "_" + std::to_string(++counts[line.group]));
      EXPECT_FALSE(line.serif.empty()) << line.id;
    }
  }
}

TEST(NpcContent, LineCountsPerCharacterAndGroup) {
  // id -> GACHA, GACHA_2, ATEL_EVO_1, ATEL_EVO_2, ATEL_REIN, PUZBOX, EVENT_TOP
  const std::map<std::int64_t, std::vector<std::size_t>> counts = {
      {1, {4, 4, 3, 3, 3, 2, 0}}, {2, {4, 4, 3, 3, 3, 3, 0}}, {3, {4, 4, 3, 3, 3, 0, 0}},
      {4, {4, 4, 3, 3, 3, 3, 0}}, {5, {0, 0, 0, 0, 0, 0, 3}}, {47, {4, 4, 3, 3, 3, 0, 0}}};
  core::ContentLoader loader(testing::contentRoot());
  for (auto id : characterIds()) {
    SCOPED_TRACE(id);
    auto sheet = loadSheet(loader, id);
    auto found = counts.find(id);
    // A character without a row must have no lines at all, so giving one its first line also means
    // adding a row here.
    if (found == counts.end()) {
      EXPECT_TRUE(linesOf(*sheet).empty());
      continue;
    }
    for (std::size_t g = 0; g < groupOrder.size(); ++g) {
      EXPECT_EQ(group(*sheet, groupOrder[g]).size(), found->second[g]) << groupOrder[g];
    }
  }
}

TEST(NpcContent, VoiceClipsFollowEachCharactersSeries) {
  // The serial of the k-th line of a group: k + base; PUZBOX lines have no voice.
  const std::map<std::string, int> base = {
      {"GACHA", 0}, {"GACHA_2", 0}, {"ATEL_EVO_1", 17}, {"ATEL_EVO_2", 20}, {"ATEL_REIN", 23}};
  core::ContentLoader loader(testing::contentRoot());
  for (std::int64_t id : {1, 2, 3, 4, 47}) {
    SCOPED_TRACE(id);
    auto sheet = loadSheet(loader, id);
    for (const auto& [name, serial] : base) {
      auto lines = group(*sheet, name);
      for (std::size_t k = 0; k < lines.size(); ++k) {
        // `k` counts from 0 here, hence the extra 1. The first ATEL_EVO_1 line of character 47
        // gives 17 + 0 + 1, so "47_18_other".
        EXPECT_EQ(lines[k]->soundfile,
                  std::to_string(id) + "_" + std::to_string(serial + k + 1) + "_other")
            << lines[k]->id;
      }
    }
    for (const auto* line : group(*sheet, "PUZBOX")) EXPECT_FALSE(line->soundfile) << line->id;
  }
  std::vector<std::optional<std::string>> guide;
  // The sheet has a name because group returns pointers into it, which must stay valid through the
  // loop.
  const auto guideSheet = loadSheet(loader, 5);
  for (const auto* line : group(*guideSheet, "EVENT_TOP")) guide.push_back(line->soundfile);
  EXPECT_EQ(guide, (std::vector<std::optional<std::string>>{"5_1", "5_40", "5_11_other"}));
}

TEST(NpcContent, TextsHaveTheFormOfTheirGroup) {
  // Line breaks of the puzzle-box hints, in list order.
  const std::map<std::int64_t, std::vector<std::size_t>> puzzleBreaks = {
      {1, {1, 2}}, {2, {1, 1, 2}}, {4, {2, 1, 2}}};
  core::ContentLoader loader(testing::contentRoot());
  for (auto id : characterIds()) {
    SCOPED_TRACE(id);
    // Both collections start afresh for each character, so a text may recur between characters but
    // not within one.
    std::vector<std::size_t> hints;
    std::set<std::string> seen;
    const auto sheet = loadSheet(loader, id);
    for (const auto& line : linesOf(*sheet)) {
      if (line.group == "PUZBOX") {
        hints.push_back(breaks(line.serif));
        EXPECT_TRUE(holdsJapanese(line.serif)) << line.id;
      } else {
        // One break means at most two lines of text, and EVENT_TOP texts must fit on a single
        // line.
        EXPECT_LE(breaks(line.serif), line.group == "EVENT_TOP" ? 0u : 1u) << line.id;
        EXPECT_FALSE(holdsJapanese(line.serif)) << line.id;
      }
      // GACHA_2 is left out because its texts repeat those of GACHA, so inserting them would
      // report duplicates.
      if (line.group != "GACHA_2") {
        EXPECT_TRUE(seen.insert(line.serif).second) << "a second line reads " << line.serif;
      }
    }
    auto expected = puzzleBreaks.find(id);
    // Comparing whole lists checks the number of hints too, and a character without an entry must
    // have none.
    EXPECT_EQ(hints,
              expected == puzzleBreaks.end() ? std::vector<std::size_t>{} : expected->second);
  }
}

TEST(NpcContent, TheSecondGachaGroupRepeatsTheFirst) {
  core::ContentLoader loader(testing::contentRoot());
  for (std::int64_t id : {1, 2, 3, 4, 47}) {
    SCOPED_TRACE(id);
    auto sheet = loadSheet(loader, id);
    auto first = group(*sheet, "GACHA");
    auto second = group(*sheet, "GACHA_2");
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
      EXPECT_EQ(second[k]->soundfile, first[k]->soundfile);
      const std::string& a = first[k]->serif;
      const std::string& b = second[k]->serif;
      // Only the first line of characters 2 and 47 differs from its twin; every other pair must
      // match exactly.
      if (k == 0 && (id == 2 || id == 47)) {
        // One added character: a prefix of the twin, a suffix after it, and one more
        // character (in UTF-8, one lead byte and its continuation bytes) between.
        ASSERT_GT(b.size(), a.size());
        // Finds where the twins part, then steps back to a lead byte so that the added character
        // is not cut in two. With "Hi you" and "Hi, you", `at` stops at 2 and the width is 7 - 6 =
        // 1; "Hi" and " you" then join to the first text.
        std::size_t at = 0;
        while (at < a.size() && a[at] == b[at]) ++at;
        while (at > 0 && (static_cast<unsigned char>(b[at]) & 0xC0) == 0x80) --at;
        std::size_t width = b.size() - a.size();
        EXPECT_EQ(b.substr(0, at) + b.substr(at + width), a);
        std::string added = b.substr(at, width);
        std::size_t leads = 0;
        // UTF-8 continuation bytes have the top bits 10. Counting the other bytes counts
        // characters, so a three-byte character still adds 1.
        for (unsigned char c : added) leads += (c & 0xC0) != 0x80 ? 1 : 0;
        EXPECT_EQ(leads, 1u) << "added \"" << added << "\"";
      } else {
        EXPECT_EQ(b, a);
      }
    }
  }
}

}  // namespace
}  // namespace lookbook
