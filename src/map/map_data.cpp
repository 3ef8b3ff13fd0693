// Reading a map data module: its records, the enumeration members its data name, the text
// references and the shared records ("sameAs") that make two keys hold one record.
#include "map/map_data.hpp"

#include <charconv>
#include <map>
#include <set>

#include "core/record_reader.hpp"
#include "lookbook/errors.hpp"
#include "lookbook/map_vocabulary.hpp"

namespace lookbook {
namespace {

using core::JsonNode;

// The value of an enumeration member written by name, "DOT_TYPE.NORMAL". A name the
// enumeration lacks raises ContentError with the Enum's own message at the module, file and key.
std::int64_t memberValue(std::string_view written, std::string_view enumName, const Enum& members,
                         const JsonNode& at) {
  if (written.size() <= enumName.size() ||
      !core::sameText(written.substr(0, enumName.size()), enumName) ||
      written[enumName.size()] != '.') {
    const std::string name(enumName);
    at.fail("expected a member of " + name + " written by name (\"" + name +
            ".<NAME>\"), found \"" + std::string(written) + "\"");
  }
  return at.memberNumber(members, written.substr(enumName.size() + 1));
}

// The members of one enumeration as a load reads them, written by name. The names a load has
// read are kept with their values, as views of the document, so that a map's hundred reads of
// the same few names compare a few bytes each instead of hashing; a name read for the first time
// goes to the Enum, which also raises the error for a name it lacks.
class MemberReader {
 public:
  MemberReader(std::string_view enumName, const Enum& members)
      : enumName_(enumName), members_(members) {}

  // The value of a name written "ENUM.NAME" at `at` (a key or a value).
  std::int64_t value(std::string_view written, const JsonNode& at) const {
    const std::size_t size = enumName_.size();
    if (written.size() <= size || !core::sameText(written.substr(0, size), enumName_) ||
        written[size] != '.') {
      return memberValue(written, enumName_, members_, at);  // raises
    }
    const std::string_view name = written.substr(size + 1);
    for (std::size_t index = 0; index < count_; ++index) {
      if (core::sameText(seen_[index].first, name)) return seen_[index].second;
    }
    const std::int64_t number = at.memberNumber(members_, name);
    if (count_ < seen_.size()) seen_[count_++] = {name, number};
    return number;
  }

  // The value of a node that must be a text written "ENUM.NAME".
  std::int64_t operator()(const JsonNode& node) const {
    if (!node.isString()) {
      const std::string name(enumName_);
      node.fail("expected a member of " + name + " written by name (\"" + name + ".<NAME>\")");
    }
    return value(node.asText(), node);
  }

 private:
  std::string_view enumName_;
  const Enum& members_;
  mutable std::array<std::pair<std::string_view, std::int64_t>, 8> seen_{};
  mutable std::size_t count_ = 0;
};

// The index of `key` in the table of Record, checked when compiled.
template <DescribedRecord Record>
consteval std::size_t keyOf(std::string_view key) {
  const std::size_t index = core::keyIndex(core::keyTableOf<Record>, key);
  if (index == core::keyTableOf<Record>.size()) throw "no such key";
  return index;
}

// What the records of one module are read with: its named texts, and the map records' own
// ways of reading a text, a member written by name and a few checks across keys. Every other
// key is read as its record's table says.
struct MapValues : core::PlainValues {
  // The named texts, as views of the document being read.
  std::map<std::string_view, std::string_view> texts;
  MemberReader difficulty{"MAP_DIFFCULTY", mapVocabulary().MAP_DIFFCULTY};
  MemberReader dotType{"DOT_TYPE", mapVocabulary().DOT_TYPE};
  MemberReader stepType{"SQ_TYPE", mapVocabulary().SQ_TYPE};
  MemberReader conditionType{"SQ_COND_TYPE", mapVocabulary().SQ_COND_TYPE};

  using PlainValues::operator();

  // A text, or a reference { "ref": NAME } to one of the module's named texts.
  void operator()(const JsonNode& node, std::string& out, core::As<std::string>) const {
    if (!node.isObject()) {
      out.assign(node.asText());
      return;
    }
    static constexpr std::array<std::string_view, 1> keys = {"ref"};
    std::optional<JsonNode> ref;
    const auto seen =
        node.visitMembers(keys, [&](std::size_t, const JsonNode& member) { ref.emplace(member); });
    node.requireKeys(keys, seen, 1);
    const std::string_view name = ref->asText();
    auto found = texts.find(name);
    if (found == texts.end()) ref->fail("no text named \"" + std::string(name) + "\" in texts");
    out.assign(found->second);
  }

  void operator()(const JsonNode& node, EventPoint& out, core::As<EventPoint>) const {
    core::readFields(node, out, *this);
    if (out.eventfirst == false) {
      node.require("eventfirst").fail("eventfirst is written true or left out");
    }
  }

  // A record read by its table but for its `type`, a member of an enumeration written by name.
  template <class Record>
  void withTypeByName(const JsonNode& node, Record& out, const MemberReader& types) const {
    core::readFields(node, out, *this, [&](std::size_t index, const JsonNode& value) {
      if (index != keyOf<Record>("type")) return false;
      out.type = types(value);
      return true;
    });
  }

  void operator()(const JsonNode& node, WayPath& out, core::As<WayPath>) const {
    withTypeByName(node, out, dotType);
  }

