// Reading a map data module: its records, the enumeration members its data name, the text
// references and the shared records ("sameAs") that make two keys hold one record.
#include "map/map_data.hpp"

#include <charconv>
#include <map>
#include <set>

#include "lookbook/errors.hpp"
#include "lookbook/map_vocabulary.hpp"

namespace lookbook {
namespace {

using core::JsonNode;

// What the records of one module are read with: its named texts.
struct Reader {
  std::map<std::string, std::string, std::less<>> texts;

  // A text, or a reference { "ref": NAME } to one of the module's named texts.
  std::string text(const JsonNode& node) const {
    if (!node.isObject()) return node.asString();
    node.expectKeys({"ref"});
    JsonNode ref = node.require("ref");
    std::string name = ref.asString();
    auto found = texts.find(name);
    if (found == texts.end()) ref.fail("no text named \"" + name + "\" in texts");
    return found->second;
  }

  std::vector<std::string> textList(const JsonNode& node) const {
    std::vector<std::string> out;
    node.forEachElement([&](const JsonNode& element) { out.push_back(text(element)); });
    return out;
  }
};

// The value of an enumeration member written by name, "DOT_TYPE.NORMAL". A name the
// enumeration lacks raises ContentError with the Enum's own message at the module, file and key.
std::int64_t memberValue(std::string_view written, const std::string& enumName, const Enum& members,
                         const JsonNode& at) {
  std::string prefix = enumName + ".";
  if (!written.starts_with(prefix)) {
    at.fail("expected a member of " + enumName + " written by name (\"" + enumName +
            ".<NAME>\"), found \"" + std::string(written) + "\"");
  }
  return at.memberNumber(members, written.substr(prefix.size()));
}

std::int64_t member(const JsonNode& node, const std::string& enumName, const Enum& members) {
  if (!node.isString()) {
    node.fail("expected a member of " + enumName + " written by name (\"" + enumName +
              ".<NAME>\")");
  }
  return memberValue(node.asString(), enumName, members, node);
}

Point point(const JsonNode& node) {
  node.expectKeys({"x", "y"});
  return Point{node.require("x").asInt(), node.require("y").asInt()};
}

std::vector<Point> pointList(const JsonNode& node) {
  std::vector<Point> out;
  node.forEachElement([&](const JsonNode& element) { out.push_back(point(element)); });
  return out;
}

std::vector<std::int64_t> idList(const JsonNode& node) {
  std::vector<std::int64_t> out;
  node.forEachElement([&](const JsonNode& element) { out.push_back(element.asInt()); });
  return out;
}

EventPoint eventPoint(const JsonNode& node) {
  node.expectKeys({"id", "pos", "nextIDs", "eventfirst"});
  EventPoint out;
  out.id = node.require("id").asInt();
  out.pos = point(node.require("pos"));
  out.nextIDs = idList(node.require("nextIDs"));
  if (auto first = node.field("eventfirst")) {
    if (!first->asBool()) first->fail("eventfirst is written true or left out");
    out.eventfirst = true;
  }
  return out;
}

WayPath wayPath(const JsonNode& node) {
  node.expectKeys({"eid1", "eid2", "points", "type"});
  WayPath out;
  out.eid1 = node.require("eid1").asInt();
  out.eid2 = node.require("eid2").asInt();
  out.points = pointList(node.require("points"));
  out.type = member(node.require("type"), "DOT_TYPE", mapVocabulary().DOT_TYPE);
  return out;
}

MapInfo mapInfo(const JsonNode& node, const Reader& read) {
  node.expectKeys({"chapterID", "file", "title", "bgm", "open_serifs", "fixedTopNpc", "eventPoints",
                   "wayPoints"});
  MapInfo out;
  out.chapterID = node.require("chapterID").asInt();
  out.file = read.text(node.require("file"));
  out.title = read.text(node.require("title"));
  out.bgm = read.text(node.require("bgm"));
  if (auto clips = node.field("open_serifs")) out.open_serifs = read.textList(*clips);
  if (auto npcs = node.field("fixedTopNpc")) out.fixedTopNpc = read.textList(*npcs);
  node.require("eventPoints").forEachElement([&](const JsonNode& element) {
    out.eventPoints.push_back(eventPoint(element));
  });
  node.require("wayPoints").forEachElement([&](const JsonNode& element) {
    out.wayPoints.push_back(wayPath(element));
  });
  return out;
}

DisplayPrm displayPrm(const JsonNode& node, const Reader& read) {
  node.expectKeys({"title", "subtitle", "stagename"});
  DisplayPrm out;
  out.title = read.text(node.require("title"));
  out.subtitle = read.text(node.require("subtitle"));
  if (auto name = node.field("stagename")) out.stagename = read.text(*name);
  return out;
}

BattleInfo battleInfo(const JsonNode& node, const Reader& read) {
  node.expectKeys({"bgfile", "rivalID", "rivalType", "rivalName", "hintserif"});
  BattleInfo out;
  out.bgfile = read.text(node.require("bgfile"));
  out.rivalID = node.require("rivalID").asInt();
  out.rivalType = node.require("rivalType").asInt();
  out.rivalName = read.text(node.require("rivalName"));
  out.hintserif = read.text(node.require("hintserif"));
  return out;
}

SeqCondition seqCondition(const JsonNode& node) {
  node.expectKeys({"type", "prm"});
  return SeqCondition{member(node.require("type"), "SQ_COND_TYPE", mapVocabulary().SQ_COND_TYPE),
                      node.require("prm").asInt()};
}

StageSeq stageSeq(const JsonNode& node, const Reader& read) {
  node.expectKeys({"id", "seqtype", "storyInfo", "battleInfo", "condition"});
  const auto& kinds = mapVocabulary().SQ_TYPE;
  StageSeq out;
  out.id = node.require("id").asInt();
  JsonNode seqtype = node.require("seqtype");
  out.seqtype = member(seqtype, "SQ_TYPE", kinds);
  auto story = node.field("storyInfo");
  auto battle = node.field("battleInfo");
  bool isStory = out.seqtype == kinds.number("STORY");
  bool isBattle = out.seqtype == kinds.number("BATTLE");
  if (isStory && !story) node.fail("a story step needs storyInfo");
  if (isBattle && !battle) node.fail("a battle step needs battleInfo");
  if (story && !isStory) story->fail("storyInfo stands on story steps only");
  if (battle && !isBattle) battle->fail("battleInfo stands on battle steps only");
  if (story) {
    story->expectKeys({"fid"});
    out.storyInfo = StoryInfo{read.text(story->require("fid"))};
  }
  if (battle) out.battleInfo = battleInfo(*battle, read);
  if (auto conditions = node.field("condition")) {
    out.condition.emplace();
    conditions->forEachElement(
        [&](const JsonNode& element) { out.condition->push_back(seqCondition(element)); });
  }
  return out;
}

StageInfo stageInfo(const JsonNode& node, const Reader& read) {
  if (auto stamp = node.field("difficulty")) {
    stamp->fail("difficulty is not written in the data: the map screen stamps it on each request");
  }
  node.expectKeys({"displayprm", "seqs", "pvpprm"});
  StageInfo out;
  out.displayprm = displayPrm(node.require("displayprm"), read);
  node.require("seqs").forEachElement(
      [&](const JsonNode& element) { out.seqs.push_back(stageSeq(element, read)); });
  if (auto pvp = node.field("pvpprm")) {
    pvp->expectKeys({"hintserif"});
    out.pvpprm = PvpPrm{read.text(pvp->require("hintserif"))};
  }
  return out;
}

// A table whose entries are written records or references { "sameAs": KEY } to a written
// record of the same table; a reference makes its key hold that very record.
template <class Record, class Key, class ReadKey, class ReadTarget, class ReadRecord>
std::map<Key, std::shared_ptr<const Record>> sharedTable(const JsonNode& table, ReadKey readKey,
                                                         ReadTarget readTarget,
                                                         ReadRecord readRecord) {
  std::map<Key, std::shared_ptr<const Record>> out;
  std::set<Key> written;
  struct Reference {
    Key key;
    Key to;
    std::string place;  // spelled out now: the node is a view that ends with this visit
  };
  std::vector<Reference> references;
  std::set<Key> seen;
  table.forEachMember([&](std::string_view name, const JsonNode& node) {
    Key key = readKey(name, node);
    if (!seen.insert(key).second)
      node.fail("the key \"" + std::string(name) + "\" is written twice");
    if (node.isObject() && node.field("sameAs")) {
      node.expectKeys({"sameAs"});
      JsonNode target = node.require("sameAs");
      references.push_back({key, readTarget(target), target.path()});
    } else {
      out.emplace(key, std::make_shared<const Record>(readRecord(node)));
      written.insert(key);
    }
  });
  for (const auto& [key, to, place] : references) {
    if (!written.contains(to)) {
      throw ContentError(table.source().module, table.source().file, place,
                         "sameAs names no written record of this table");
    }
    out.emplace(key, out.at(to));
  }
  return out;
}

std::int64_t difficultyKey(std::string_view name, const JsonNode& at) {
  return memberValue(name, "MAP_DIFFCULTY", mapVocabulary().MAP_DIFFCULTY, at);
}

std::int64_t stageKey(std::string_view name, const JsonNode& at) {
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (name.empty() || ec != std::errc() || end != name.data() + name.size()) {
    at.fail("a stage id is a whole number in decimal, not \"" + std::string(name) + "\"");
  }
  return id;
}

MapOffsets offsets(const JsonNode& node) {
  node.expectKeys({"E_OFFSET_N", "E_OFFSET_S", "H_OFFSET_N"});
  MapOffsets out;
  if (auto n = node.field("E_OFFSET_N")) out.E_OFFSET_N = n->asInt();
  if (auto s = node.field("E_OFFSET_S")) out.E_OFFSET_S = s->asInt();
  if (auto h = node.field("H_OFFSET_N")) out.H_OFFSET_N = h->asInt();
  return out;
}

}  // namespace

MapData::MapData(MapTable mapinfo, StageTable stageinfo, MapOffsets offsets)
    : mapinfo_(std::move(mapinfo)), stageinfo_(std::move(stageinfo)), offsets_(offsets) {}

std::shared_ptr<const MapInfo> MapData::getMapInfo(std::int64_t difficulty) const {
  auto found = mapinfo_.find(difficulty);
  return found == mapinfo_.end() ? nullptr : found->second;
}

std::shared_ptr<const StageInfo> MapData::getStageInfo(std::int64_t eid) const {
  auto found = stageinfo_.find(eid);
  return found == stageinfo_.end() ? nullptr : found->second;
}

MapData parseMapData(const JsonNode& root) {
  root.expectKeys({"offsets", "texts", "mapinfo", "stageinfo"});
  Reader read;
  if (auto texts = root.field("texts")) {
    texts->forEachMember([&](std::string_view name, const JsonNode& node) {
      if (!read.texts.emplace(std::string(name), node.asString()).second) {
        node.fail("the text \"" + std::string(name) + "\" is written twice");
      }
    });
  }
  MapOffsets constants;
  if (auto node = root.field("offsets")) constants = offsets(*node);
  auto maps = sharedTable<MapInfo, std::int64_t>(
      root.require("mapinfo"), difficultyKey,
      [](const JsonNode& target) {
        return member(target, "MAP_DIFFCULTY", mapVocabulary().MAP_DIFFCULTY);
      },
      [&](const JsonNode& node) { return mapInfo(node, read); });
  auto stages = sharedTable<StageInfo, std::int64_t>(
      root.require("stageinfo"), stageKey, [](const JsonNode& target) { return target.asInt(); },
      [&](const JsonNode& node) { return stageInfo(node, read); });
  return MapData(std::move(maps), std::move(stages), constants);
}

}  // namespace lookbook
