// Properties of the event maps (chapter ids from 30001), checked over whichever are present: each
// is one short chain of points, the same on both difficulties but for its ids; its stages are
// named after the event number and the point; and each map carries exactly the optional lists,
// paths, first-point mark and music of its event, where absent and empty are different things.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

#include "lookbook/map_vocabulary.hpp"
#include "support/map_modules.hpp"

namespace lookbook {
namespace {

constexpr std::int64_t kFirstEventChapterId = 30001;
// An event map's event number is its chapter id less this.
constexpr std::int64_t kEventNumberBase = 29997;

using testing::LoadedMapModule;

bool isEventMap(const LoadedMapModule& module) {
  return module.file.chapterId >= kFirstEventChapterId;
}

std::int64_t eventNumber(const LoadedMapModule& module) {
  return module.file.chapterId - kEventNumberBase;
}

// Visits each event map that has both of its records.
void forEachEventMap(const std::function<void(const LoadedMapModule&)>& check) {
  for (const auto& module : testing::shippedMapModules()) {
    if (!isEventMap(module)) continue;
    SCOPED_TRACE(module.file.module);
    if (!module.easy || !module.hard) {
      ADD_FAILURE() << "an event map needs a record for each difficulty";
      continue;
    }
    check(module);
  }
}

// The stage id that step k of the chain has on a record, or nothing off the chain.
std::optional<std::int64_t> idAt(const MapInfo& record, std::ptrdiff_t k) {
  if (k < 0 || k >= std::ptrdiff_t(record.eventPoints.size())) return std::nullopt;
  return record.eventPoints[k].id;
}

// --- What each event carries -------------------------------------------------------------------

enum class List { Absent, Empty, Filled };

List kindOf(const std::optional<std::vector<std::string>>& list) {
  if (!list) return List::Absent;
  return list->empty() ? List::Empty : List::Filled;
}

const char* nameOf(List kind) {
  switch (kind) {
    case List::Absent: return "absent";
    case List::Empty: return "empty";
    case List::Filled: return "filled";
  }
  return "?";
}

struct EventShape {
  std::int64_t chapterId;
  List openSerifs;   // on both records
  List fixedTopNpc;  // on both records
  bool paths;        // wayPoints filled, or [] on both records
  bool firstPoint;   // eventfirst on the EASY record's point 1
  bool twoMusicIds;  // the HARD record plays other music than the EASY one
};

// One row per event: the traps of each map are which optional lists it has, empty or filled,
// whether it draws paths at all, whether it marks its first point, and whether its music
// differs between the difficulties.
const EventShape kEventShapes[] = {
    {30001, List::Absent, List::Absent, true, false, false},
    {30002, List::Filled, List::Absent, true, true, true},
    {30003, List::Filled, List::Absent, true, true, false},
    {30004, List::Empty, List::Filled, false, true, false},
    {30005, List::Empty, List::Filled, false, true, false},
    {30006, List::Empty, List::Empty, true, true, false},
    {30007, List::Empty, List::Empty, true, true, false},
    {30008, List::Empty, List::Empty, true, true, false},
    {30009, List::Empty, List::Empty, true, true, false},
};

TEST(EventMaps, EachMapCarriesWhatItsEventCarries) {
  for (const auto& module : testing::shippedMapModules()) {
    if (!isEventMap(module)) continue;
    bool listed =
        std::any_of(std::begin(kEventShapes), std::end(kEventShapes),
                    [&](const auto& shape) { return shape.chapterId == module.file.chapterId; });
    EXPECT_TRUE(listed) << module.file.module << " is an event map of no known event";
  }
  for (const auto& shape : kEventShapes) {
    SCOPED_TRACE("chapter id " + std::to_string(shape.chapterId));
    auto found =
        std::find_if(testing::shippedMapModules().begin(), testing::shippedMapModules().end(),
                     [&](const auto& module) { return module.file.chapterId == shape.chapterId; });
    if (found == testing::shippedMapModules().end()) continue;  // a map the content does not hold
    ASSERT_TRUE(found->easy && found->hard);
    for (const auto& record : {found->easy, found->hard}) {
      bool easy = record == found->easy;
      SCOPED_TRACE(easy ? "EASY" : "HARD");
      EXPECT_EQ(kindOf(record->open_serifs), shape.openSerifs)
          << "open_serifs is " << nameOf(kindOf(record->open_serifs)) << ", not "
          << nameOf(shape.openSerifs);
      EXPECT_EQ(kindOf(record->fixedTopNpc), shape.fixedTopNpc)
          << "fixedTopNpc is " << nameOf(kindOf(record->fixedTopNpc)) << ", not "
          << nameOf(shape.fixedTopNpc);
      EXPECT_EQ(!record->wayPoints.empty(), shape.paths);
      ASSERT_FALSE(record->eventPoints.empty());
      EXPECT_EQ(record->eventPoints.front().eventfirst.has_value(), easy && shape.firstPoint);
    }
    EXPECT_EQ(found->easy->bgm != found->hard->bgm, shape.twoMusicIds)
        << "EASY " << found->easy->bgm << ", HARD " << found->hard->bgm;
  }
}

// --- The chain ---------------------------------------------------------------------------------

TEST(EventMaps, BothRecordsDescribeOneChainUnderTheirOwnIds) {
  forEachEventMap([](const LoadedMapModule& map) {
    const MapInfo& easy = *map.easy;
    const MapInfo& hard = *map.hard;
    std::string number = std::to_string(eventNumber(map));
    EXPECT_NE(map.easy, map.hard) << "two records, even where they are alike";
    for (const MapInfo* record : {&easy, &hard}) {
      EXPECT_EQ(record->chapterID, map.file.chapterId);
      EXPECT_EQ(record->file, "mapBG_event" + std::to_string(map.file.chapterId) + ".png");
      EXPECT_TRUE(record->bgm == "bgm_e" + number || record->bgm == "bgm_e" + number + "_top")
          << record->bgm;
    }
    EXPECT_EQ(easy.title, hard.title);
    EXPECT_FALSE(easy.title.empty());
    EXPECT_EQ(easy.open_serifs, hard.open_serifs);
    EXPECT_EQ(easy.fixedTopNpc.has_value(), hard.fixedTopNpc.has_value());

    std::size_t n = easy.eventPoints.size();
    EXPECT_TRUE(n == 4 || n == 5) << n << " points";
    ASSERT_EQ(hard.eventPoints.size(), n);
    // EASY ids b+1 .. b+n, HARD ids b+n+1 .. b+2n.
    std::int64_t base = easy.eventPoints.front().id - 1;
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(easy.eventPoints[k].id, base + std::int64_t(k) + 1) << "EASY point " << k + 1;
      EXPECT_EQ(hard.eventPoints[k].id, base + std::int64_t(n + k) + 1) << "HARD point " << k + 1;
    }
    for (const MapInfo* record : {&easy, &hard}) {
      for (std::size_t k = 0; k < n; ++k) {
        std::vector<std::int64_t> neighbours;
        for (auto id :
             {idAt(*record, std::ptrdiff_t(k) - 1), idAt(*record, std::ptrdiff_t(k) + 1)}) {
          if (id) neighbours.push_back(*id);
        }
        EXPECT_EQ(record->eventPoints[k].nextIDs, neighbours)
            << "point " << k + 1 << " lists the point before it, then the one after it";
      }
    }
  });
}

TEST(EventMaps, OnlyTheFirstEasyPointMayBeMarkedFirst) {
  forEachEventMap([](const LoadedMapModule& map) {
    for (const auto& record : {map.easy, map.hard}) {
      for (std::size_t k = 0; k < record->eventPoints.size(); ++k) {
        const auto& mark = record->eventPoints[k].eventfirst;
        if (!mark) continue;
        EXPECT_TRUE(*mark);
        EXPECT_TRUE(record == map.easy && k == 0)
            << "eventfirst on point " << k + 1 << " of the "
            << (record == map.easy ? "EASY" : "HARD") << " record";
      }
    }
  });
}

// Where a dot lies along the straight line from one end to the other: 0 at `from`, 1 at `to`.
double along(const Point& from, const Point& to, const Point& dot) {
  double dx = double(to.x - from.x);
  double dy = double(to.y - from.y);
  return ((dot.x - from.x) * dx + (dot.y - from.y) * dy) / (dx * dx + dy * dy);
}

TEST(EventMaps, PathsJoinNeighboursWithTheSameDotsOnBothRecords) {
  const auto event = mapVocabulary().DOT_TYPE.number("EVENT");
  forEachEventMap([&](const LoadedMapModule& map) {
    const MapInfo& easy = *map.easy;
    const MapInfo& hard = *map.hard;
    if (easy.wayPoints.empty() && hard.wayPoints.empty()) return;  // a map drawn without paths
    std::size_t n = easy.eventPoints.size();
    ASSERT_EQ(easy.wayPoints.size(), n - 1);
    ASSERT_EQ(hard.wayPoints.size(), n - 1);
    for (std::size_t k = 0; k + 1 < n; ++k) {
      SCOPED_TRACE("path " + std::to_string(k + 1));
      for (const MapInfo* record : {&easy, &hard}) {
        const auto& path = record->wayPoints[k];
        EXPECT_EQ(path.eid1, record->eventPoints[k].id);
        EXPECT_EQ(path.eid2, record->eventPoints[k + 1].id);
        EXPECT_EQ(path.type, event);
      }
      EXPECT_EQ(hard.wayPoints[k].points, easy.wayPoints[k].points);
      // The dots run from the eid1 end towards the eid2 end, between the two.
      const Point& from = easy.eventPoints[k].pos;
      const Point& to = easy.eventPoints[k + 1].pos;
      double last = 0.0;
      for (const auto& dot : easy.wayPoints[k].points) {
        double at = along(from, to, dot);
        EXPECT_GT(at, last) << "dot (" << dot.x << ", " << dot.y << ") is out of order";
        EXPECT_LT(at, 1.0) << "dot (" << dot.x << ", " << dot.y << ") is not between the ends";
        last = at;
      }
    }
  });
}

// --- The stages --------------------------------------------------------------------------------

// The code points of a UTF-8 text; a malformed sequence reads as U+FFFD.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80         ? 1
                         : lead >> 5 == 0x6  ? 2
                         : lead >> 4 == 0xE  ? 3
                         : lead >> 3 == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    out.push_back(point);
    i += length;
  }
  return out;
}

