/*
 * Turns played stories into forms that tests can compare: flat command lists, printed shapes, cast
 * positions and window checks. A PlayedStory is flattened by commandsOf into entries that point
 * back into it, and the filters by command name build on that list. The stage functions instead
 * replay the set and unset commands in order, because who stands where depends on what came
 * before. Sequence numbers count from 1, while the vectors behind them start at 0.
 */
#include "support/story_inspect.hpp"

#include <sstream>
#include <stdexcept>
#include <tuple>
#include <type_traits>

#include "lookbook/story_vocabulary.hpp"

namespace lookbook::testing {

std::string commandName(std::int64_t id) {
  for (const auto& [name, value] : storyVocabulary().STORY_COMMANDID)
    if (value == Enum::Value{id}) return name;
  return std::to_string(id);
}

std::string commandNames(const std::vector<HostEvent>& sequence) {
  std::string out;
  for (const auto& command : sequence)
    out += (out.empty() ? "" : " ") + commandName(command.number);
  return out;
}

bool isLine(const HostEvent& command) { return command.number == commandId("PLAYSERIF"); }

// A missing character and a missing id both give 0, which the stage and window checks treat as no
// speaker.
std::int64_t speakerOf(const StoryCommandParam& param) {
  return param.character && param.character->id ? *param.character->id : 0;
}

std::string Sent::text() const {
  const auto& data = command->param.data;
  return data && data->text ? *data->text : std::string();
}

bool Sent::isLine() const { return testing::isLine(*command); }

Places placesWhere(const std::vector<Sent>& sent, const std::function<bool(const Sent&)>& test) {
  Places found;
  for (const auto& command : sent)
    if (test(command)) found.insert(command.place());
  return found;
}

// Each entry holds a pointer into played, so played must outlive the list and keep its sequences
// unchanged. The second command of the first sequence is recorded with sequence 1 and index 1.
std::vector<Sent> commandsOf(const PlayedStory& played, const std::string& story) {
  std::vector<Sent> out;
  for (std::size_t i = 0; i < played.sequences.size(); ++i)
    for (std::size_t k = 0; k < played.sequences[i].size(); ++k)
      out.push_back({story, static_cast<std::int64_t>(i + 1), k, &played.sequences[i][k]});
  return out;
}

// The pointers stay good here because playedShipped keeps its story until the program ends.
std::vector<Sent> commandsOf(const std::string& story) {
  return commandsOf(playedShipped(story), story);
}

std::vector<Sent> commandsOf(const std::vector<std::string>& stories) {
  std::vector<Sent> out;
  for (const auto& story : stories) {
    auto more = commandsOf(story);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

std::vector<Sent> commandsOf(const std::string& story, const std::string& name) {
  std::vector<Sent> out;
  for (const auto& sent : commandsOf(story))
    if (sent.id() == commandId(name)) out.push_back(sent);
  return out;
}

std::vector<Sent> linesOf(const std::string& story) { return commandsOf(story, "PLAYSERIF"); }

std::vector<Sent> linesOf(const std::vector<std::string>& stories) {
  std::vector<Sent> out;
  for (const auto& story : stories) {
    auto more = linesOf(story);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

const std::vector<HostEvent>& sequenceOf(const std::string& story, std::int64_t seq) {
  // Checked before the cast to an unsigned index; a number past the end throws the same exception
  // type from at().
  if (seq < 1) throw std::out_of_range(story + " has no sequence " + std::to_string(seq));
  return playedShipped(story).sequences.at(static_cast<std::size_t>(seq - 1));
}

const HostEvent* firstOf(const std::vector<HostEvent>& sequence, const std::string& name) {
  for (const auto& command : sequence)
    if (command.number == commandId(name)) return &command;
  return nullptr;
}

namespace {

// Each match overwrites the one before, so the latest command that carries the member wins; a
// later one without it changes nothing, and no match gives an empty string.
std::string lastOf(const PlayedStory& story, const std::string& name,
                   std::optional<std::string> StoryDataParam::*member) {
  std::string found;
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence)
      if (command.number == commandId(name) && command.param.data && (*command.param.data).*member)
        found = *((*command.param.data).*member);
  return found;
}

}  // namespace

std::string lastFileOf(const PlayedStory& story, const std::string& name) {
  return lastOf(story, name, &StoryDataParam::file);
}

std::string lastTextOf(const PlayedStory& story, const std::string& name) {
  return lastOf(story, name, &StoryDataParam::text);
}

namespace {

std::string shown(const std::string& value) {
  if (value.empty() || value.find_first_of(" \n\t") != std::string::npos)
    return '\'' + value + '\'';
  return value;
}

template <class Value>
std::string shown(const Value& value) {
  if constexpr (std::is_same_v<Value, bool>) {
    return value ? "true" : "false";
  } else {
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

// "group{key=value,...}" for a group's keys, from the group's own table of keys.
template <class Group>
std::string groupShape(std::string_view name, const Group& group, bool line) {
  std::string out = std::string(name) + "{";
  bool first = true;
  std::apply(
      [&](const auto&... fields) {
        auto key = [&](const auto& field) {
          const auto& value = group.*(field.member);
          if (!value) return;
          out += first ? "" : ",";
          first = false;
          out += field.key;
          if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>) {
            // For a spoken line, text longer than one code point is shown by its key alone, so the
            // wording does not affect the shape: "Hello" gives text, while "A" gives text=A. A
            // string under itemparts is left out whatever the command.
            const bool wording = line && field.key == "text" && codePoints(*value) > 1;
            if (wording || field.key == "itemparts") return;
          }
          out += "=" + shown(*value);
        };
        (key(fields), ...);
      },
      Group::fields());
  return out + "}";
}

}  // namespace

std::string shapeOf(const HostEvent& command) {
  std::string out = commandName(command.number);
  const auto& param = command.param;
  const bool line = isLine(command);
  if (param.data) out += " " + groupShape("data", *param.data, line);
  if (param.character) out += " " + groupShape("character", *param.character, line);
  if (param.animation) out += " " + groupShape("animation", *param.animation, line);
  if (param.subparameter) out += " " + groupShape("subparameter", *param.subparameter, line);
  return out;
}

std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the two bytes C3 A9 of
  // é add 1.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

std::vector<std::string> textRows(const std::string& text) {
  // Starting with one row makes an empty text one empty row; a text that ends in a line break gets
  // an empty last row.
  std::vector<std::string> rows(1);
  for (char c : text) {
    if (c == '\n') {
      rows.emplace_back();
    } else {
      rows.back() += c;
    }
  }
  return rows;
}

std::string withoutTags(std::string text) {
  for (auto open = text.find('<'); open != std::string::npos; open = text.find('<'))
    text.erase(open, text.find('>', open) - open + 1);
  return text;
}

std::optional<std::int64_t> Stage::positionOf(std::int64_t id) const {
  for (const auto& [pos, who] : at)
    if (who.id == id) return pos;
  return std::nullopt;
}

std::string Stage::cast() const {
  std::string out;
  for (const auto& [pos, who] : at)
    out += (out.empty() ? "" : " ") + std::to_string(who.id) + "@" + std::to_string(pos);
  return out;
}

// Faults are collected and the replay goes on, so one story can report several. A line is checked
// against the stage as it stands at that moment, so a set later in the same sequence comes too
// late for it.
Stage stageOf(const PlayedStory& story) {
  Stage stage;
  for (std::size_t n = 0; n < story.sequences.size(); ++n) {
    const auto seq = static_cast<std::int64_t>(n + 1);
    auto fault = [&](const std::string& what) {
      stage.faults.push_back("sequence " + std::to_string(seq) + ": " + what);
    };
    for (const auto& command : story.sequences[n]) {
      const auto& who = command.param.character;
      if (command.number == commandId("CHARACTER_SET")) {
        if (!who || !who->id || !who->pos) {
          fault("a set without an id or a position");
          continue;
        }
        if (auto standing = stage.positionOf(*who->id)) {
          // The old place is freed before the check below, so setting a character again where it
          // already stands is noted in setAgain but not reported as a clash with itself.
          stage.setAgain.push_back({seq, *who->id, *standing, *who->pos});
          stage.at.erase(*standing);
        }
        if (auto held = stage.at.find(*who->pos); held != stage.at.end())
          fault("sets " + std::to_string(*who->id) + " at " + std::to_string(*who->pos) +
                " where " + std::to_string(held->second.id) + " stands");
        stage.at[*who->pos] = Stage::Standing{*who->id, who->type};
      } else if (command.number == commandId("CHARACTER_UNSET")) {
        auto standing = who && who->id ? stage.positionOf(*who->id) : std::nullopt;
        if (!standing) {
          fault("takes off " + std::to_string(speakerOf(command)) + ", who is not on stage");
          continue;
        }
        stage.at.erase(*standing);
      } else if (isLine(command) && speakerOf(command) != 0 && speakerOf(command) != 99 &&
                 !stage.positionOf(speakerOf(command))) {
        fault(std::to_string(speakerOf(command)) + " speaks from off stage");
      }
    }
  }
  return stage;
}

// Follows the same sets and unsets as stageOf but passes over incomplete ones without a fault. A
// line with a character group is recorded with the place its speaker holds at that moment, beside
// the pos and namepos the line itself carries.
std::vector<LinePlacement> linePlacementsOf(const PlayedStory& story) {
  std::vector<LinePlacement> out;
  Stage stage;
  for (std::size_t n = 0; n < story.sequences.size(); ++n) {
    for (const auto& command : story.sequences[n]) {
      const auto& who = command.param.character;
      if (command.number == commandId("CHARACTER_SET") && who && who->id && who->pos) {
        if (auto standing = stage.positionOf(*who->id)) stage.at.erase(*standing);
        stage.at[*who->pos] = Stage::Standing{*who->id, who->type};
      } else if (command.number == commandId("CHARACTER_UNSET") && who && who->id) {
        if (auto standing = stage.positionOf(*who->id)) stage.at.erase(*standing);
      } else if (isLine(command) && who) {
        out.push_back({static_cast<std::int64_t>(n + 1), speakerOf(command),
                       stage.positionOf(speakerOf(command)), who->pos, who->namepos});
      }
    }
  }
  return out;
}

// The rule checked is that a line's afterclose is true unless the next sequence begins with a line
// by the same speaker. Lines without the flag go to unsent and are not judged further.
WindowBreaks windowBreaksOf(const PlayedStory& story) {
  WindowBreaks breaks;
  const auto& sequences = story.sequences;
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    const auto seq = static_cast<std::int64_t>(i + 1);
    for (const auto& command : sequences[i]) {
      if (!isLine(command)) continue;
      const auto& data = command.param.data;
      if (!data || !data->afterclose) {
        breaks.unsent.insert(seq);
        continue;
      }
      // Only the first command of the directly following sequence counts; at the end of the story,
      // or before an empty sequence, there is none and afterclose is expected to be true.
      const HostEvent* next = i + 1 < sequences.size() && !sequences[i + 1].empty()
                                  ? &sequences[i + 1].front()
                                  : nullptr;
      const bool sameSpeakerNext = next && isLine(*next) && speakerOf(command) != 0 &&
                                   speakerOf(*next) == speakerOf(command);
      // Equal values are the break: if speaker 5 talks in sequence 3 and begins 4, a true flag
      // puts 3 in closed; if another speaker begins 4, a false flag puts 3 in open.
      if (*data->afterclose == sameSpeakerNext)
        (sameSpeakerNext ? breaks.closed : breaks.open).insert(seq);
    }
  }
  return breaks;
}

}  // namespace lookbook::testing
