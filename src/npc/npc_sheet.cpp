/*
 * Turns a character module's document into an NpcSheet by two readings of the same format.
 * parseNpcSheet first tries quick::readSheet, which walks the parsed simdjson elements and gives
 * up with core::Refused at a fault; the full reading over JsonNode then starts from the beginning
 * and raises an error that names the place. Both have to build equal sheets, so a change to the
 * keys or the required fields belongs in both, while the balloon kinds come from one shared table.
 */
#include "npc/npc_sheet.hpp"

#include <array>
#include <optional>

#include "core/flatten.hpp"
#include "core/record_check.hpp"
#include "core/record_reader.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

using core::JsonNode;

// The values of a character data module: plain ones, and the balloon sets, whose table is
// BalloonOffsets::kinds().
struct NpcValues : core::PlainValues {
  using PlainValues::operator();

  // Looks each key up in the kinds table and fills the field its member pointer names. Kinds left
  // out stay empty, and an empty object gives an empty set.
  BalloonOffsets operator()(const JsonNode& node, core::As<BalloonOffsets>) const {
    if (!node.isObject()) node.fail("expected an object of balloon kinds");
    BalloonOffsets balloons;
    node.forEachMember([&](std::string_view key, const JsonNode& value) {
      for (const auto& [kind, field] : BalloonOffsets::kinds()) {
        if (kind == key) {
          if (balloons.*field) {
            value.fail("balloon kind \"" + std::string(key) + "\" is written twice");
          }
          balloons.*field = core::readValue<Point>(value, *this);
          return;
        }
      }
      value.fail("unknown balloon kind \"" + std::string(key) + "\"");
    });
    return balloons;
  }
};

// A member name of `vocabulary`, read as its value; the member must hold a text.
std::string memberValue(const Enum& vocabulary, const JsonNode& node) {
  // The value behind the name is returned, not the name itself, so a member that holds a number is
  // a fault here.
  const auto& value = node.member(vocabulary, node.asText());
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  node.fail("the member \"" + node.asString() + "\" holds no text");
}

NpcSerifEntry parseEntry(const JsonNode& node) {
  static constexpr std::array<std::string_view, 4> keys = {"id", "group", "serif", "soundfile"};
  const auto& vocabulary = npcVocabulary();
  NpcSerifEntry entry;
  const std::uint64_t seen = node.visitMembers(keys, [&](std::size_t index, const JsonNode& value) {
    switch (index) {
      case 0: entry.id = memberValue(vocabulary.NPC_SERIFID, value); break;
      case 1: entry.group = memberValue(vocabulary.NPC_SERIFGROUP, value); break;
      case 2: entry.serif = value.asString(); break;
      default: entry.soundfile = value.asString(); break;
    }
  });
  // Bits follow the order of keys: 0b0111 requires id, group and serif, while soundfile, bit 3,
  // may be left out.
  node.requireKeys(keys, seen, 0b0111);
  return entry;
}

// The quick reading of a module: straight from the parsed document, with no place kept. A
// document it refuses (core::Refused) is read again by the reading above, which names places.
namespace quick {

using core::Element;
using core::refuse;

// Keeps the same rules as NpcValues, but a fault just refuses, without saying where.
struct Values : core::PlainQuick {
  void operator()(Element element, BalloonOffsets& out, core::Checked<BalloonOffsets>) const {
    simdjson::dom::object object;
    if (element.get_object().get(object) != simdjson::SUCCESS) refuse();
    for (auto [key, value] : object) {
      bool known = false;
      for (const auto& [kind, field] : BalloonOffsets::kinds()) {
        if (kind != key) continue;
        if (out.*field) refuse();  // written twice
        // emplace() marks the kind as written before its fields are read, so a second copy of the
        // key is refused above.
        core::quickFields(value, (out.*field).emplace(), *this);
        known = true;
        break;
      }
      if (!known) refuse();
    }
  }
};

// A member name of `vocabulary` that holds a text, read as that text.
std::string memberValue(const Enum& vocabulary, Element element) {
  std::string_view name;
  if (element.get_string().get(name) != simdjson::SUCCESS) refuse();
  // An unknown name gives a null value and a member without text gives a null text, so one test
  // covers both.
  const Enum::Value* value = vocabulary.find(name);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  if (text == nullptr) refuse();
  return *text;
}

std::string textOf(Element element) {
  std::string_view text;
  if (element.get_string().get(text) != simdjson::SUCCESS) refuse();
  return std::string(text);
}

// Sorts the top-level members into slots by key before reading the list and the offset, so their
// order in the document does not matter.
LOOKBOOK_FLATTEN NpcSheet readSheet(Element root) {
  static constexpr std::array<std::string_view, 4> keys = {"logsGetSerifTable", "seriflist",
                                                           "serif", "offset"};
  static constexpr std::array<std::string_view, 4> entryKeys = {"id", "group", "serif",
                                                                "soundfile"};
  const auto& vocabulary = npcVocabulary();
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) refuse();
  std::array<std::optional<Element>, 4> members;
  for (auto [key, value] : object) {
    const std::size_t index = core::keyIndex(keys, key);
    // The range test must come first, since an unknown key's index lies outside members; a filled
    // slot means the key is repeated.
    if (index >= keys.size() || members[index]) refuse();
    members[index] = value;
  }
  const auto& [flag, seriflist, serif, offsetNode] = members;
  // Equal answers mean both lists or neither, and either case is refused, so exactly one is left
  // for the choice below.
  if (seriflist.has_value() == serif.has_value() || !offsetNode) refuse();
  simdjson::dom::array list;
  if ((seriflist ? *seriflist : *serif).get_array().get(list) != simdjson::SUCCESS) refuse();
  std::vector<NpcSerifEntry> lines;
  lines.reserve(list.size());
  for (Element node : list) {
    simdjson::dom::object fields;
    if (node.get_object().get(fields) != simdjson::SUCCESS) refuse();
    NpcSerifEntry& entry = lines.emplace_back();
    std::uint64_t seen = 0;
    for (auto [key, value] : fields) {
      const std::size_t index = core::keyIndex(entryKeys, key);
      // Each key owns one bit: after id and serif, seen is 0b0101, so a second serif (0b0100) is
      // refused while group (0b0010) passes.
      if (index >= entryKeys.size() || (seen & (std::uint64_t{1} << index)) != 0) refuse();
      seen |= std::uint64_t{1} << index;
      switch (index) {
        case 0: entry.id = memberValue(vocabulary.NPC_SERIFID, value); break;
        case 1: entry.group = memberValue(vocabulary.NPC_SERIFGROUP, value); break;
        case 2: entry.serif = textOf(value); break;
        default: entry.soundfile = textOf(value); break;
      }
    }
    // Without group, 0b0101 is refused; with soundfile as well, 0b1111 is masked to 0b0111 and
    // passes.
    if ((seen & 0b0111) != 0b0111) refuse();
  }
  bool logs = false;
  // An absent flag leaves logs false; a present one must be a boolean.
  if (flag && flag->get_bool().get(logs) != simdjson::SUCCESS) refuse();
  auto offset = std::make_shared<NpcOffset>();
  core::quickFields(*offsetNode, *offset, Values{});
  return NpcSheet(seriflist ? "seriflist" : "serif", logs, std::move(lines), std::move(offset));
}

}  // namespace quick

}  // namespace

