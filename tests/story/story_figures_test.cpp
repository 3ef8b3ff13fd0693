// The figures every chapter, tutorial and event story states of itself, one row per story, checked
// by playing each story to its end through the story player: how its sequences are numbered and
// logged, how many commands of each id it sends, who speaks how many lines, the voice clips and
// sound effects of its lines in order of play, and the shape of its line texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "lookbook/story_vocabulary.hpp"
#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

struct StoryFigures {
  std::string_view id;
  std::string_view firstLog;  // the log line of the first sequence ("seq1.0" or "seq1"); "" if none
  int sequences;              // how many sequences play
  std::int64_t first;         // the first and last sequence numbers (0 and 0 for none)
  std::int64_t last;
  // Commands per id, by name: "PLAYSERIF 21, VIEWANIMATION 4". "" for none.
  std::string_view commands;
  // Lines (PLAYSERIF) per speaker: the character id, or "-" for lines without a character
  // group: "-999 9, 6 12, - 1".
  std::string_view speakers;
  // The data.file of every line, grouped by the text before its first "_" and in order of play
  // within each group: single names ("s_as_104459") and rising series ("6_5-6_16"). "" for none.
  std::string_view clips;
  // How many line texts have one, two, three and four text lines: "6 6 9 0".
  std::string_view textLines;
  int longest;  // no line text is longer than this many characters (code points, "\n" counted)
};

// The story rows, grouped by chapter. Each group adds its rows below its own heading.
const std::vector<StoryFigures> kStories = {
    // Chapter 1
    // (end of chapter 1)

    // Chapter 2
    // (end of chapter 2)

    // Chapter 3
    // (end of chapter 3)

    // Chapter 4
    // (end of chapter 4)

    // Chapter 5
    // (end of chapter 5)

    // Tutorials, event and collaboration episodes
    // (end of tutorials, event and collaboration episodes)
};

// The totals a chapter's story set states over all its stories.
struct ChapterTotals {
  std::string_view chapter;           // "1"
  std::vector<std::string_view> ids;  // every story of the chapter
  int sequences;
  std::string_view commands;  // per id, as in StoryFigures
  std::string_view speakers;  // per speaker, as in StoryFigures
};

const std::vector<ChapterTotals> kChapters = {
    // Chapter totals, one row per completed chapter.
};

std::map<std::string, int> parseCounts(std::string_view text) {
  std::map<std::string, int> counts;
  std::istringstream in{std::string(text)};
  std::string item;
  while (std::getline(in, item, ',')) {
    std::istringstream fields(item);
    std::string name;
    int count = 0;
    fields >> name >> count;
    if (!name.empty()) counts[name] += count;
  }
  return counts;
}

// "6_5-6_16, s_as_1" to {"6": [6_5 ... 6_16], "s": [s_as_1]}.
std::map<std::string, std::vector<std::string>> parseClips(std::string_view text) {
  std::map<std::string, std::vector<std::string>> groups;
  std::istringstream in{std::string(text)};
  std::string item;
  while (std::getline(in, item, ',')) {
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item.empty()) continue;
    auto group = item.substr(0, item.find('_'));
    auto dash = item.find('-', 1);
    if (dash == std::string::npos || item.starts_with("s_")) {
      groups[group].push_back(item);
      continue;
    }
    auto from = item.substr(0, dash);
    auto to = item.substr(dash + 1);
    auto prefix = from.substr(0, from.rfind('_') + 1);
    int low = std::stoi(from.substr(prefix.size()));
    int high = std::stoi(to.substr(prefix.size()));
    for (int serial = low; serial <= high; ++serial)
      groups[group].push_back(prefix + std::to_string(serial));
  }
  return groups;
}

