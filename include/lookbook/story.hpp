// The story player: the bridge of the host's story screen.
//
// The host calls StoryView_enter with its story view object; the layer asks the object for the
// story id, loads the story script "serif.serifdata_<id>" afresh and plays sequence 1. After the
// host has played a sequence it calls StoryView_finishSequence and the layer plays the next
// one, until the script holds no sequence for the next number and the object's finishStory is
// called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookbook/log.hpp"
#include "lookbook/story_vocabulary.hpp"

namespace lookbook {

namespace core {
class ContentLoader;
class JsonNode;
}  // namespace core

// The `data` group of a story command.
struct StoryDataParam {
  std::optional<std::string> text;  // a line, a title, or an animation-file command (JSON text)
  std::optional<std::string> file;  // an asset name: background, music, voice clip, sound, rvt
  std::optional<bool> afterclose;   // a line: true closes the text window after it
  bool operator==(const StoryDataParam&) const = default;
};

// The `character` group of a story command.
struct StoryCharacterParam {
  std::optional<std::int64_t> id;       // character id; -999 the avatar
  std::optional<std::int64_t> type;     // look
  std::optional<std::int64_t> pos;      // STORY_LOCATION value
  std::optional<std::string> name;      // name plate
  std::optional<std::int64_t> namepos;  // STORY_LOCATION value of the plate
  std::optional<std::int64_t> emotion;  // STORY_EMOTION value
  std::optional<std::int64_t> balloon;  // 1 to 12
  std::optional<std::string> itemparts; // the avatar's clothes list, a JSON text passed unread
  std::optional<std::string> scale;     // carried by a few lines; the host reads it not
  bool operator==(const StoryCharacterParam&) const = default;
};

// The `animation` group of a story command.
struct StoryAnimationParam {
  std::optional<std::int64_t> type;    // STORY_ANIM_TYPE value
  std::optional<double> time;          // a duration in the host's unit; may be fractional
  std::optional<std::string> dir;      // carried by a few records; the host reads it not
  std::optional<std::string> from;     // likewise
  std::optional<std::string> speedlv;  // likewise
  bool operator==(const StoryAnimationParam&) const = default;
};

// The `subparameter` group of a story command.
struct StorySubParam {
  std::optional<std::int64_t> id1;
  std::optional<std::string> text1;
  bool operator==(const StorySubParam&) const = default;
};

// The parameter record of one story command: up to four groups, each present only where the
// story gives it. The host receives its own copy with each command and may keep or change it.
struct StoryCommandParam {
  std::optional<StoryDataParam> data;
  std::optional<StoryCharacterParam> character;
  std::optional<StoryAnimationParam> animation;
  std::optional<StorySubParam> subparameter;
  bool operator==(const StoryCommandParam&) const = default;
};

// The host's story view object. The layer calls it only from within an entry point.
class StoryViewObject {
 public:
  virtual ~StoryViewObject() = default;
  // The story to play; only the first result counts ("0_1", "capsule_1", ...).
  virtual std::vector<std::string> getIDs() = 0;
  virtual void openSequence(std::int64_t seq) = 0;
  virtual void exeStoryCommand(std::int64_t commandId, StoryCommandParam param) = 0;
  virtual void closeSequence(std::int64_t seq) = 0;
  virtual void finishStory() = 0;
};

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
  StoryScript(std::shared_ptr<const StoryScriptData> data, const ScriptLog& log);

  // Keeps the story view object for the sequence functions.
  void initSerifScript(std::shared_ptr<StoryViewObject> storyView);
  // The sequence function of a number the script holds (compared by value: 1 and 1.0 match),
  // or the end marker for any other value (0, negatives, fractions).
  SequenceFunction getSeqFunc(double seqid) const;
  // A text never names a sequence: always the end marker.
  SequenceFunction getSeqFunc(const std::string& seqid) const;

  const StoryScriptData& data() const noexcept { return *data_; }

 private:
  std::shared_ptr<const StoryScriptData> data_;
  const ScriptLog* log_;
  std::shared_ptr<StoryViewObject> mStoryView;
};

// The bridge of the story screen. State: the current story view object, script module name,
// script and the number of the sequence last asked for.
class StoryView {
 public:
  StoryView(core::ContentLoader& loader, const ScriptLog& log);

  // Plays the first sequence of the story that `cobj` names. Raises StateError if the object
  // gives no story id, ModuleNotFoundError or ContentError if the story cannot be loaded; the
  // story played before then stays current.
  void enter(std::shared_ptr<StoryViewObject> cobj);
  // Plays the next sequence; `seqid` is only logged with %d, so a missing or non-numeric one
  // raises before anything else. Raises StateError before any successful enter.
  void finishSequence(const std::optional<LogArg>& seqid);
  // Changes nothing.
  void exit();

  const std::string& currentModule() const noexcept { return mSerifFile; }
  std::int64_t currentSequence() const noexcept { return mSeqID; }

 private:
  void execSeq();

  core::ContentLoader* loader_;
  const ScriptLog* log_;
  std::shared_ptr<StoryViewObject> mStoryViewObject;
  std::string mSerifFile;
  std::unique_ptr<StoryScript> mSerifDataInstance;
  std::int64_t mSeqID = 0;
};

// Entry points over the process-wide layer (see layer.hpp).
void StoryView_enter(std::shared_ptr<StoryViewObject> cobj);
void StoryView_finishSequence(const LogArg& seqid);
void StoryView_exit();

}  // namespace lookbook
