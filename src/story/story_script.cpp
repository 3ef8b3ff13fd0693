#include "story/story_script.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <type_traits>

#include "core/enum_build.hpp"
#include "core/flatten.hpp"
#include "core/record_check.hpp"
#include "core/record_reader.hpp"
#include "core/stored_record.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

using core::JsonNode;

constexpr std::size_t maxCommandsPerSequence = 7;

constexpr std::array<std::string_view, 2> sequenceKeys = {"seq", "commands"};
constexpr std::uint64_t bitOf(std::size_t index) { return std::uint64_t{1} << index; }

// A command's keys: its name, then the parameter groups in StoryCommandParam's order.
constexpr auto commandKeys = core::withKey("command", core::keysOf<StoryCommandParam>());
static_assert(commandKeys[1] == "data" && commandKeys[2] == "character" &&
              commandKeys[3] == "animation" && commandKeys[4] == "subparameter");

// The STORY_COMMANDID members by name, in a small open-addressed table: a command's name is
// looked up once per command of every load.
class CommandIds {
 public:
  CommandIds() {
    for (const auto& [name, value] : storyVocabulary().STORY_COMMANDID) {
      std::size_t at = slotOf(name);
      while (!slots_[at].name.empty()) at = (at + 1) % slotCount;
      slots_[at] = Slot{name, std::get<std::int64_t>(value)};
    }
  }

  // The value of a member, or nothing for a name it lacks.
  std::optional<std::int64_t> find(std::string_view name) const {
    for (std::size_t at = slotOf(name);; at = (at + 1) % slotCount) {
      const Slot& slot = slots_[at];
      if (slot.name.empty()) return std::nullopt;
      if (core::sameText(slot.name, name)) return slot.id;
    }
  }

 private:
  static constexpr std::size_t slotCount = 128;  // more than three times the members
  struct Slot {
    std::string_view name;
    std::int64_t id = 0;
  };
  // The length and three bytes of a name: enough to spread the members over the slots.
  static std::size_t slotOf(std::string_view name) {
    if (name.empty()) return 0;
    auto byte = [&](std::size_t at) { return static_cast<std::size_t>(name[at]) & 0xFF; };
    const std::size_t hash =
        name.size() * 31 + byte(0) * 7 + byte(name.size() - 1) * 131 + byte(name.size() / 2) * 17;
    return (hash ^ (hash >> 7)) % slotCount;
  }
  std::array<Slot, slotCount> slots_{};
};

std::optional<std::int64_t> commandIdOf(std::string_view name) {
  static const CommandIds ids;
  return ids.find(name);
}

template <class Group>
std::uint32_t addGroup(std::vector<core::Stored<Group>>& table, const JsonNode& node,
                       core::TextStore& texts) {
  // Read in place; a group that fails fails the whole load, so none stays half read.
  core::readStored<Group>(node, table.emplace_back(), texts);
  return static_cast<std::uint32_t>(table.size() - 1);
}

// Gives a command its id where the vocabulary has its name; else keeps the name, which fails
// only when its sequence runs.
void nameCommand(StoryCommand& command, StoryScriptData& script, std::string_view name) {
  if (auto id = commandIdOf(name)) {
    command.id = *id;
  } else {
    command.unresolvedName = static_cast<std::uint32_t>(script.unresolvedNames.size());
    script.unresolvedNames.emplace_back(name);
  }
}

// Files the parameter group of the command key at `index` (1 data, 2 character, 3 animation,
// 4 subparameter): `add(std::type_identity<Group>{}, table)` reads it into its table, as the
// reading at hand reads a group, and gives its index there.
template <class Add>
void addCommandGroup(StoryCommand& command, StoryScriptData& script, std::size_t index, Add&& add) {
  switch (index) {
    case 1: command.data = add(std::type_identity<StoryDataParam>{}, script.dataGroups); break;
    case 2:
      command.character = add(std::type_identity<StoryCharacterParam>{}, script.characterGroups);
      break;
    case 3:
      command.animation = add(std::type_identity<StoryAnimationParam>{}, script.animationGroups);
      break;
    default:
      command.subparameter = add(std::type_identity<StorySubParam>{}, script.subparameterGroups);
      break;
  }
}

StoryCommand parseCommand(const JsonNode& node, StoryScriptData& script) {
  StoryCommand command;
  const std::uint64_t seen =
      node.visitMembers(commandKeys, [&](std::size_t index, const JsonNode& member) {
        if (index == 0) {
          nameCommand(command, script, member.asText());
          return;
        }
        addCommandGroup(command, script, index,
                        [&]<class Group>(std::type_identity<Group>, auto& table) {
                          return addGroup<Group>(table, member, script.texts);
                        });
      });
  node.requireKeys(commandKeys, seen, bitOf(0));
  return command;
}