// Pairs each document key with the field it fills, for both readings. Names are compared letter
// for letter, so changing one changes which documents load; a new kind needs a field, a row here
// and a larger array size.
const std::array<BalloonOffsets::Kind, 12>& BalloonOffsets::kinds() {
  static const std::array<Kind, 12> table = {{{"shock", &BalloonOffsets::shock},
                                              {"heart", &BalloonOffsets::heart},
                                              {"quetion", &BalloonOffsets::quetion},
                                              {"angry", &BalloonOffsets::angry},
                                              {"happy", &BalloonOffsets::happy},
                                              {"surprise", &BalloonOffsets::surprise},
                                              {"thinking", &BalloonOffsets::thinking},
                                              {"sweat", &BalloonOffsets::sweat},
                                              {"inspiration", &BalloonOffsets::inspiration},
                                              {"impatience", &BalloonOffsets::impatience},
                                              {"grad", &BalloonOffsets::grad},
                                              {"fume", &BalloonOffsets::fume}}};
  return table;
}

NpcSheet::NpcSheet(std::string listField, bool logsGetSerifTable, std::vector<NpcSerifEntry> lines,
                   std::shared_ptr<const NpcOffset> offset)
    : listField_(std::move(listField)),
      logsGetSerifTable_(logsGetSerifTable),
      lines_(std::move(lines)),
      offset_(std::move(offset)) {}

// The flag read from the document decides whether the call is logged; the lines are returned
// either way, by reference into this sheet.
const std::vector<NpcSerifEntry>& NpcSheet::getSerifTable(const ScriptLog& log) const {
  if (logsGetSerifTable_) log("M.getSerifTable");
  return lines_;
}

NpcSheet parseNpcSheet(const JsonNode& root) {
  // A root without a parsed document goes straight to the full reading. Only core::Refused leads
  // to a second attempt; other exceptions pass through.
  if (root.document() != nullptr) {
    try {
      return quick::readSheet(root.element());
    } catch (const core::Refused&) {
      // Read again below, so that a fault names its place.
    }
  }
  static constexpr std::array<std::string_view, 4> keys = {"logsGetSerifTable", "seriflist",
                                                           "serif", "offset"};
  std::array<std::optional<JsonNode>, 4> members;
  root.visitMembers(
      keys, [&](std::size_t index, const JsonNode& value) { members[index].emplace(value); });
  const auto& [flag, seriflist, serif, offsetNode] = members;
  if (seriflist && serif)
    root.fail("a module keeps its lines in \"seriflist\" or \"serif\", not both");
  if (!seriflist && !serif) root.fail("missing key \"serif\" (or \"seriflist\"): the line list");
  const JsonNode& list = seriflist ? *seriflist : *serif;
  std::vector<NpcSerifEntry> lines;
  lines.reserve(list.arraySize());
  list.forEachElement([&](const JsonNode& node) { lines.push_back(parseEntry(node)); });
  bool logs = false;
  if (flag) logs = flag->asBool();
  if (!offsetNode) root.fail("missing key \"offset\"");
  auto offset =
      std::make_shared<const NpcOffset>(core::readValue<NpcOffset>(*offsetNode, NpcValues{}));
  return NpcSheet(seriflist ? "seriflist" : "serif", logs, std::move(lines), std::move(offset));
}

}  // namespace lookbook
