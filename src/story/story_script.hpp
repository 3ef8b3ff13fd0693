// A story script's content as the script module writes it, and the loaded script that turns
// each sequence into the calls on the story view object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json_node.hpp"
#include "core/script_log.hpp"
#include "core/stored_record.hpp"
#include "lookbook/story.hpp"

namespace lookbook {

// One command of a story, as the script keeps it: its command id, resolved at load, and where
// its parameter groups stand in the script's tables. A name STORY_COMMANDID lacks stays a name
// (the format resolves it when its sequence runs, and fails there).
struct StoryCommand {
  static constexpr std::uint32_t none = 0xFFFFFFFF;
  std::int64_t id = 0;
  std::uint32_t unresolvedName = none;  // the name's index in StoryScriptData::unresolvedNames
  std::uint32_t data = none;            // each group's index in its table, or none if absent
  std::uint32_t character = none;
  std::uint32_t animation = none;
  std::uint32_t subparameter = none;
};

// One sequence of a story: its number as written and its commands, a run of the script's
// command table.
struct StorySequence {
  std::int64_t number = 0;
  std::uint32_t firstCommand = 0;
  std::uint8_t commandCount = 0;
  bool writtenFractional = false;  // written 1.0, logged "seq1.0"; written 1, logged "seq1"

  // "seq1.0" or "seq1", as the script writes the number.
  std::string logText() const;
};

// A story script's content: its sequences in the order written, their commands and the
// commands' parameter groups, and an index of the sequences by number.
class StoryScriptData {
 public:
  // Room for `sequences` sequences and `commands` commands.
  void reserve(std::size_t sequences, std::size_t commands);
  // Adds a command to the command table.
  void addCommand(StoryCommand command);
  std::size_t commandCount() const noexcept { return commands_.size(); }
  // Adds a sequence whose commands are the `commandCount` ones of the table from
  // `firstCommand`; false, adding nothing, if a sequence numbered `number` stands already.
  bool addSequence(std::int64_t number, bool writtenFractional, std::size_t firstCommand,
                   std::size_t commandCount);

  // The sequence numbered `number`, or null; in constant time.
  const StorySequence* find(std::int64_t number) const;
  std::span<const StoryCommand> commandsOf(const StorySequence& sequence) const;
  // The command's name as the script writes it.
  std::string_view nameOf(const StoryCommand& command) const;
  // The parameter record of a command, the host's own copy.
  StoryCommandParam paramOf(const StoryCommand& command) const;

  const std::vector<StorySequence>& sequences() const noexcept { return sequences_; }

  // The parameter groups, kept compactly with their texts in one store.
  std::vector<core::Stored<StoryDataParam>> dataGroups;
  std::vector<core::Stored<StoryCharacterParam>> characterGroups;
  std::vector<core::Stored<StoryAnimationParam>> animationGroups;
  std::vector<core::Stored<StorySubParam>> subparameterGroups;
  core::TextStore texts;
  std::vector<std::string> unresolvedNames;

 private:
  std::vector<StorySequence> sequences_;
  std::vector<StoryCommand> commands_;
  // The index by number: a table by number up to a bound set by the story's size, so that a
  // story numbered 1, 2, 3 ... looks its sequences up by position; a hash above the bound.
  std::size_t denseBound_ = 1024;
  std::vector<std::uint32_t> dense_;
  std::unordered_map<std::int64_t, std::uint32_t> sparse_;
};

// Builds a story script's content from its module document; raises ContentError.
StoryScriptData parseStoryScript(const core::JsonNode& root);

// A sequence function: logs its line, then sends its commands to the kept story view object.
// An empty function is the end marker.
using SequenceFunction = std::function<void()>;

// One loaded story script: its content and the story view object it keeps.
class StoryScript {
 public:
  // `module` and `file` name the script in the error of a command that fails when it runs.
  StoryScript(std::string module, std::string file, std::shared_ptr<const StoryScriptData> data,
              const ScriptLog& log);

  // Keeps the story view object for the sequence functions.
  void initSerifScript(std::shared_ptr<StoryViewObject> storyView);
  // The sequence function of a number the script holds (compared by value: 1 and 1.0 match),
  // or the end marker for any other value (0, negatives, fractions). A command whose name
  // STORY_COMMANDID lacks raises ContentError (module, file, "sequences[i].commands[j].command")
  // when the function reaches it; the commands before it have reached the view object.
  SequenceFunction getSeqFunc(double seqid) const;
  // A text never names a sequence: always the end marker.
  SequenceFunction getSeqFunc(const std::string& seqid) const;

  const StoryScriptData& data() const noexcept { return *data_; }

 private:
  std::shared_ptr<const core::ModuleSource> source_;
  std::shared_ptr<const StoryScriptData> data_;
  const ScriptLog* log_;
  std::shared_ptr<StoryViewObject> mStoryView;
};

}  // namespace lookbook