std::size_t codePoints(const std::string& text) {
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::map<std::int64_t, std::string> commandNames() {
  std::map<std::int64_t, std::string> names;
  for (const auto& [name, value] : storyCommandTable()) names[std::get<std::int64_t>(value)] = name;
  return names;
}

struct Measured {
  std::map<std::string, int> commands;
  std::map<std::string, int> speakers;
  std::map<std::string, std::vector<std::string>> clips;
  int textLines[4] = {0, 0, 0, 0};
  std::size_t longest = 0;
  int overFour = 0;
};

Measured measure(const PlayedStory& story) {
  static const auto names = commandNames();
  Measured out;
  for (const auto& sequence : story.sequences) {
    for (const HostEvent& command : sequence) {
      out.commands[names.at(command.number)] += 1;
      if (names.at(command.number) != "PLAYSERIF") continue;
      const auto& param = command.param;
      auto speaker = param.character && param.character->id ? std::to_string(*param.character->id)
                                                            : std::string("-");
      out.speakers[speaker] += 1;
      if (param.data && param.data->file) {
        const auto& file = *param.data->file;
        out.clips[file.substr(0, file.find('_'))].push_back(file);
      }
      if (param.data && param.data->text) {
        const auto& text = *param.data->text;
        auto count = std::count(text.begin(), text.end(), '\n') + 1;
        if (count >= 1 && count <= 4) {
          out.textLines[count - 1] += 1;
        } else {
          out.overFour += 1;
        }
        out.longest = std::max(out.longest, codePoints(text));
      }
    }
  }
  return out;
}

std::vector<std::int64_t> openedSequences(const PlayedStory& story) {
  std::vector<std::int64_t> numbers;
  for (const auto& event : story.events)
    if (event.kind == "openSequence") numbers.push_back(event.number);
  return numbers;
}

std::string firstSequenceLog(const PlayedStory& story) {
  for (const auto& line : story.logs)
    if (line.starts_with("seq")) return line;
  return "";
}

TEST(StoryFigures, EveryStoryPlaysWithTheFiguresItStates) {
  for (const auto& row : kStories) {
    SCOPED_TRACE(std::string(row.id));
    const auto& story = testing::playedShipped(std::string(row.id));
    ASSERT_FALSE(story.events.empty());
    EXPECT_EQ(story.events.back().kind, "finishStory");
    auto opened = openedSequences(story);
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(row.sequences));
    if (!opened.empty()) {
      EXPECT_EQ(opened.front(), row.first);
      EXPECT_EQ(opened.back(), row.last);
    }
    EXPECT_EQ(firstSequenceLog(story), row.firstLog);

    auto measured = measure(story);
    EXPECT_EQ(measured.commands, parseCounts(row.commands));
    EXPECT_EQ(measured.speakers, parseCounts(row.speakers));
    EXPECT_EQ(measured.clips, parseClips(row.clips));
    std::istringstream shapes{std::string(row.textLines)};
    for (int lines = 1; lines <= 4; ++lines) {
      int expected = 0;
      shapes >> expected;
      EXPECT_EQ(measured.textLines[lines - 1], expected) << "texts of " << lines << " text line(s)";
    }
    EXPECT_EQ(measured.overFour, 0) << "a line text holds one to four text lines";
    EXPECT_LE(measured.longest, static_cast<std::size_t>(row.longest));
  }
}

TEST(StoryFigures, EveryChapterAddsUpToItsStatedTotals) {
  for (const auto& chapter : kChapters) {
    SCOPED_TRACE("chapter " + std::string(chapter.chapter));
    int sequences = 0;
    std::map<std::string, int> commands;
    std::map<std::string, int> speakers;
    for (auto id : chapter.ids) {
      const auto& story = testing::playedShipped(std::string(id));
      sequences += static_cast<int>(story.sequences.size());
      auto measured = measure(story);
      for (const auto& [name, count] : measured.commands) commands[name] += count;
      for (const auto& [name, count] : measured.speakers) speakers[name] += count;
    }
    EXPECT_EQ(sequences, chapter.sequences);
    EXPECT_EQ(commands, parseCounts(chapter.commands));
    EXPECT_EQ(speakers, parseCounts(chapter.speakers));
  }
}

TEST(StoryFigures, TheRowsParseAsTheyRead) {
  EXPECT_EQ(parseCounts("PLAYSERIF 21, VIEWANIMATION 4"),
            (std::map<std::string, int>{{"PLAYSERIF", 21}, {"VIEWANIMATION", 4}}));
  EXPECT_EQ(parseCounts("-999 9, - 2"), (std::map<std::string, int>{{"-999", 9}, {"-", 2}}));
  EXPECT_EQ(parseClips("6_5-6_7, s_as_104459, 2_9"),
            (std::map<std::string, std::vector<std::string>>{
                {"6", {"6_5", "6_6", "6_7"}}, {"s", {"s_as_104459"}}, {"2", {"2_9"}}}));
}

}  // namespace
}  // namespace lookbook
