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
    {"1_1", "seq1.0", 26, 1, 26,
     "PLAYSERIF 21, VIEWANIMATION 4, CHARACTER_SET 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 9, 6 12", "6_5-6_16", "6 6 9 0", 109},
    {"1_1b", "", 0, 0, 0, "", "", "", "0 0 0 0", 0},
    {"1_2", "seq1.0", 28, 1, 28,
     "PLAYSERIF 25, CHARACTER_SET 3, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 9, 3 16", "3_19-3_34", "5 6 14 0", 122},
    {"1_2b", "seq1.0", 10, 1, 10,
     "PLAYSERIF 7, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 2, 3 5", "3_35-3_39", "3 2 1 1", 93},
    {"1_3", "seq1.0", 32, 1, 32,
     "PLAYSERIF 24, CHARACTER_SET 4, VIEWANIMATION 2, CHARACTER_UNSET 1, DELAY 1, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 13, 1 9, 99 2", "1_4-1_11", "8 10 6 0", 127},
    {"1_3b", "seq1.0", 19, 1, 19,
     "PLAYSERIF 10, CHARACTER_SET 5, CHARACTER_UNSET 4, VIEWANIMATION 2, DELAY 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 5, 1 3, 99 2", "1_12-1_14, s_as_117914", "3 4 3 0", 127},
    {"1_4", "seq1", 42, 1, 42,
     "PLAYSERIF 29, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "2 11, 99 9, -999 8, - 1", "2_7-2_17", "9 12 8 0", 127},
    {"1_4b", "seq1.0", 12, 1, 12,
     "PLAYSERIF 9, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "2 6, -999 3", "2_18-2_23", "3 4 2 0", 127},
    {"1_5", "seq1.0", 42, 1, 42,
     "PLAYSERIF 23, CHARACTER_SET 11, CHARACTER_UNSET 9, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 8, 11 8, 12 7", "", "6 10 6 1", 127},
    {"1_5b", "seq1.0", 16, 1, 16,
     "PLAYSERIF 11, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "11 5, 12 4, -999 1, - 1", "", "4 4 3 0", 127},
    {"1_6", "seq1.0", 27, 1, 27,
     "PLAYSERIF 19, VIEWSETBG 3, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 13 9, 99 1, - 2", "", "6 7 6 0", 127},
    {"1_6b", "seq1.0", 10, 1, 10,
     "PLAYSERIF 7, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 2, 13 5", "", "2 3 2 0", 127},
    // (end of chapter 1)

    // Chapter 2
    {"2_1", "seq1.0", 28, 1, 28,
     "PLAYSERIF 22, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, DELAY 1",
     "-999 7, 5 5, 3 8, 99 1, - 1", "", "5 15 2 0", 130},
    {"2_1b", "seq1.0", 23, 1, 23,
     "PLAYSERIF 13, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, DELAY 1",
     "-999 2, 5 4, 3 6, - 1", "", "1 10 2 0", 130},
    {"2_2", "seq1.0", 26, 1, 26,
     "PLAYSERIF 20, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, DELAY 1",
     "-999 8, 5 1, 15 11", "", "5 9 6 0", 130},
    {"2_2b", "seq1.0", 19, 1, 19,
     "PLAYSERIF 14, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 5 1, 15 6", "", "6 4 4 0", 130},
    {"2_3", "seq1.0", 23, 1, 23,
     "PLAYSERIF 18, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 5 1, 16 10", "", "7 6 5 0", 130},
    {"2_3b", "seq1.0", 14, 1, 14,
     "PLAYSERIF 9, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 4, 5 1, 16 4", "", "2 4 3 0", 130},
    {"2_4", "seq1.0", 43, 1, 43,
     "PLAYSERIF 32, CHARACTER_SET 6, CHARACTER_UNSET 4, VIEWANIMATION 4, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 12, 17 12, 5 4, 99 3, - 1", "", "11 16 5 0", 130},
    {"2_4b", "seq1.0", 28, 1, 28,
     "PLAYSERIF 15, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 4, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "17 7, -999 6, 5 2", "", "3 9 2 0", 130},
    {"2_5", "seq1.0", 31, 1, 31,
     "PLAYSERIF 26, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWSETBG 2, VIEWANIMATION 2, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 13, 2 11, 5 1, 99 1", "", "9 14 3 0", 130},
    {"2_5b", "seq1.0", 13, 1, 13,
     "PLAYSERIF 10, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "2 5, -999 4, 99 1", "", "3 6 1 0", 130},
    {"2_6", "seq1.0", 30, 1, 30,
     "PLAYSERIF 23, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "1 11, -999 9, 99 2, 5 1", "", "8 11 4 0", 130},
    {"2_6b", "seq1.0", 11, 1, 11,
     "PLAYSERIF 9, CHARACTER_SET 2, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "1 6, -999 3", "", "5 3 1 0", 130},
    // (end of chapter 2)

    // Chapter 3
    // (end of chapter 3)

    // Chapter 4
    // Episodes 6 to 9 and the special episodes. Every text line is at most 44 characters wide and
    // a text holds at most three, so no text is longer than 134 characters.
    {"4_6", "seq1.0", 39, 1, 39,
     "PLAYSERIF 34, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 15, 5 5, 99 4, 31 10", "", "7 20 7 0", 134},
    {"4_6b", "seq1.0", 10, 1, 10,
     "PLAYSERIF 7, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1",
     "31 5, -999 2", "", "0 5 2 0", 134},
    {"4_7", "seq1.0", 67, 1, 67,
     "PLAYSERIF 43, CHARACTER_SET 13, CHARACTER_UNSET 9, VIEWANIMATION 4, VIEWSETBG 2, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 19, 5 11, 32 13", "", "10 25 8 0", 134},
    {"4_7b", "seq1.0", 20, 1, 20,
     "PLAYSERIF 11, CHARACTER_SET 5, CHARACTER_UNSET 4, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "32 5, 5 3, -999 2, 99 1", "", "1 3 7 0", 134},
    {"4_8", "seq1.0", 45, 1, 45,
     "PLAYSERIF 36, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 18, 3 11, 5 6, 99 1", "", "18 9 9 0", 134},
    {"4_8b", "seq1.0", 17, 1, 17,
     "PLAYSERIF 11, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, DELAY 1, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "3 5, -999 5, 5 1", "", "6 4 1 0", 134},
    {"4_9", "seq1.0", 54, 1, 54,
     "PLAYSERIF 41, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 16, 2 18, 5 6, - 1", "", "17 15 9 0", 134},
    {"4_9b", "seq1.0", 9, 1, 9,
     "PLAYSERIF 6, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1",
     "2 4, -999 2", "", "3 2 1 0", 134},
    {"4_1sp", "seq1.0", 49, 1, 49,
     "PLAYSERIF 30, CHARACTER_SET 10, CHARACTER_UNSET 8, VIEWANIMATION 4, VIEWSETBG 2, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 12, 2 10, 1 8", "1_82-1_89, 2_130-2_139", "15 4 11 0", 134},
    {"4_1bsp", "seq1.0", 27, 1, 27,
     "PLAYSERIF 18, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "1 8, 2 6, -999 4", "1_90-1_96, 2_140-2_145", "10 4 4 0", 134},
    {"4_2sp", "seq1.0", 41, 1, 41,
     "PLAYSERIF 25, CHARACTER_SET 8, CHARACTER_UNSET 6, VIEWANIMATION 4, VIEWSETBG 2, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 13, 2 8, 1 4", "1_97-1_99, 2_146-2_153", "12 4 9 0", 134},
    {"4_2bsp", "seq1.0", 9, 1, 9,
     "PLAYSERIF 5, CHARACTER_SET 3, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1",
     "2 3, -999 2", "2_154-2_156", "1 2 2 0", 134},
    {"4_3sp", "seq1.0", 106, 1, 106,
     "PLAYSERIF 62, CHARACTER_SET 22, CHARACTER_UNSET 20, VIEWANIMATION 8, VIEWSETBG 3, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 23, 2 13, 99 10, 1 8, 3 8", "1_100-1_107, 2_157-2_169, 3_56-3_63", "24 20 18 0", 134},
    {"4_3bsp", "seq1.0", 30, 1, 30,
     "PLAYSERIF 13, CHARACTER_SET 10, CHARACTER_UNSET 8, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "3 5, -999 4, 2 3, 1 1", "1_108, 2_170-2_172, 3_64-3_68", "4 8 1 0", 134},
    // (end of chapter 4)

    // Chapter 5
    // (end of chapter 5)

    // Tutorials, event and collaboration episodes
    {"capsule_1", "seq1", 34, 1, 34,
     "PLAYSERIF 20, RVT_COMMAND 9, RVT_LOAD 2, RVT_ATTACH 2, RVT_UNLOAD 2, CHARACTER_SET 2, "
     "CHARACTER_UNSET 1, DELAY 2, VIEWSHOWPOPUP 1, VIEWSETBG 1, VIEWHIDEHEADER 1, SOUND_BGM 1, "
     "VIEWANIMATION 1",
     "4 5, 7 15", "", "7 13 0 0", 53},
    {"pvp_1", "seq1", 20, 1, 20,
     "PLAYSERIF 18, VIEWSETBG 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, VIEWANIMATION 2, "
     "CHARACTER_SET 2",
     "-999 3, 7 15", "", "8 8 2 0", 134},
    {"hp1_1", "seq1", 120, 1, 120,
     "PLAYSERIF 57, CHARACTER_SET 27, CHARACTER_UNSET 26, VIEWANIMATION 6, AVATAR_CHANGECLOTHES 3, "
     "DELAY 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, VIEWSETOVERBG 1",
     "-999 18, 1 9, 2 14, 3 5, 4 4, 47 5, 99 2", "", "16 41 0 0", 41},
    {"tovalesk", "seq1", 89, 1, 89,
     "PLAYSERIF 67, CHARACTER_SET 12, CHARACTER_UNSET 11, VIEWANIMATION 6, VIEWSETBG 2, "
     "AVATAR_CHANGECLOTHES 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, VIEWSETOVERBG 1",
     "-999 32, 50 19, 47 7, 1 8, 99 1", "", "39 28 0 0", 41},
    {"zephane", "seq1", 73, 1, 73,
     "PLAYSERIF 53, CHARACTER_SET 11, CHARACTER_UNSET 9, VIEWANIMATION 2, AVATAR_CHANGECLOTHES 1, "
     "DELAY 1, VIEWSETBG 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, VIEWSETOVERBG 1",
     "-999 18, 3 18, 4 17", "", "18 35 0 0", 53},
    {"quistaff", "seq1", 87, 1, 87,
     "PLAYSERIF 67, CHARACTER_SET 11, CHARACTER_UNSET 9, VIEWANIMATION 2, AVATAR_CHANGECLOTHES 1, "
     "DELAY 1, VIEWSETBG 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, VIEWSETOVERBG 1",
     "-999 18, 1 21, 2 27, 99 1", "", "42 25 0 0", 53},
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
    // Chapter 4: the totals of its eighteen stories in the common form (main episodes 1 to 5 and
    // 10, the special episodes), then those of episodes 6 to 9, story by story added up.
    {"4",
     {"4_1", "4_1b", "4_2", "4_2b", "4_3", "4_3b", "4_4", "4_4b", "4_5", "4_5b", "4_6", "4_6b",
      "4_7", "4_7b", "4_8", "4_8b", "4_9", "4_9b", "4_10", "4_10b", "4_1sp", "4_1bsp", "4_2sp",
      "4_2bsp", "4_3sp", "4_3bsp"},
     590 + 261,
     "PLAYSERIF 390, CHARACTER_SET 106, CHARACTER_UNSET 70, VIEWANIMATION 53, VIEWSETBG 27, "
     "VIEWSETMAINTITLE 18, VIEWSETTITLE 18, SOUND_BGM 18, DELAY 1, "
     "PLAYSERIF 189, CHARACTER_SET 40, CHARACTER_UNSET 23, VIEWANIMATION 18, VIEWSETBG 9, "
     "VIEWSETMAINTITLE 8, VIEWSETTITLE 8, SOUND_BGM 8, DELAY 1",
     "-999 162, 1 50, 2 46, 3 13, 4 31, 5 21, 7 8, 29 15, 30 22, 99 21, - 1, "
     "-999 79, 2 22, 3 16, 5 32, 31 15, 32 18, 99 6, - 1"},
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
  for (const auto& [name, value] : storyCommandTable())
    names[std::get<std::int64_t>(value)] = name;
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
      auto speaker = param.character && param.character->id
                         ? std::to_string(*param.character->id)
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