void parseSequence(const JsonNode& node, StoryScriptData& script) {
  std::optional<JsonNode> number;
  std::optional<JsonNode> commands;
  const std::uint64_t seen =
      node.visitMembers(sequenceKeys, [&](std::size_t index, const JsonNode& member) {
        (index == 0 ? number : commands).emplace(member);
      });
  node.requireKeys(sequenceKeys, seen, bitOf(0));
  const std::int64_t value = number->asInt();
  if (value < 1) number->fail("a sequence number must be 1 or more");
  node.requireKeys(sequenceKeys, seen, bitOf(1));
  const std::size_t first = script.commandCount();
  commands->forEachElement(
      [&](const JsonNode& command) { script.addCommand(parseCommand(command, script)); });
  const std::size_t count = script.commandCount() - first;
  if (count == 0 || count > maxCommandsPerSequence) {
    commands->fail("a sequence holds 1 to " + std::to_string(maxCommandsPerSequence) +
                   " commands, not " + std::to_string(count));
  }
  if (!script.addSequence(value, number->isFractionalForm(), first, count)) {
    number->fail("sequence " + std::to_string(value) + " is written twice");
  }
}

// The quick reading of a script: straight from the parsed document into the compact records,
// with no place kept for an error. It refuses (core::Refused) what the full reading above
// refuses and, more strictly, anything it does not read as plainly (a whole number above the
// signed range): a script it refuses is read again by the full
// reading, which raises the fault at its place or reads what the quick one would not.
namespace quick {

using core::Element;
using core::refuse;

// The index of `key` in `keys` for the next key of an object whose keys so far are `seen`;
// refuses a key `keys` lacks or one written twice.
template <std::size_t N>
std::size_t keyAt(const std::array<std::string_view, N>& keys, std::string_view key,
                  std::size_t& next, std::uint64_t& seen) {
  const std::size_t index =
      next < N && core::sameText(keys[next], key) ? next : core::keyIndex(keys, key);
  if (index >= N || (seen & bitOf(index)) != 0) refuse();
  seen |= bitOf(index);
  next = index + 1;
  return index;
}

simdjson::dom::object objectOf(Element element) {
  simdjson::dom::object object;
  if (element.get_object().get(object) != simdjson::SUCCESS) refuse();
  return object;
}

template <class Record, std::size_t I>
void readSlot(Element element, core::Stored<Record>& out, core::TextStore& texts) {
  auto& slot = std::get<I>(out);
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, core::StoredText>) {
    std::string_view text;
    if (element.get_string().get(text) != simdjson::SUCCESS ||
        texts.size() + text.size() >= core::StoredText::absent) {
      refuse();
    }
    slot = core::StoredText{static_cast<std::uint32_t>(texts.size()),
                            static_cast<std::uint32_t>(text.size())};
    texts.append(text);
  } else if constexpr (std::is_same_v<Slot, std::optional<std::int64_t>>) {
    slot = core::wholeNumber(element);
  } else if constexpr (std::is_same_v<Slot, std::optional<double>>) {
    double value = 0;
    if (element.get_double().get(value) != simdjson::SUCCESS) refuse();
    slot = value;
  } else {
    static_assert(std::is_same_v<Slot, std::optional<bool>>);
    bool value = false;
    if (element.get_bool().get(value) != simdjson::SUCCESS) refuse();
    slot = value;
  }
}

template <class Record>
void readStored(Element element, core::Stored<Record>& out, core::TextStore& texts) {
  static constexpr auto& keys = core::keyTableOf<Record>;
  std::size_t next = 0;
  std::uint64_t seen = 0;
  for (auto [key, member] : objectOf(element)) {
    const Element value = member;  // a lambda may not name a structured binding
    const std::size_t index = keyAt(keys, key, next, seen);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      auto readIf = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
        if (index != J) return false;
        readSlot<Record, J>(value, out, texts);
        return true;
      };
      (readIf(std::integral_constant<std::size_t, I>{}) || ...);
    }
    (std::make_index_sequence<core::stored::fieldCount<Record>>());
  }
  if ((core::requiredKeysOf<Record>() & ~seen) != 0) refuse();
}