bool isKana(char32_t point) { return point >= U'\u3041' && point <= U'\u30FF'; }
bool isKanji(char32_t point) {
  return (point >= U'\u4E00' && point <= U'\u9FFF') || point == U'\u3005';  // and the repeat mark
}

// True if the text holds a kana or a kanji.
bool hasJapanese(const std::string& text) {
  auto points = codePoints(text);
  return std::any_of(points.begin(), points.end(),
                     [](char32_t point) { return isKana(point) || isKanji(point); });
}

TEST(EventMaps, StagesAreNamedAfterTheirEventAndPoint) {
  forEachEventMap([](const LoadedMapModule& map) {
    std::string number = std::to_string(eventNumber(map));
    for (std::size_t k = 0; k < map.easy->eventPoints.size(); ++k) {
      std::int64_t id = map.easy->eventPoints[k].id;
      auto stage = map.data->getStageInfo(id);
      ASSERT_NE(stage, nullptr) << "stage " << id;
      SCOPED_TRACE("stage " + std::to_string(id));
      std::string label = "E" + number + "-" + std::to_string(k + 1);
      std::string story = "e" + number + "_" + std::to_string(k + 1);
      EXPECT_EQ(stage->displayprm.stagename, label);
      const auto& subtitle = stage->displayprm.subtitle;
      ASSERT_TRUE(subtitle.starts_with(label + " ")) << subtitle;
      std::string episode = subtitle.substr(label.size() + 1);
      EXPECT_FALSE(episode.empty() || episode.front() == ' ' || episode.back() == ' ')
          << "one blank, then the episode title: \"" << subtitle << "\"";
      EXPECT_EQ(stage->pvpprm, std::nullopt) << "no event stage has a versus hint";
      ASSERT_EQ(stage->seqs.size(), 3u);
      ASSERT_TRUE(stage->seqs[0].storyInfo && stage->seqs[1].battleInfo &&
                  stage->seqs[2].storyInfo);
      EXPECT_EQ(stage->seqs[0].storyInfo->fid, story);
      EXPECT_EQ(stage->seqs[2].storyInfo->fid, story + "b");
      const auto& battle = *stage->seqs[1].battleInfo;
      EXPECT_EQ(battle.bgfile, "battleBG_event.png");
      EXPECT_FALSE(battle.rivalName.empty());
      EXPECT_TRUE(hasJapanese(battle.hintserif))
          << "an event hint is Japanese: " << battle.hintserif;
      EXPECT_EQ(map.data->getStageInfo(map.hard->eventPoints[k].id), stage)
          << "the HARD twin reaches the same record";
    }
  });
}

