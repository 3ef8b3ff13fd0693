#include "story/story_script.hpp"

#include <cmath>
#include <set>

#include "core/record_reader.hpp"
#include "lookbook/errors.hpp"

namespace lookbook {
namespace {

using core::JsonNode;

constexpr std::size_t maxCommandsPerSequence = 7;

StoryCommand parseCommand(const JsonNode& node) {
  static constexpr auto keys = core::withKey("command", core::keysOf<StoryCommandParam>());
  node.expectKeys(keys);
  StoryCommand command;
  command.command = node.require("command").asString();
  core::readFields(node, command.param, core::PlainValues{});
  return command;
}

StorySequence parseSequence(const JsonNode& node) {
  node.expectKeys({"seq", "commands"});
  StorySequence sequence;
  JsonNode number = node.require("seq");
  sequence.number = number.asInt();
  if (sequence.number < 1) number.fail("a sequence number must be 1 or more");
  sequence.logText =
      "seq" + std::to_string(sequence.number) + (number.isFractionalForm() ? ".0" : "");
  JsonNode commands = node.require("commands");
  commands.forEachElement(
      [&](const JsonNode& command) { sequence.commands.push_back(parseCommand(command)); });
  if (sequence.commands.empty() || sequence.commands.size() > maxCommandsPerSequence) {
    commands.fail("a sequence holds 1 to " + std::to_string(maxCommandsPerSequence) +
                  " commands, not " + std::to_string(sequence.commands.size()));
  }
  return sequence;
}

}  // namespace

const StorySequence* StoryScriptData::find(std::int64_t number) const {
  for (const auto& sequence : sequences) {
    if (sequence.number == number) return &sequence;
  }
  return nullptr;
}

StoryScriptData parseStoryScript(const JsonNode& root) {
  root.expectKeys({"sequences"});
  StoryScriptData script;
  std::set<std::int64_t> seen;
  root.require("sequences").forEachElement([&](const JsonNode& node) {
    auto sequence = parseSequence(node);
    if (!seen.insert(sequence.number).second) {
      node.require("seq").fail("sequence " + std::to_string(sequence.number) + " is written twice");
    }
    script.sequences.push_back(std::move(sequence));
  });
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
    (*log)(sequence->logText);
    const Enum& ids = storyVocabulary().STORY_COMMANDID;
    for (std::size_t i = 0; i < sequence->commands.size(); ++i) {
      const auto& command = sequence->commands[i];
      std::int64_t id = 0;
      try {
        id = ids.numberAt(command.command, {});
      } catch (const EnumError& error) {
        auto index = static_cast<std::size_t>(sequence - data->sequences.data());
        throw ContentError(
            source->module, source->file,
            "sequences[" + std::to_string(index) + "].commands[" + std::to_string(i) + "].command",
            error.message());
      }
      if (!view) throw StateError("the story script keeps no story view object", sequence->logText);
      view->exeStoryCommand(id, command.param);
    }
  };
}

SequenceFunction StoryScript::getSeqFunc(const std::string&) const { return {}; }

}  // namespace lookbook