template <class Group>
std::uint32_t addGroup(std::vector<core::Stored<Group>>& table, Element element,
                       core::TextStore& texts) {
  readStored<Group>(element, table.emplace_back(), texts);
  return static_cast<std::uint32_t>(table.size() - 1);
}

StoryCommand readCommand(Element element, StoryScriptData& script) {
  StoryCommand command;
  std::size_t next = 0;
  std::uint64_t seen = 0;
  for (auto [key, member] : objectOf(element)) {
    const Element value = member;  // a lambda may not name a structured binding
    const std::size_t index = keyAt(commandKeys, key, next, seen);
    if (index == 0) {
      std::string_view name;
      if (value.get_string().get(name) != simdjson::SUCCESS) refuse();
      nameCommand(command, script, name);
      continue;
    }
    addCommandGroup(command, script, index,
                    [&]<class Group>(std::type_identity<Group>, auto& table) {
                      return addGroup<Group>(table, value, script.texts);
                    });
  }
  if ((seen & bitOf(0)) == 0) refuse();
  return command;
}

void readSequence(Element element, StoryScriptData& script) {
  std::size_t next = 0;
  std::uint64_t seen = 0;
  std::int64_t number = 0;
  bool writtenFractional = false;
  simdjson::dom::array commands;
  for (auto [key, member] : objectOf(element)) {
    if (keyAt(sequenceKeys, key, next, seen) == 0) {
      number = core::wholeNumber(member);
      writtenFractional = member.type() == simdjson::dom::element_type::DOUBLE;
      if (number < 1) refuse();
    } else if (member.get_array().get(commands) != simdjson::SUCCESS) {
      refuse();
    }
  }
  if (seen != (bitOf(0) | bitOf(1))) refuse();
  const std::size_t first = script.commandCount();
  for (Element command : commands) script.addCommand(readCommand(command, script));
  const std::size_t count = script.commandCount() - first;
  if (count == 0 || count > maxCommandsPerSequence) refuse();
  if (!script.addSequence(number, writtenFractional, first, count)) refuse();
}

LOOKBOOK_FLATTEN StoryScriptData readScript(Element root) {
  static constexpr std::array<std::string_view, 1> rootKeys = {"sequences"};
  simdjson::dom::array list;
  std::size_t next = 0;
  std::uint64_t seen = 0;
  for (auto [key, member] : objectOf(root)) {
    keyAt(rootKeys, key, next, seen);
    if (member.get_array().get(list) != simdjson::SUCCESS) refuse();
  }
  if (seen == 0) refuse();
  StoryScriptData script;
  const std::size_t count = list.size();
  script.reserve(count, 2 * count);
  script.dataGroups.reserve(count);
  script.characterGroups.reserve(count);
  script.texts.reserve(128 * count);
  for (Element sequence : list) readSequence(sequence, script);
  return script;
}

}  // namespace quick

}  // namespace

std::string StorySequence::logText() const {
  return "seq" + std::to_string(number) + (writtenFractional ? ".0" : "");
}

void StoryScriptData::reserve(std::size_t sequences, std::size_t commands) {
  sequences_.reserve(sequences);
  commands_.reserve(commands);
  denseBound_ = std::max<std::size_t>(denseBound_, 4 * sequences);
  dense_.resize(std::min(denseBound_, sequences + 1), 0);
}

bool StoryScriptData::addSequence(std::int64_t number, bool writtenFractional,
                                  std::size_t firstCommand, std::size_t commandCount) {
  const auto position = static_cast<std::uint32_t>(sequences_.size() + 1);
  if (number >= 0 && static_cast<std::uint64_t>(number) < denseBound_) {
    const auto at = static_cast<std::size_t>(number);
    if (at >= dense_.size()) dense_.resize(at + 1, 0);
    if (dense_[at] != 0) return false;
    dense_[at] = position;
  } else if (!sparse_.emplace(number, position).second) {
    return false;
  }
  sequences_.push_back(StorySequence{number, static_cast<std::uint32_t>(firstCommand),
                                     static_cast<std::uint8_t>(commandCount), writtenFractional});
  return true;
}

void StoryScriptData::addCommand(StoryCommand command) { commands_.push_back(command); }

const StorySequence* StoryScriptData::find(std::int64_t number) const {
  std::uint32_t position = 0;
  if (number >= 0 && static_cast<std::uint64_t>(number) < denseBound_) {
    const auto at = static_cast<std::size_t>(number);
    if (at < dense_.size()) position = dense_[at];
  } else if (auto found = sparse_.find(number); found != sparse_.end()) {
    position = found->second;
  }
  return position == 0 ? nullptr : &sequences_[position - 1];
}

