// Reading a map data module: its records, the enumeration members its data name, the text
// references and the shared records ("sameAs") that make two keys hold one record.
#include "map/map_data.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "core/flatten.hpp"
#include "core/record_check.hpp"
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

  // The value of a name written "ENUM.NAME", or nothing for any other text (a check's way).
  std::optional<std::int64_t> tryValue(std::string_view written) const {
    const std::size_t size = enumName_.size();
    if (written.size() <= size || !core::sameText(written.substr(0, size), enumName_) ||
        written[size] != '.') {
      return std::nullopt;
    }
    const std::string_view name = written.substr(size + 1);
    for (std::size_t index = 0; index < count_; ++index) {
      if (core::sameText(seen_[index].first, name)) return seen_[index].second;
    }
    const Enum::Value* value = members_.find(name);
    const auto* number = value ? std::get_if<std::int64_t>(value) : nullptr;
    if (number == nullptr) return std::nullopt;
    if (count_ < seen_.size()) seen_[count_++] = {name, *number};
    return *number;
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

// The checks of a load that keeps the module compactly: what MapValues reads, checked with the
// same refusals or stricter, and nothing built.
struct MapChecks : core::PlainChecks {
  using Element = core::Element;
  const std::map<std::string_view, std::string_view>& texts;
  const MapValues& read;  // the members by name

  using PlainChecks::operator();

  void operator()(Element element, core::Checked<std::string>) const {
    if (element.is_string()) return;
    simdjson::dom::object object;
    std::string_view name;
    if (element.get_object().get(object) != simdjson::SUCCESS || object.size() != 1 ||
        object.at_key("ref").get_string().get(name) != simdjson::SUCCESS || !texts.contains(name)) {
      core::refuse();
    }
  }

  // The value of a text written "ENUM.NAME" of `members`.
  static std::int64_t member(Element element, const MemberReader& members) {
    std::string_view written;
    if (element.get_string().get(written) != simdjson::SUCCESS) core::refuse();
    auto value = members.tryValue(written);
    if (!value) core::refuse();
    return *value;
  }

  void operator()(Element element, core::Checked<EventPoint>) const {
    core::checkFields<EventPoint>(element, *this, [](std::size_t index, Element value) {
      if (index != keyOf<EventPoint>("eventfirst")) return false;
      if (!value.is_bool() || !bool(value)) core::refuse();  // written true or left out
      return true;
    });
  }

  template <class Record>
  void withTypeByName(Element element, const MemberReader& types) const {
    core::checkFields<Record>(element, *this, [&](std::size_t index, Element value) {
      if (index != keyOf<Record>("type")) return false;
      member(value, types);
      return true;
    });
  }

  void operator()(Element element, core::Checked<WayPath>) const {
    withTypeByName<WayPath>(element, read.dotType);
  }

  void operator()(Element element, core::Checked<SeqCondition>) const {
    withTypeByName<SeqCondition>(element, read.conditionType);
  }

  void operator()(Element element, core::Checked<StageSeq>) const {
    static const std::int64_t storyKind = mapVocabulary().SQ_TYPE.number("STORY");
    static const std::int64_t battleKind = mapVocabulary().SQ_TYPE.number("BATTLE");
    std::optional<Element> story;
    std::optional<Element> battle;
    std::int64_t seqtype = 0;
    core::checkFields<StageSeq>(element, *this, [&](std::size_t index, Element value) {
      switch (index) {
        case keyOf<StageSeq>("seqtype"): seqtype = member(value, read.stepType); return true;
        case keyOf<StageSeq>("storyInfo"): story = value; return true;
        case keyOf<StageSeq>("battleInfo"): battle = value; return true;
        default: return false;
      }
    });
    // The step's kind decides which info it holds.
    if ((seqtype == storyKind) != story.has_value()) core::refuse();
    if ((seqtype == battleKind) != battle.has_value()) core::refuse();
    if (story) core::checkValue<StoryInfo>(*story, *this);
    if (battle) core::checkValue<BattleInfo>(*battle, *this);
  }

  void operator()(Element element, core::Checked<StageInfo>) const {
    core::checkFields<StageInfo>(element, *this, [](std::size_t index, Element) {
      if (index == keyOf<StageInfo>("difficulty")) core::refuse();  // not in the data
      return false;
    });
  }
};

// The keys of a module's root, for the check of them alone (their values are checked apart).
struct ModuleKeys {
  std::optional<MapOffsets> offsets;
  std::optional<std::int64_t> texts;
  std::int64_t mapinfo = 0;
  std::int64_t stageinfo = 0;

  static constexpr auto fields() {
    return std::tuple{
        field("offsets", &ModuleKeys::offsets),
        field("texts", &ModuleKeys::texts),
        field("mapinfo", &ModuleKeys::mapinfo),
        field("stageinfo", &ModuleKeys::stageinfo),
    };
  }
};

// One key of a table kept compactly: the key and the place, in the table's written order, of
// the written record it holds (its own, or the one its sameAs names).
struct KeptEntry {
  std::int64_t key = 0;
  std::uint32_t ordinal = 0;
  bool operator<(const KeptEntry& other) const { return key < other.key; }
};

// Checks a table as sharedTable reads it and returns its keys, in key order.
template <class ReadKey, class ReadTarget, class CheckRecord>
std::vector<KeptEntry> checkTable(core::Element table, ReadKey readKey, ReadTarget readTarget,
                                  CheckRecord checkRecord) {
  simdjson::dom::object object;
  if (table.get_object().get(object) != simdjson::SUCCESS) core::refuse();
  std::vector<KeptEntry> written;
  std::vector<std::pair<std::int64_t, std::int64_t>> references;  // key, the key it names
  std::uint32_t ordinal = 0;
  for (auto [name, node] : object) {
    const std::int64_t key = readKey(name);
    simdjson::dom::object fields;
    simdjson::dom::element target;
    if (node.get_object().get(fields) == simdjson::SUCCESS &&
        fields.at_key("sameAs").get(target) == simdjson::SUCCESS) {
      if (fields.size() != 1) core::refuse();
      references.emplace_back(key, readTarget(target));
    } else {
      checkRecord(node);
      written.push_back({key, ordinal});
    }
    ++ordinal;
  }
  // Content writes a table's keys in order, so the sort mostly finds them sorted.
  if (!std::is_sorted(written.begin(), written.end())) std::sort(written.begin(), written.end());
  std::vector<KeptEntry> entries = written;
  for (const auto& [key, to] : references) {
    auto found = std::lower_bound(written.begin(), written.end(), KeptEntry{to, 0});
    if (found == written.end() || found->key != to) core::refuse();
    entries.push_back({key, found->ordinal});
  }
  if (!references.empty()) std::sort(entries.begin(), entries.end());
  auto sameKey = [](const KeptEntry& a, const KeptEntry& b) { return a.key == b.key; };
  if (std::adjacent_find(entries.begin(), entries.end(), sameKey) != entries.end()) {
    core::refuse();  // a key written twice
  }
  return entries;
}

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

// A module kept compactly: a copy of its parsed document (the tape and texts it uses), the
// place of each key's record in it, and the records built so far, by that place.
struct MapData::Kept {
  core::ModuleSource source;
  simdjson::dom::document document;
  MapValues values;  // its texts are views of `document`
  std::vector<KeptEntry> maps;
  std::vector<KeptEntry> stages;
  std::vector<std::shared_ptr<const MapInfo>> builtMaps;
  std::vector<std::shared_ptr<const StageInfo>> builtStages;
  bool whole = false;  // every record is built and the tables hold them
  std::mutex mutex;

  // The record that stands `ordinal`-th in the table `key` of the document, built on the
  // first call and the very same object on every later one.
  template <class Record>
  const std::shared_ptr<const Record>& record(std::string_view key, std::uint32_t ordinal,
                                              std::vector<std::shared_ptr<const Record>>& built) {
    auto& slot = built[ordinal];
    if (slot) return slot;
    const JsonNode root(document.root(), source);
    auto record = std::make_shared<Record>();
    root.require(key).visitMemberAt(ordinal, [&](std::string_view, const JsonNode& node) {
      core::readInto(node, *record, values);
    });
    slot = std::move(record);
    return slot;
  }

  static const KeptEntry* find(const std::vector<KeptEntry>& entries, std::int64_t key) {
    auto found = std::lower_bound(entries.begin(), entries.end(), KeptEntry{key, 0});
    return found == entries.end() || found->key != key ? nullptr : &*found;
  }
};

MapData::MapData(MapTable mapinfo, StageTable stageinfo, MapOffsets offsets)
    : mapinfo_(std::move(mapinfo)), stageinfo_(std::move(stageinfo)), offsets_(offsets) {}
MapData::MapData(std::unique_ptr<Kept> kept, MapOffsets offsets)
    : offsets_(offsets), kept_(std::move(kept)) {}
MapData::MapData(MapData&&) noexcept = default;
MapData& MapData::operator=(MapData&&) noexcept = default;
MapData::~MapData() = default;

std::shared_ptr<const MapInfo> MapData::getMapInfo(std::int64_t difficulty) const {
  if (!kept_) {
    auto found = mapinfo_.find(difficulty);
    return found == mapinfo_.end() ? nullptr : found->second;
  }
  std::lock_guard lock(kept_->mutex);
  const KeptEntry* entry = Kept::find(kept_->maps, difficulty);
  if (!entry) return nullptr;
  return kept_->record<MapInfo>("mapinfo", entry->ordinal, kept_->builtMaps);
}

std::shared_ptr<const StageInfo> MapData::getStageInfo(std::int64_t eid) const {
  if (!kept_) {
    auto found = stageinfo_.find(eid);
    return found == stageinfo_.end() ? nullptr : found->second;
  }
  std::lock_guard lock(kept_->mutex);
  const KeptEntry* entry = Kept::find(kept_->stages, eid);
  if (!entry) return nullptr;
  return kept_->record<StageInfo>("stageinfo", entry->ordinal, kept_->builtStages);
}

const MapData::MapTable& MapData::mapinfo() const {
  stageinfo();
  return mapinfo_;
}

const MapData::StageTable& MapData::stageinfo() const {
  if (!kept_) return stageinfo_;
  std::lock_guard lock(kept_->mutex);
  if (!kept_->whole) {
    MapTable maps;
    StageTable stages;
    for (const auto& entry : kept_->maps) {
      maps.emplace_hint(maps.end(), entry.key,
                        kept_->record<MapInfo>("mapinfo", entry.ordinal, kept_->builtMaps));
    }
    for (const auto& entry : kept_->stages) {
      stages.emplace_hint(stages.end(), entry.key,
                          kept_->record<StageInfo>("stageinfo", entry.ordinal, kept_->builtStages));
    }
    mapinfo_ = std::move(maps);
    stageinfo_ = std::move(stages);
    kept_->whole = true;
  }
  return stageinfo_;
}

namespace {

// Today's reading: every record built at once. It raises each fault of the content at its place.
MapData readMapData(const JsonNode& root) {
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

// The texts of a module by name, as views of its document; refuses a name written twice.
std::map<std::string_view, std::string_view> textsOf(core::Element root) {
  std::map<std::string_view, std::string_view> texts;
  simdjson::dom::element node;
  if (root.at_key("texts").get(node) != simdjson::SUCCESS) return texts;
  simdjson::dom::object object;
  if (node.get_object().get(object) != simdjson::SUCCESS) core::refuse();
  for (auto [name, text] : object) {
    std::string_view value;
    if (text.get_string().get(value) != simdjson::SUCCESS || !texts.emplace(name, value).second) {
      core::refuse();
    }
  }
  return texts;
}

// The number of places a table's records may stand at: one past the last written.
std::size_t placesOf(const std::vector<KeptEntry>& entries) {
  std::uint32_t last = 0;
  for (const auto& entry : entries) last = std::max(last, entry.ordinal);
  return entries.empty() ? 0 : std::size_t{last} + 1;
}

// Checks a module whole and keeps it compactly; raises Refused for a module the checks refuse.
LOOKBOOK_FLATTEN MapData keepMapData(const JsonNode& root) {
  const core::Element element = root.element();
  core::checkFields<ModuleKeys>(element, core::PlainChecks{},
                                [](std::size_t, core::Element) { return true; });
  auto kept = std::make_unique<MapData::Kept>();
  const auto texts = textsOf(element);
  // The checks' member names are views of this document, which the next load overwrites:
  // they stay apart from the kept module's own.
  const MapValues names;
  const MapChecks checks{{}, texts, names};
  MapOffsets constants;
  if (auto node = root.field("offsets")) {
    core::checkValue<MapOffsets>(node->element(), checks);
    constants = core::readRecord<MapOffsets>(*node, names);
  }
  auto table = [&](const char* key) {
    simdjson::dom::element node;
    if (element.at_key(key).get(node) != simdjson::SUCCESS) core::refuse();
    return node;
  };
  const MemberReader& difficulty = names.difficulty;
  kept->maps = checkTable(
      table("mapinfo"),
      [&](std::string_view name) {
        auto value = difficulty.tryValue(name);
        if (!value) core::refuse();
        return *value;
      },
      [&](core::Element target) { return MapChecks::member(target, difficulty); },
      [&](core::Element node) { core::checkValue<MapInfo>(node, checks); });
  kept->stages = checkTable(
      table("stageinfo"),
      [](std::string_view name) {
        std::int64_t id = 0;
        auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), id);
        if (name.empty() || ec != std::errc() || end != name.data() + name.size()) core::refuse();
        return id;
      },
      [](core::Element target) {
        std::int64_t id = 0;
        if (target.type() != simdjson::dom::element_type::INT64 ||
            target.get_int64().get(id) != simdjson::SUCCESS) {
          core::refuse();
        }
        return id;
      },
      [&](core::Element node) { core::checkValue<StageInfo>(node, checks); });
  // Checked: the module keeps the document, or a copy of it, and reads each record from it
  // when the record is asked for.
  kept->source = root.source();
  kept->document = root.keepDocument();  // no node of `root` is read after this
  kept->values.texts = textsOf(kept->document.root());
  kept->builtMaps.resize(placesOf(kept->maps));
  kept->builtStages.resize(placesOf(kept->stages));
  return MapData(std::move(kept), constants);
}

}  // namespace

MapData parseMapData(const JsonNode& root) {
  if (root.document() != nullptr) {
    try {
      return keepMapData(root);
    } catch (const core::Refused&) {
      // Read again below, so that the error names its place as the full reading finds it.
    }
  }
  return readMapData(root);
}

}  // namespace lookbook