TEST(EventMaps, VoiceClipsAndTopRivalsAreOfTheirForm) {
  const std::regex clip("[0-9]+_[0-9]+_other");
  const std::regex characterAndLook("([0-9]+)_([0-9]+)");
  forEachEventMap([&](const LoadedMapModule& map) {
    std::set<std::pair<std::int64_t, std::int64_t>> rivals;
    for (const auto& [id, stage] : map.data->stageinfo()) {
      for (const auto& step : stage->seqs) {
        if (step.battleInfo) rivals.emplace(step.battleInfo->rivalID, step.battleInfo->rivalType);
      }
    }
    for (const auto& record : {map.easy, map.hard}) {
      SCOPED_TRACE(record == map.easy ? "EASY" : "HARD");
      for (const auto& name : record->open_serifs.value_or(std::vector<std::string>{})) {
        EXPECT_TRUE(std::regex_match(name, clip)) << "voice clip \"" << name << "\"";
      }
      const auto top = record->fixedTopNpc.value_or(std::vector<std::string>{});
      EXPECT_LE(top.size(), 1u);
      for (const auto& entry : top) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(entry, parts, characterAndLook)) << "\"" << entry << "\"";
        std::pair<std::int64_t, std::int64_t> rival{std::stoll(parts[1]), std::stoll(parts[2])};
        EXPECT_TRUE(rivals.contains(rival)) << "\"" << entry << "\" is no rival of this map";
      }
    }
  });
}

