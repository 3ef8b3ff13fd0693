// The story player: the bridge of the host's story screen.
//
// The host calls StoryView_enter with its story view object; the layer asks the object for the
// story id, loads the story script "serif.serifdata_<id>" afresh and plays sequence 1. After the
// host has played a sequence it calls StoryView_finishSequence and the layer plays the next
// one, until the script holds no sequence for the next number and the object's finishStory is
// called.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookbook/export.hpp"
#include "lookbook/log.hpp"
#include "lookbook/record_fields.hpp"
#include "lookbook/story_vocabulary.hpp"

namespace lookbook {

// The `data` group of a story command.
struct StoryDataParam {
  std::optional<std::string> text;  // a line, a title, or an animation-file command (JSON text)
  std::optional<std::string> file;  // an asset name: background, music, voice clip, sound, rvt
  std::optional<bool> afterclose;   // a line: true closes the text window after it
  bool operator==(const StoryDataParam&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("text", &StoryDataParam::text),
        field("file", &StoryDataParam::file),
        field("afterclose", &StoryDataParam::afterclose),
    };
  }
};

// The `character` group of a story command.
struct StoryCharacterParam {
  std::optional<std::int64_t> id;        // character id; -999 the avatar
  std::optional<std::int64_t> type;      // look
  std::optional<std::int64_t> pos;       // STORY_LOCATION value
  std::optional<std::string> name;       // name plate
  std::optional<std::int64_t> namepos;   // STORY_LOCATION value of the plate
  std::optional<std::int64_t> emotion;   // STORY_EMOTION value
  std::optional<std::int64_t> balloon;   // 1 to 12
  std::optional<std::string> itemparts;  // the avatar's clothes list, a JSON text passed unread
  std::optional<std::string> scale;      // carried by a few lines; the host reads it not
  bool operator==(const StoryCharacterParam&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("id", &StoryCharacterParam::id),
        field("type", &StoryCharacterParam::type),
        field("pos", &StoryCharacterParam::pos),
        field("name", &StoryCharacterParam::name),
        field("namepos", &StoryCharacterParam::namepos),
        field("emotion", &StoryCharacterParam::emotion),
        field("balloon", &StoryCharacterParam::balloon),
        field("itemparts", &StoryCharacterParam::itemparts),
        field("scale", &StoryCharacterParam::scale),
    };
  }
};

// The `animation` group of a story command.
struct StoryAnimationParam {
  std::optional<std::int64_t> type;    // STORY_ANIM_TYPE value
  std::optional<double> time;          // a duration in the host's unit; may be fractional
  std::optional<std::string> dir;      // carried by a few records; the host reads it not
  std::optional<std::string> from;     // likewise
  std::optional<std::string> speedlv;  // likewise
  bool operator==(const StoryAnimationParam&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("type", &StoryAnimationParam::type),       field("time", &StoryAnimationParam::time),
        field("dir", &StoryAnimationParam::dir),         field("from", &StoryAnimationParam::from),
        field("speedlv", &StoryAnimationParam::speedlv),
    };
  }
};

// The `subparameter` group of a story command.
struct StorySubParam {
  std::optional<std::int64_t> id1;
  std::optional<std::string> text1;
  bool operator==(const StorySubParam&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("id1", &StorySubParam::id1),
        field("text1", &StorySubParam::text1),
    };
  }
};

// The parameter record of one story command: up to four groups, each present only where the
// story gives it. The host receives its own copy with each command and may keep or change it.
struct StoryCommandParam {
  std::optional<StoryDataParam> data;
  std::optional<StoryCharacterParam> character;
  std::optional<StoryAnimationParam> animation;
  std::optional<StorySubParam> subparameter;
  bool operator==(const StoryCommandParam&) const = default;

  static constexpr auto fields() {
    return std::tuple{
        field("data", &StoryCommandParam::data),
        field("character", &StoryCommandParam::character),
        field("animation", &StoryCommandParam::animation),
        field("subparameter", &StoryCommandParam::subparameter),
    };
  }
};

// The host's story view object. The layer calls it only from within an entry point, on that
// entry point's thread, and keeps it (shared) until another story is entered.
class LOOKBOOK_API StoryViewObject {
 public:
  virtual ~StoryViewObject() = default;
  // The story to play; only the first result counts ("0_1", "capsule_1", ...).
  virtual std::vector<std::string> getIDs() = 0;
  virtual void openSequence(std::int64_t seq) = 0;
  virtual void exeStoryCommand(std::int64_t commandId, StoryCommandParam param) = 0;
  virtual void closeSequence(std::int64_t seq) = 0;
  virtual void finishStory() = 0;
};

// The bridge of the story screen. State: the current story view object, script module name,
// script and the number of the sequence last asked for. Every call first enters the layer
// (layer.hpp): made from within one of the view object's callbacks it raises StateError and
// changes nothing.
class LOOKBOOK_API StoryView {
 public:
  struct State;  // the bridge's state, the library's own
  ~StoryView();
  StoryView(const StoryView&) = delete;
  StoryView& operator=(const StoryView&) = delete;

  // Plays the first sequence of the story that `cobj` names (the first of its getIDs). Raises
  // StateError if the object gives no story id, ModuleNotFoundError or ContentError if the
  // story cannot be loaded; the story played before then stays current.
  void enter(std::shared_ptr<StoryViewObject> cobj);
  // Plays the next sequence; `seqid` is only logged with %d, so a missing or non-numeric one
  // raises before anything else. Raises StateError before any successful enter. A command the
  // vocabulary lacks raises ContentError naming the story module, its file and the command's
  // key path; the commands before it have reached the view object.
  void finishSequence(const std::optional<LogArg>& seqid);
  // Changes nothing.
  void exit();

  // The current story's module ("serif.serifdata_0_1"), or "" before any story.
  const std::string& currentModule() const noexcept;
  // The number of the sequence last asked for (0 before any story).
  std::int64_t currentSequence() const noexcept;

 private:
  friend class Layer;
  explicit StoryView(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Entry points over the process-wide layer (see layer.hpp).
LOOKBOOK_API void StoryView_enter(std::shared_ptr<StoryViewObject> cobj);
LOOKBOOK_API void StoryView_finishSequence(const LogArg& seqid);
LOOKBOOK_API void StoryView_exit();

}  // namespace lookbook