  void operator()(const JsonNode& node, SeqCondition& out, core::As<SeqCondition>) const {
    withTypeByName(node, out, conditionType);
  }

  void operator()(const JsonNode& node, StageSeq& out, core::As<StageSeq>) const {
    const auto& kinds = mapVocabulary().SQ_TYPE;
    std::optional<JsonNode> story;
    std::optional<JsonNode> battle;
    // The step's kind decides which info it may hold: the infos are read once it is known.
    core::readFields(node, out, *this, [&](std::size_t index, const JsonNode& value) {
      switch (index) {
        case keyOf<StageSeq>("seqtype"): out.seqtype = stepType(value); return true;
        case keyOf<StageSeq>("storyInfo"): story.emplace(value); return true;
        case keyOf<StageSeq>("battleInfo"): battle.emplace(value); return true;
        default: return false;
      }
    });
    static const std::int64_t storyKind = kinds.number("STORY");
    static const std::int64_t battleKind = kinds.number("BATTLE");
    const bool isStory = out.seqtype == storyKind;
    const bool isBattle = out.seqtype == battleKind;
    if (isStory && !story) node.fail("a story step needs storyInfo");
    if (isBattle && !battle) node.fail("a battle step needs battleInfo");
    if (story && !isStory) story->fail("storyInfo stands on story steps only");
    if (battle && !isBattle) battle->fail("battleInfo stands on battle steps only");
    if (story) core::readInto(*story, out.storyInfo.emplace(), *this);
    if (battle) core::readInto(*battle, out.battleInfo.emplace(), *this);
  }

  void operator()(const JsonNode& node, StageInfo& out, core::As<StageInfo>) const {
    core::readFields(node, out, *this, [](std::size_t index, const JsonNode& value) {
      if (index == keyOf<StageInfo>("difficulty")) {
        value.fail(
            "difficulty is not written in the data: the map screen stamps it on each request");
      }
      return false;
    });
  }
};

// A table whose entries are written records or references { "sameAs": KEY } to a written
// record of the same table; a reference makes its key hold that very record. `readRecord(node,
// record)` reads a written entry into the record it shares.
template <class Record, class Key, class ReadKey, class ReadTarget, class ReadRecord>
std::map<Key, std::shared_ptr<const Record>> sharedTable(const JsonNode& table, ReadKey readKey,
                                                         ReadTarget readTarget,
                                                         ReadRecord readRecord) {
  std::map<Key, std::shared_ptr<const Record>> out;
  struct Reference {
    Key key;
    Key to;
    std::string_view name;  // the entry's key as written, for the place of an error
  };
  std::vector<Reference> references;
  std::set<Key> referencing;  // the keys of the references
  // Content writes a table's keys in order: a key above the last one held is new without a
  // search.
  const auto isHeld = [&](const Key& key) {
    return (!out.empty() && !(out.rbegin()->first < key) && out.contains(key)) ||
           (!referencing.empty() && !(*referencing.rbegin() < key) && referencing.contains(key));
  };
  table.forEachMember([&](std::string_view name, const JsonNode& node) {
    Key key = readKey(name, node);
    if (isHeld(key)) {
      node.fail("the key \"" + std::string(name) + "\" is written twice");
    }
    if (node.isObject() && node.field("sameAs")) {
      node.expectKeys({"sameAs"});
      references.push_back({key, readTarget(node.require("sameAs")), name});
      referencing.insert(key);
    } else {
      auto record = std::make_shared<Record>();
      readRecord(node, *record);
      out.emplace_hint(out.end(), key, std::move(record));
    }
  });
  for (const auto& [key, to, name] : references) {
    if (referencing.contains(to) || !out.contains(to)) {
      throw ContentError(table.source().module, table.source().file,
                         table.path() + "." + std::string(name) + ".sameAs",
                         "sameAs names no written record of this table");
    }
    out.emplace(key, out.at(to));
  }
  return out;
}

std::int64_t stageKey(std::string_view name, const JsonNode& at) {
  std::int64_t id = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (name.empty() || ec != std::errc() || end != name.data() + name.size()) {
    at.fail("a stage id is a whole number in decimal, not \"" + std::string(name) + "\"");
  }
  return id;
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
  MapValues read;
  if (auto texts = root.field("texts")) {
    texts->forEachMember([&](std::string_view name, const JsonNode& node) {
      if (!read.texts.emplace(name, node.asText()).second) {
        node.fail("the text \"" + std::string(name) + "\" is written twice");
      }
    });
  }
  MapOffsets constants;
  if (auto node = root.field("offsets")) constants = core::readRecord<MapOffsets>(*node, read);
  auto maps = sharedTable<MapInfo, std::int64_t>(
      root.require("mapinfo"),
      [&](std::string_view name, const JsonNode& at) { return read.difficulty.value(name, at); },
      [&](const JsonNode& target) { return read.difficulty(target); },
      [&](const JsonNode& node, MapInfo& out) { core::readInto(node, out, read); });
  auto stages = sharedTable<StageInfo, std::int64_t>(
      root.require("stageinfo"), stageKey, [](const JsonNode& target) { return target.asInt(); },
      [&](const JsonNode& node, StageInfo& out) { core::readInto(node, out, read); });
  return MapData(std::move(maps), std::move(stages), constants);
}

}  // namespace lookbook