// --- Names across maps -------------------------------------------------------------------------

// True if the text is made of kanji alone: a name such as a full name, not a persona in kana.
bool isKanjiName(const std::string& text) {
  auto points = codePoints(text);
  return !points.empty() && std::all_of(points.begin(), points.end(), isKanji);
}

TEST(EventMaps, EachOfTheMainCastHasOneFullNameInEveryMap) {
  // A main cast member shown under a name in kanji is shown under her full name, and she has
  // one: the event maps and any chapter map that uses it agree.
  std::map<std::int64_t, std::map<std::string, std::string>> fullNames;  // id -> name -> where
  for (const auto& module : testing::shippedMapModules()) {
    for (const auto& [id, stage] : module.data->stageinfo()) {
      for (const auto& step : stage->seqs) {
        if (!step.battleInfo) continue;
        const auto& battle = *step.battleInfo;
        if (battle.rivalID < 1 || battle.rivalID > 4 || !isKanjiName(battle.rivalName)) continue;
        fullNames[battle.rivalID].emplace(battle.rivalName,
                                          module.file.module + " stage " + std::to_string(id));
      }
    }
  }
  for (const auto& [character, names] : fullNames) {
    if (names.size() < 2) continue;
    std::string all;
    for (const auto& [name, where] : names) all += "\n  \"" + name + "\" in " + where;
    ADD_FAILURE() << "character " << character << " has " << names.size() << " full names:" << all;
  }
}

}  // namespace
}  // namespace lookbook
