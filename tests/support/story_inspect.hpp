// Ways to look at a played story that the story tests share: commands by name, each command with
// its story and sequence number, a command's keys as one line, who stands where on the stage,
// and the text window's rule.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_host.hpp"

namespace lookbook::testing {

// The STORY_COMMANDID name of a command id, or the id as a number where it has none.
std::string commandName(std::int64_t id);

// The names of a sequence's commands in order, separated by blanks: "VIEWSETBG SOUND_BGM".
std::string commandNames(const std::vector<HostEvent>& sequence);

bool isLine(const HostEvent& command);  // a PLAYSERIF

// The character id of a record, or 0 where it has no character group or no id.
std::int64_t speakerOf(const StoryCommandParam& param);
inline std::int64_t speakerOf(const HostEvent& command) { return speakerOf(command.param); }

// A story and a sequence number in it: {"2_1", 17}.
using Place = std::pair<std::string, std::int64_t>;
using Places = std::set<Place>;

// One command as the host received it: the story, the sequence number (from 1), its place in
// the sequence (from 0) and the command itself (owned by the played story, kept for the test
// program's life by playedShipped).
struct Sent {
  std::string story;
  std::int64_t seq;
  std::size_t index;
  const HostEvent* command;
  std::int64_t id() const { return command->number; }
  const StoryCommandParam& param() const { return command->param; }
  Place place() const { return {story, seq}; }
  bool isLine() const;
  std::int64_t speaker() const { return speakerOf(param()); }
  // The data text, or "" where there is none.
  std::string text() const;
};

// Every command of a played story (or of a shipped story, or of several), in order of play.
std::vector<Sent> commandsOf(const PlayedStory& played, const std::string& story = {});
std::vector<Sent> commandsOf(const std::string& story);
std::vector<Sent> commandsOf(const std::vector<std::string>& stories);
// Only those of one command name.
std::vector<Sent> commandsOf(const std::string& story, const std::string& name);
std::vector<Sent> linesOf(const std::string& story);
std::vector<Sent> linesOf(const std::vector<std::string>& stories);

// Sequence `seq` (from 1) of a shipped story; throws std::out_of_range where there is none.
const std::vector<HostEvent>& sequenceOf(const std::string& story, std::int64_t seq);

// The places of the commands for which `test` holds.
Places placesWhere(const std::vector<Sent>& sent, const std::function<bool(const Sent&)>& test);

// The first command of that name in a sequence, or nullptr.
const HostEvent* firstOf(const std::vector<HostEvent>& sequence, const std::string& name);
// The last data.file or data.text that the story sends with a command of that name, or "".
std::string lastFileOf(const PlayedStory& story, const std::string& name);
std::string lastTextOf(const PlayedStory& story, const std::string& name);

// A command as one line: its name, then each group it carries with its keys in the record's
// order and their values: "PLAYSERIF data{text,afterclose=true} character{id=5,pos=2}". A
// line's wording shows as "text" (its value only where it is at most one character long), a
// clothes list as "itemparts"; other strings show as they are, in quotes where they are empty
// or hold a blank.
std::string shapeOf(const HostEvent& command);

// Characters in a text (UTF-8 code points) and its text lines, split at "\n".
std::size_t codePoints(const std::string& text);
std::vector<std::string> textRows(const std::string& text);
// A text without its colour tags ("<deeppink>...</deeppink>").
std::string withoutTags(std::string text);

// The stage a story's staging commands build, played through from an empty stage.
struct Stage {
  struct Standing {
    std::int64_t id;
    std::optional<std::int64_t> type;
  };
  std::map<std::int64_t, Standing> at;  // by position
  // What breaks the stage's rules, one entry a fault, "sequence 5: ..." : a set onto a
  // position another character holds, a removal of a character not on stage, a line spoken
  // from off stage by anybody but the off-stage speaker (99).
  std::vector<std::string> faults;
  // The sequences that set a character who already stands, with the position it had and the
  // one it is set to.
  struct SetAgain {
    std::int64_t seq, id, from, to;
    bool operator==(const SetAgain&) const = default;
  };
  std::vector<SetAgain> setAgain;

  std::optional<std::int64_t> positionOf(std::int64_t id) const;
  // "-999@1 31@2": who stands where, by position.
  std::string cast() const;
};
Stage stageOf(const PlayedStory& story);

// A line's position keys against the position its speaker stands at when it is spoken.
struct LinePlacement {
  std::int64_t seq;
  std::int64_t speaker;
  std::optional<std::int64_t> standsAt;  // none: off stage
  std::optional<std::int64_t> pos, namepos;
};
// Every line with a character group, in order of play.
std::vector<LinePlacement> linePlacementsOf(const PlayedStory& story);

// The text window's rule: a line keeps the window open (afterclose false) exactly when the
// next sequence opens with a line of the same speaker, and closes it otherwise. The lines of a
// story that keep it open against the rule, close it against the rule, or send no afterclose.
struct WindowBreaks {
  std::set<std::int64_t> open, closed, unsent;  // sequence numbers
};
WindowBreaks windowBreaksOf(const PlayedStory& story);

}  // namespace lookbook::testing