std::span<const StoryCommand> StoryScriptData::commandsOf(const StorySequence& sequence) const {
  return std::span<const StoryCommand>(commands_).subspan(sequence.firstCommand,
                                                          sequence.commandCount);
}

std::string_view StoryScriptData::nameOf(const StoryCommand& command) const {
  if (command.unresolvedName != StoryCommand::none) return unresolvedNames[command.unresolvedName];
  for (const auto& [name, value] : storyVocabulary().STORY_COMMANDID) {
    if (std::get<std::int64_t>(value) == command.id) return name;
  }
  return {};
}

StoryCommandParam StoryScriptData::paramOf(const StoryCommand& command) const {
  StoryCommandParam param;
  if (command.data != StoryCommand::none) {
    param.data = core::expandStored<StoryDataParam>(dataGroups[command.data], texts);
  }
  if (command.character != StoryCommand::none) {
    param.character =
        core::expandStored<StoryCharacterParam>(characterGroups[command.character], texts);
  }
  if (command.animation != StoryCommand::none) {
    param.animation =
        core::expandStored<StoryAnimationParam>(animationGroups[command.animation], texts);
  }
  if (command.subparameter != StoryCommand::none) {
    param.subparameter =
        core::expandStored<StorySubParam>(subparameterGroups[command.subparameter], texts);
  }
  return param;
}

StoryScriptData parseStoryScript(const JsonNode& root) {
  if (root.document() != nullptr) {
    try {
      return quick::readScript(root.element());
    } catch (const core::Refused&) {
      // Read again below, so that a fault names its place as the full reading finds it.
    }
  }
  static constexpr std::array<std::string_view, 1> rootKeys = {"sequences"};
  std::optional<JsonNode> list;
  const std::uint64_t seen = root.visitMembers(
      rootKeys, [&](std::size_t, const JsonNode& member) { list.emplace(member); });
  root.requireKeys(rootKeys, seen, bitOf(0));
  StoryScriptData script;
  const std::size_t count = list->arraySize();
  // Content holds about two commands to a sequence, most with a data and a character group;
  // the tables grow past that if need be.
  script.reserve(count, 2 * count);
  script.dataGroups.reserve(count);
  script.characterGroups.reserve(count);
  script.texts.reserve(128 * count);
  list->forEachElement([&](const JsonNode& node) { parseSequence(node, script); });
  return script;
}

StoryScript::StoryScript(std::string module, std::string file,
                         std::shared_ptr<const StoryScriptData> data, const ScriptLog& log)
    : source_(std::make_shared<const core::ModuleSource>(
          core::ModuleSource{std::move(module), std::move(file)})),
      data_(std::move(data)),
      log_(&log) {}

void StoryScript::initSerifScript(std::shared_ptr<StoryViewObject> storyView) {
  mStoryView = std::move(storyView);
}

SequenceFunction StoryScript::getSeqFunc(double seqid) const {
  double integral = 0;
  if (!std::isfinite(seqid) || std::modf(seqid, &integral) != 0.0 || integral < 1 ||
      integral > 9.0e15) {
    return {};
  }
  const StorySequence* sequence = data_->find(static_cast<std::int64_t>(integral));
  if (sequence == nullptr) return {};
  // The function holds the script's content alive and reaches the view kept at call time.
  return [data = data_, source = source_, log = log_, sequence, view = mStoryView]() {
    (*log)(sequence->logText());
    const auto commands = data->commandsOf(*sequence);
    for (std::size_t i = 0; i < commands.size(); ++i) {
      const auto& command = commands[i];
      std::int64_t id = command.id;
      if (command.unresolvedName != StoryCommand::none) {
        // A name the vocabulary lacks fails here, when its sequence runs, as the format says.
        try {
          id = core::memberNumberAt(storyVocabulary().STORY_COMMANDID,
                                    data->unresolvedNames[command.unresolvedName], {});
        } catch (const EnumError& error) {
          auto index = static_cast<std::size_t>(sequence - data->sequences().data());
          throw ContentError(source->module, source->file,
                             "sequences[" + std::to_string(index) + "].commands[" +
                                 std::to_string(i) + "].command",
                             error.message());
        }
      }
      if (!view) {
        throw StateError("the story script keeps no story view object", sequence->logText());
      }
      view->exeStoryCommand(id, data->paramOf(command));
    }
  };
}

SequenceFunction StoryScript::getSeqFunc(const std::string&) const { return {}; }

}  // namespace lookbook
