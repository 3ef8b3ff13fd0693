// A story script's content as the script module writes it, and the loaded script that turns
// each sequence into the calls on the story view object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/json_node.hpp"
#include "lookbook/log.hpp"
#include "lookbook/story.hpp"

namespace lookbook {

// One command of a story as the script writes it: the command id's member name (resolved when
// its sequence runs) and its parameter record.
struct StoryCommand {
  std::string command;
  StoryCommandParam param;
};

// One sequence of a story: its number as written and its commands.
struct StorySequence {
  std::int64_t number = 0;
  std::string logText;  // "seq1.0" or "seq1", as the script writes the number
  std::vector<StoryCommand> commands;
};

// A story script's content: its sequences in the order written.
struct StoryScriptData {
  std::vector<StorySequence> sequences;
  const StorySequence* find(std::int64_t number) const;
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
