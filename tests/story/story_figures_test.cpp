// The figures every chapter, tutorial and event story states of itself, one row per story, checked
// by playing each story to its end through the story player: how its sequences are numbered and
// logged, how many commands of each id it sends, who speaks how many lines, the voice clips and
// sound effects of its lines in order of play, and the shape of its line texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/recording_host.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

// Expected figures of one story, written as text that parseCounts and parseClips turn into the
// maps that measure produces. The figures check each other: 1_1 has 21 lines, which are 9 + 12 by
// speaker and 6 + 6 + 9 by shape, and its clips 6_5 to 6_16 are the 12 lines of speaker 6. Entries
// may stand in any order, but a count of 0 must be left out, because it would create a key that
// the measured map lacks.
struct StoryFigures {
  // The story's file name without its "serifdata_" prefix and extension. Its beginning also
  // assigns the row to a chapter in the main title test, where "1_" selects 1_1 as well as 1_10b.
  std::string_view id;
  std::string_view firstLog;  // the log line of the first sequence ("seq1.0" or "seq1"); "" if none
  // Compared with the number of openSequence events. A story may have none, as 1_1b does; it is
  // then still expected to reach its finish.
  int sequences;              // how many sequences play
  // Compared with the numbers of the first and last openSequence events. For a story without
  // sequences these two fields are not read.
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
  // An upper limit rather than an exact figure, so several rows can share one value. A shorter
  // longest text passes; one character more fails.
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
    {"1_7", "seq1.0", 22, 1, 22,
     "PLAYSERIF 18, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 14 10, - 1", "s_as_104459", "5 8 5 0", 127},
    {"1_7b", "seq1.0", 13, 1, 13,
     "PLAYSERIF 10, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 3, 14 7", "", "3 4 3 0", 127},
    {"1_8", "seq1.0", 29, 1, 29,
     "PLAYSERIF 25, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 11, 8 14", "", "6 10 8 1", 127},
    {"1_8b", "seq1.0", 11, 1, 11,
     "PLAYSERIF 8, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 1, 8 6, - 1", "", "3 3 2 0", 127},
    {"1_9", "seq1.0", 61, 1, 61,
     "PLAYSERIF 37, CHARACTER_SET 23, CHARACTER_UNSET 21, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 6, 4 10, 2 6, 1 4, 8 5, 14 4, - 2", "4_23-4_32, 2_24-2_29, 1_15-1_18, s_as_104459",
     "11 17 9 0", 127},
    {"1_9b", "seq1.0", 21, 1, 21,
     "PLAYSERIF 10, CHARACTER_SET 6, CHARACTER_UNSET 4, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 3, 2 3, 4 2, 1 2", "2_30-2_32, 4_33-4_34, 1_19-1_20", "5 2 3 0", 127},
    {"1_10", "seq1.0", 23, 1, 23,
     "PLAYSERIF 18, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 2, 4 2, 7 14", "4_35-4_36, 7_1-7_4, 7_7-7_16", "3 7 8 0", 122},
    {"1_10b", "seq1.0", 8, 1, 8,
     "PLAYSERIF 5, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 1, 7 4", "7_17-7_20", "3 1 1 0", 115},
    {"1_1sp", "seq1.0", 54, 1, 54,
     "PLAYSERIF 34, CHARACTER_SET 10, CHARACTER_UNSET 8, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 8, 1 10, 2 16", "1_21-1_28, 2_33-2_47", "14 9 11 0", 124},
    {"1_1bsp", "seq1.0", 7, 1, 7,
     "PLAYSERIF 4, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "1 2, 2 2", "1_29, 2_48-2_49", "2 1 1 0", 120},
    {"1_2sp", "seq1.0", 30, 1, 30,
     "PLAYSERIF 21, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 3, 1 8, 2 10", "1_30-1_37, 2_50-2_55, 2_57-2_60", "7 6 7 1", 122},
    {"1_2bsp", "seq1.0", 15, 1, 15,
     "PLAYSERIF 6, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 1, 1 2, 2 2, 4 1", "1_38-1_39, 2_61-2_62, 4_37", "4 2 0 0", 61},
    {"1_3sp", "seq1.0", 46, 1, 46,
     "PLAYSERIF 27, CHARACTER_SET 11, CHARACTER_UNSET 9, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 6, 1 8, 2 6, 4 7", "4_38-4_44, 1_40-1_46, 2_63-2_68", "10 10 7 0", 127},
    {"1_3bsp", "seq1.0", 33, 1, 33,
     "PLAYSERIF 18, CHARACTER_SET 8, CHARACTER_UNSET 6, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 9, 2 4, 4 3, 1 2", "2_69-2_72, 4_45-4_47, 1_47", "5 9 4 0", 127},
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
    {"2_7", "seq1.0", 24, 1, 24,
     "PLAYSERIF 20, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "18 11, -999 8, 99 1", "", "8 6 6 0", 130},
    {"2_7b", "seq1.0", 14, 1, 14,
     "PLAYSERIF 11, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "18 7, -999 4", "", "5 3 3 0", 130},
    {"2_8", "seq1.0", 37, 1, 37,
     "PLAYSERIF 28, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "19 13, -999 11, 5 4", "", "13 8 7 0", 130},
    {"2_8b", "seq1.0", 13, 1, 13,
     "PLAYSERIF 8, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 4, 19 3, 5 1", "", "4 2 2 0", 130},
    {"2_9", "seq1.0", 31, 1, 31,
     "PLAYSERIF 20, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, DELAY 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "20 11, -999 8, 5 1", "", "8 6 6 0", 130},
    {"2_9b", "seq1.0", 20, 1, 20,
     "PLAYSERIF 13, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "20 7, -999 5, 5 1", "", "6 3 3 0", 130},
    {"2_10", "seq1.0", 26, 1, 26,
     "PLAYSERIF 22, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, VIEWSETMAINTITLE 1, "
     "VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 15, 1 7", "", "13 6 3 0", 130},
    {"2_10b", "seq1.0", 15, 1, 15,
     "PLAYSERIF 7, CHARACTER_SET 2, CHARACTER_UNSET 1, VIEWANIMATION 4, VIEWSETBG 2, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 6, 1 1", "", "4 1 2 0", 130},
    {"2_1sp", "seq1.0", 94, 1, 94,
     "PLAYSERIF 52, CHARACTER_SET 28, CHARACTER_UNSET 26, VIEWANIMATION 6, VIEWSETBG 2, "
     "SOUND_BGM 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 14, 1 5, 2 13, 3 6, 4 13, 99 1", "1_48-1_51, 2_73-2_85, 3_40-3_45, 4_48-4_59",
     "30 17 4 0", 130},
    {"2_1bsp", "seq1.0", 13, 1, 13,
     "PLAYSERIF 6, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 2, 1 2, 3 1, 4 1", "1_52-1_53, 3_46, 4_60", "4 2 0 0", 130},
    {"2_2sp", "seq1.0", 34, 1, 34,
     "PLAYSERIF 21, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 2 8, 3 2, 1 1, 4 3", "1_54, 2_86-2_93, 3_47-3_48, 4_61-4_62", "5 8 8 0", 130},
    {"2_2bsp", "seq1.0", 11, 1, 11,
     "PLAYSERIF 6, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 1, 2 2, 1 3", "1_55-1_56, 2_94-2_95", "2 3 1 0", 130},
    {"2_3sp", "seq1.0", 53, 1, 53,
     "PLAYSERIF 32, CHARACTER_SET 12, CHARACTER_UNSET 10, VIEWANIMATION 4, VIEWSETBG 2, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 11, 1 8, 3 6, 4 5, 2 2", "1_57-1_63, 2_96-2_97, 3_49-3_54, 4_63-4_67", "18 11 3 0", 130},
    {"2_3bsp", "seq1.0", 29, 1, 29,
     "PLAYSERIF 15, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 4, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 7, 4 3, 2 2, 1 1, 3 1, 99 1", "1_64, 2_98-2_99, 3_55, 4_68-4_70", "8 6 1 0", 130},
    // (end of chapter 2)

    // Chapter 3
    {"3_1", "seq1.0", 40, 1, 40,
     "PLAYSERIF 31, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 4, VIEWSETBG 2, "
     "SOUND_BGM 3, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 15, 2 9, 5 5, 99 2", "", "13 12 5 0", 47},
    {"3_1b", "seq1.0", 16, 1, 16,
     "PLAYSERIF 11, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "2 4, -999 4, 5 2, - 1", "", "5 4 2 0", 47},
    {"3_2", "seq1.0", 31, 1, 31,
     "PLAYSERIF 26, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "4 14, -999 11, 5 1", "", "11 11 4 0", 47},
    {"3_2b", "seq1.0", 14, 1, 14,
     "PLAYSERIF 11, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "4 8, -999 3", "", "5 4 2 0", 47},
    {"3_3", "seq1.0", 42, 1, 42,
     "PLAYSERIF 29, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "21 14, -999 10, 5 4, 99 1", "", "12 13 4 0", 47},
    {"3_3b", "seq1.0", 15, 1, 15,
     "PLAYSERIF 10, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "21 5, -999 3, 5 1, 99 1", "s_as_53069", "4 4 2 0", 47},
    {"3_4", "seq1.0", 45, 1, 45,
     "PLAYSERIF 36, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 20, 1 12, 5 4", "", "15 16 5 0", 47},
    {"3_4b", "seq1.0", 15, 1, 15,
     "PLAYSERIF 8, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 4, 1 3, 5 1", "", "3 4 1 0", 47},
    {"3_5", "seq1.0", 56, 1, 56,
     "PLAYSERIF 37, CHARACTER_SET 12, CHARACTER_UNSET 10, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 22, 22 8, 5 4, 23 2, 24 1", "", "16 15 6 0", 47},
    {"3_5b", "seq1.0", 13, 1, 13,
     "PLAYSERIF 8, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "22 4, -999 3, 23 1", "", "3 4 1 0", 47},
    {"3_6", "seq1.0", 41, 1, 41,
     "PLAYSERIF 34, CHARACTER_SET 5, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 17, 25 16, 5 1", "", "16 13 5 0", 47},
    {"3_7", "seq1.0", 42, 1, 42,
     "PLAYSERIF 33, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 18, 26 9, 5 4, 99 2", "", "14 13 6 0", 47},
    {"3_7b", "seq1.0", 18, 1, 18,
     "PLAYSERIF 13, VIEWANIMATION 4, CHARACTER_SET 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "26 7, -999 6", "", "7 4 2 0", 47},
    {"3_8", "seq1.0", 27, 1, 27,
     "PLAYSERIF 22, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "27 13, -999 6, 5 3", "", "8 9 5 0", 47},
    {"3_8b", "seq1.0", 11, 1, 11,
     "PLAYSERIF 8, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "27 6, -999 1, - 1", "", "4 2 2 0", 47},
    {"3_9", "seq1.0", 62, 1, 62,
     "PLAYSERIF 45, CHARACTER_SET 9, CHARACTER_UNSET 7, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 20, 28 14, 99 7, 5 4", "", "19 19 7 0", 47},
    {"3_9b", "seq1.0", 9, 1, 9,
     "PLAYSERIF 6, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "28 3, -999 3", "", "2 3 1 0", 47},
    {"3_10", "seq1.0", 29, 1, 29,
     "PLAYSERIF 21, CHARACTER_SET 4, VIEWANIMATION 4, CHARACTER_UNSET 2, VIEWSETBG 2, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 11, 3 7, 6 3", "", "9 10 2 0", 47},
    {"3_10b", "seq1.0", 19, 1, 19,
     "PLAYSERIF 13, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "3 7, -999 5, 6 1", "", "7 2 4 0", 47},
    {"3_1sp", "seq1.0", 61, 1, 61,
     "PLAYSERIF 37, CHARACTER_SET 14, CHARACTER_UNSET 12, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "4 15, -999 13, 2 6, 1 3", "1_65-1_67, 2_100-2_105, 4_71-4_84", "19 13 5 0", 47},
    {"3_1bsp", "seq1.0", 11, 1, 11,
     "PLAYSERIF 6, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 4, 4 1, 2 1", "2_106, 4_85", "2 2 2 0", 47},
    {"3_2sp", "seq1.0", 42, 1, 42,
     "PLAYSERIF 29, CHARACTER_SET 8, CHARACTER_UNSET 6, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "1 10, -999 8, 2 6, 4 5", "1_68-1_76, 2_107-2_112, 4_86-4_90", "14 11 4 0", 47},
    {"3_2bsp", "seq1.0", 13, 1, 13,
     "PLAYSERIF 8, CHARACTER_SET 3, VIEWANIMATION 2, CHARACTER_UNSET 1, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 3, 2 2, 4 2, 99 1", "2_113-2_114, 4_91-4_92", "4 3 1 0", 47},
    {"3_3sp", "seq1.0", 40, 1, 40,
     "PLAYSERIF 25, CHARACTER_SET 9, CHARACTER_UNSET 7, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "2 9, -999 7, 4 7, 1 2", "1_77-1_78, 2_115-2_123, 4_93-4_99", "7 17 1 0", 47},
    {"3_3bsp", "seq1.0", 26, 1, 26,
     "PLAYSERIF 13, CHARACTER_SET 6, CHARACTER_UNSET 4, VIEWANIMATION 4, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "2 6, 1 3, -999 2, 4 1, 99 1", "1_79-1_81, 2_124-2_129, 4_100", "4 8 1 0", 47},
    // (end of chapter 3)

    // Chapter 4
    // Chapter 4's texts hold at most three text lines of at most 44 characters each; a whole
    // text is thus at most 134 characters (the width itself is checked in chapter4_stories_test).
    {"4_1", "seq1.0", 43, 1, 43,
     "PLAYSERIF 29, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "-999 14, 7 6, 4 5, 2 2, 1 1, 99 1", "", "7 13 9 0", 134},
    {"4_1b", "seq1.0", 7, 1, 7,
     "PLAYSERIF 4, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "7 2, -999 2", "", "1 1 2 0", 134},
    {"4_2", "seq1.0", 41, 1, 41,
     "PLAYSERIF 32, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 14, 29 10, 5 6, 99 2", "", "9 15 8 0", 134},
    {"4_2b", "seq1.0", 14, 1, 14,
     "PLAYSERIF 11, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "29 5, -999 4, 99 2", "", "4 5 2 0", 134},
    {"4_3", "seq1.0", 48, 1, 48,
     "PLAYSERIF 35, CHARACTER_SET 7, CHARACTER_UNSET 5, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "1 14, -999 12, 5 8, 99 1", "", "11 15 9 0", 134},
    {"4_3b", "seq1.0", 25, 1, 25,
     "PLAYSERIF 16, CHARACTER_SET 5, CHARACTER_UNSET 3, VIEWANIMATION 1, VIEWSETBG 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1",
     "1 6, -999 6, 5 2, 99 2", "", "9 5 2 0", 134},
    {"4_4", "seq1.0", 37, 1, 37,
     "PLAYSERIF 29, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 2, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, DELAY 1",
     "-999 15, 4 9, 5 2, 99 2, - 1", "s_as_53153", "7 16 6 0", 134},
    {"4_4b", "seq1.0", 20, 1, 20,
     "PLAYSERIF 9, CHARACTER_SET 4, CHARACTER_UNSET 2, VIEWANIMATION 6, VIEWSETBG 3, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 5, 4 3, 5 1", "", "1 4 4 0", 134},
    {"4_5", "seq1.0", 41, 1, 41,
     "PLAYSERIF 36, CHARACTER_SET 3, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "30 19, -999 14, 5 2, 99 1", "", "11 22 3 0", 134},
    {"4_5b", "seq1.0", 6, 1, 6,
     "PLAYSERIF 3, CHARACTER_SET 2, VIEWANIMATION 2, VIEWSETBG 1, SOUND_BGM 1, "
     "VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "30 3", "", "0 1 2 0", 134},
    {"4_10", "seq1.0", 34, 1, 34,
     "PLAYSERIF 25, CHARACTER_SET 6, CHARACTER_UNSET 4, VIEWANIMATION 6, VIEWSETBG 3, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 12, 4 12, 2 1", "", "6 15 4 0", 134},
    {"4_10b", "seq1.0", 12, 1, 12,
     "PLAYSERIF 8, CHARACTER_SET 2, CHARACTER_UNSET 1, VIEWANIMATION 2, VIEWSETBG 1, "
     "SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1",
     "-999 6, 4 2", "", "2 5 1 0", 134},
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
    {"5_1", "seq1.0", 38, 1, 38,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, "
     "CHARACTER_SET 6, CHARACTER_UNSET 4, DELAY 1, PLAYSERIF 26",
     "-999 10, 4 8, 5 5, 99 3", "", "9 17 0 0", 89},
    {"5_1b", "seq1.0", 14, 1, 14,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, "
     "CHARACTER_SET 2, CHARACTER_UNSET 1, DELAY 1, PLAYSERIF 9",
     "-999 4, 4 4, 99 1", "", "4 4 1 0", 134},
    {"5_2", "seq1.0", 42, 1, 42,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "8, CHARACTER_UNSET 6, PLAYSERIF 27",
     "-999 13, 5 4, 33 9, 99 1", "", "15 12 0 0", 89},
    {"5_2b", "seq1.0", 12, 1, 12,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "3, CHARACTER_UNSET 1, PLAYSERIF 7",
     "-999 2, 5 1, 33 4", "", "4 3 0 0", 89},
    {"5_3", "seq1.0", 41, 1, 41,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "7, CHARACTER_UNSET 5, PLAYSERIF 30",
     "-999 11, 2 12, 5 7", "", "12 18 0 0", 89},
    {"5_3b", "seq1.0", 10, 1, 10,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "2, PLAYSERIF 7",
     "-999 3, 2 4", "", "3 4 0 0", 89},
    {"5_4", "seq1.0", 44, 1, 44,
     "VIEWSETBG 1, VIEWANIMATION 4, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "5, CHARACTER_UNSET 3, PLAYSERIF 35",
     "-999 18, 5 4, 3 10, 99 2, - 1", "", "12 23 0 0", 89},
    {"5_4b", "seq1.0", 9, 1, 9,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "2, CHARACTER_UNSET 1, PLAYSERIF 5",
     "-999 2, 3 3", "", "1 4 0 0", 89},
    {"5_5", "seq1.0", 43, 1, 43,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "11, CHARACTER_UNSET 9, PLAYSERIF 24",
     "-999 9, 5 1, 34 9, 35 5", "", "8 16 0 0", 89},
    {"5_5b", "seq1.0", 7, 1, 7,
     "VIEWSETBG 1, SOUND_BGM 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "2, PLAYSERIF 4",
     "34 3, 35 1", "", "1 3 0 0", 89},
    {"5_6b", "seq1.0", 11, 1, 11,
     "VIEWSETBG 1, SOUND_BGM 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "2, PLAYSERIF 8",
     "-999 3, 1 5", "", "2 6 0 0", 89},
    {"5_7", "seq1.0", 28, 1, 28,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "5, CHARACTER_UNSET 3, PLAYSERIF 19",
     "-999 8, 5 2, 36 9", "", "7 12 0 0", 89},
    {"5_7b", "seq1.0", 7, 1, 7,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "2, PLAYSERIF 4",
     "-999 1, 36 3", "", "0 4 0 0", 89},
    {"5_8", "seq1.0", 30, 1, 30,
     "VIEWSETBG 2, VIEWANIMATION 4, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "4, CHARACTER_UNSET 2, PLAYSERIF 23",
     "-999 9, 5 4, 8 9, 99 1", "", "2 21 0 0", 89},
    {"5_8b", "seq1.0", 21, 1, 21,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "5, CHARACTER_UNSET 3, SOUND_SE 1, PLAYSERIF 12",
     "-999 2, 5 4, 8 5, - 1", "", "3 9 0 0", 89},
    {"5_9", "seq1.0", 27, 1, 27,
     "VIEWSETBG 1, SOUND_BGM 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "3, CHARACTER_UNSET 1, PLAYSERIF 22",
     "-999 13, 5 4, 37 4, 99 1", "", "5 17 0 0", 89},
    {"5_9b", "seq1.0", 16, 1, 16,
     "VIEWSETBG 1, SOUND_BGM 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "3, PLAYSERIF 12",
     "-999 3, 37 8, 99 1", "", "2 10 0 0", 89},
    {"5_10", "seq1.0", 30, 1, 30,
     "VIEWSETBG 1, SOUND_BGM 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "6, CHARACTER_UNSET 4, PLAYSERIF 19",
     "-999 9, 1 3, 2 7", "", "3 16 0 0", 89},
    {"5_10b", "seq1.0", 26, 1, 26,
     "VIEWSETBG 2, SOUND_BGM 2, VIEWANIMATION 4, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "4, CHARACTER_UNSET 3, PLAYSERIF 18",
     "-999 12, 1 2, 2 3, - 1", "", "4 14 0 0", 89},
    {"5_1sp", "seq1.0", 47, 1, 47,
     "VIEWSETBG 1, VIEWANIMATION 2, SOUND_BGM 1, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, CHARACTER_SET "
     "10, CHARACTER_UNSET 8, DELAY 2, PLAYSERIF 28",
     "-999 15, 1 8, 2 4, 99 1", "1_109-1_113, 2_173-2_175", "12 11 5 0", 134},
    {"5_1bsp", "seq1.0", 21, 1, 21,
     "VIEWSETBG 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, CHARACTER_SET "
     "4, CHARACTER_UNSET 2, PLAYSERIF 14",
     "-999 7, 1 6, 2 1", "1_114-1_119, 2_176", "6 8 0 0", 89},
    {"5_2bsp", "seq1.0", 8, 1, 8,
     "VIEWSETBG 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, CHARACTER_SET "
     "2, PLAYSERIF 5",
     "-999 3, 2 2", "2_189-2_190", "1 4 0 0", 89},
    {"5_3sp", "seq1.0", 26, 1, 26,
     "VIEWSETBG 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, CHARACTER_SET "
     "4, CHARACTER_UNSET 2, PLAYSERIF 19",
     "-999 9, 1 7, 2 3", "1_124-1_129, 2_191-2_193", "6 7 6 0", 134},
    {"5_3bsp", "seq1.0", 20, 1, 20,
     "VIEWSETBG 1, VIEWANIMATION 2, VIEWSETMAINTITLE 1, VIEWSETTITLE 1, SOUND_BGM 1, CHARACTER_SET "
     "4, CHARACTER_UNSET 2, PLAYSERIF 13",
     "-999 7, 1 3, 2 3", "1_130-1_132, 2_194-2_196", "4 6 3 0", 134},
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
  // Used for the trace text of a failure; the stories that are added up come from the list below.
  std::string_view chapter;           // "1"
  // The sum runs over exactly this list, so an id left out or written twice changes all the
  // totals. Stories without sequences belong here too; they add nothing, which is why chapter 1
  // lists 26 stories but counts 25 main titles.
  std::vector<std::string_view> ids;  // every story of the chapter
  // Compared with the summed number of played sequences, not with the highest sequence number.
  int sequences;
  // A name may occur more than once, in which case its counts are added. Chapter 4 relies on this:
  // PLAYSERIF 390 and PLAYSERIF 189 together expect 579 lines.
  std::string_view commands;  // per id, as in StoryFigures
  // Repeated speakers are added in the same way; in chapter 4 speaker 2 stands with 46 and with
  // 22, so 68 lines are expected.
  std::string_view speakers;  // per speaker, as in StoryFigures
};

// The order of the rows has no effect, since each one is summed on its own. When a story in a
// listed chapter changes, its row in kStories and its chapter's row here have to change together,
// and so may the package totals below.
const std::vector<ChapterTotals> kChapters = {
    // Chapter totals, one row per completed chapter.
    {"2",
     {"2_1",  "2_1b",  "2_2",   "2_2b",   "2_3",   "2_3b",   "2_4",   "2_4b",  "2_5",
      "2_5b", "2_6",   "2_6b",  "2_7",    "2_7b",  "2_8",    "2_8b",  "2_9",   "2_9b",
      "2_10", "2_10b", "2_1sp", "2_1bsp", "2_2sp", "2_2bsp", "2_3sp", "2_3bsp"},
     703,
     "PLAYSERIF 472, CHARACTER_SET 130, CHARACTER_UNSET 80, VIEWANIMATION 66, VIEWSETBG 30, "
     "SOUND_BGM 27, VIEWSETMAINTITLE 26, VIEWSETTITLE 26, DELAY 5",
     "-999 185, 1 45, 2 43, 3 30, 4 25, 5 28, 15 17, 16 14, 17 19, 18 18, 19 16, 20 18, 99 11, "
     "- 3"},
    {"1",
     {"1_1",  "1_1b",  "1_2",   "1_2b",   "1_3",   "1_3b",   "1_4",   "1_4b",  "1_5",
      "1_5b", "1_6",   "1_6b",  "1_7",    "1_7b",  "1_8",    "1_8b",  "1_9",   "1_9b",
      "1_10", "1_10b", "1_1sp", "1_1bsp", "1_2sp", "1_2bsp", "1_3sp", "1_3bsp"},
     637,
     "PLAYSERIF 426, CHARACTER_SET 127, CHARACTER_UNSET 76, VIEWANIMATION 52, VIEWSETBG 27, "
     "VIEWSETMAINTITLE 25, VIEWSETTITLE 25, SOUND_BGM 25, DELAY 3",
     "-999 128, 1 50, 2 66, 3 21, 4 25, 6 12, 7 18, 8 25, 11 13, 12 11, 13 14, 14 21, 99 14, - 8"},
    {"3",
     {"3_1",   "3_1b",  "3_2",    "3_2b",  "3_3",    "3_3b",  "3_4",   "3_4b", "3_5",
      "3_5b",  "3_6",   "3_7",    "3_7b",  "3_8",    "3_8b",  "3_9",   "3_9b", "3_10",
      "3_10b", "3_1sp", "3_1bsp", "3_2sp", "3_2bsp", "3_3sp", "3_3bsp"},
     738,
     "PLAYSERIF 520, CHARACTER_SET 124, CHARACTER_UNSET 72, VIEWANIMATION 58, VIEWSETBG 27, "
     "SOUND_BGM 27, VIEWSETMAINTITLE 25, VIEWSETTITLE 25",
     "-999 219, 1 33, 2 43, 3 14, 4 53, 5 34, 6 4, 21 19, 22 12, 23 3, 24 1, 25 16, 26 16, "
     "27 19, 28 17, 99 15, - 2"},
    // Chapter 4: the totals of its eighteen stories in the common form (main episodes 1 to 5 and
    // 10, the special episodes), then those of episodes 6 to 9, story by story added up.
    {"4",
     {"4_1",  "4_1b",  "4_2",   "4_2b",   "4_3",   "4_3b",   "4_4",   "4_4b",  "4_5",
      "4_5b", "4_6",   "4_6b",  "4_7",    "4_7b",  "4_8",    "4_8b",  "4_9",   "4_9b",
      "4_10", "4_10b", "4_1sp", "4_1bsp", "4_2sp", "4_2bsp", "4_3sp", "4_3bsp"},
     590 + 261,
     "PLAYSERIF 390, CHARACTER_SET 106, CHARACTER_UNSET 70, VIEWANIMATION 53, VIEWSETBG 27, "
     "VIEWSETMAINTITLE 18, VIEWSETTITLE 18, SOUND_BGM 18, DELAY 1, "
     "PLAYSERIF 189, CHARACTER_SET 40, CHARACTER_UNSET 23, VIEWANIMATION 18, VIEWSETBG 9, "
     "VIEWSETMAINTITLE 8, VIEWSETTITLE 8, SOUND_BGM 8, DELAY 1",
     "-999 162, 1 50, 2 46, 3 13, 4 31, 5 21, 7 8, 29 15, 30 22, 99 21, - 1, "
     "-999 79, 2 22, 3 16, 5 32, 31 15, 32 18, 99 6, - 1"},
};

// The totals the whole story package states over every story it ships (the opening and the
// prologue included): how many stories and commands it holds, how many lines carry each key a
// line's contract reads, and how many line breaks ("\n") its line texts hold. The line counts
// per speaker of the story rows above and of the opening's own tests fix two of these keys:
// `character.id` (they add up to 3,031, one more than the package's own total of 3,030 states)
// and `character.name` (the plate rules of the stories' own figures give 1,887 plates against
// the package's 1,894). The row holds what the stories' figures fix there.
struct PackageTotals {
  // The number of script files found in the folder, including those that have no row in kStories.
  int stories;
  // Commands of every id, so the lines below are a part of this number.
  int commands;
  int lines;                  // PLAYSERIF commands
  // Read by parseCounts, with the dotted key as the name. A key that no line uses must not be
  // listed with 0, because the counted map has no entry for it and the two would differ.
  std::string_view lineKeys;  // uses of each key on lines: "data.text 3053, character.id 3031"
  // A text of three text lines adds 2 here and a text of one line adds 0.
  int breaks;                 // "\n" in the texts of the lines
};

// The figures allow for lines that lack a key: 3057 lines against 3053 uses of data.text leave 4
// lines without a text, and 3031 uses of character.id leave 26 lines without a speaker id. A
// change to any shipped story can move several of these numbers at once.
const PackageTotals kPackage = {
    156, 5444, 3057,
    "data.text 3053, data.afterclose 2982, data.file 577, character.id 3031, character.type 733, "
    "character.pos 2910, character.name 1887, character.namepos 2925, character.emotion 2408, "
    "character.balloon 726, subparameter.id1 6, subparameter.text1 4",
    2425};

// The main title every story of a chapter shows: the text, and the length in characters and
// the words where the chapter states them (0 where it leaves the form free; those chapters
// follow the house form "Chapter N - Land").
struct MainTitle {
  // The underscore is added when the stories are selected and is not part of this value.
  std::string_view chapter;  // story ids begin with it and "_"
  // Compared in full with the text that the stories send, so blanks, dashes and capitals count.
  std::string_view text;
  // Counted in code points by codePoints; "The Velvet Glade" has 3 + 1 + 6 + 1 + 5 = 16.
  int length;
  // Words are whatever whitespace separates, so in a title of the form "Chapter N - Land" the dash
  // would count as one.
  int words;
};

// Length and words check the expected text itself, which guards against a slip in this table; the
// stories are then compared with the text. "Chapter 2 - Sequin Bay" gives 12 characters up to the
// land's name and 10 for the name, 22 in all.
const std::vector<MainTitle> kMainTitles = {
    {"1", "Chapter 1 - Lacewood", 0, 0},   {"2", "Chapter 2 - Sequin Bay", 22, 0},
    {"3", "The Velvet Glade", 16, 3},      {"4", "The Pearly Lagoon", 17, 3},
    {"5", "Chapter 5 - Glimmerton", 0, 0},
};

// Reads "name count" pairs separated by commas into a map, so the order of the pairs is lost and
// two strings with the same pairs in a different order are equal. An empty text gives an empty
// map, which is what a story without commands measures. Names end at whitespace, so they cannot
// contain blanks or commas; "-999" and "-" are both ordinary names.
std::map<std::string, int> parseCounts(std::string_view text) {
  std::map<std::string, int> counts;
  std::istringstream in{std::string(text)};
  std::string item;
  while (std::getline(in, item, ',')) {
    // Extraction from a stream skips leading whitespace, so the blank after each comma needs no
    // trimming here.
    std::istringstream fields(item);
    std::string name;
    // Stays 0 if an item has no number. Such an item still makes an entry, and an entry of 0
    // cannot match a measured count, so the slip shows up as a failure.
    int count = 0;
    fields >> name >> count;
    // Adding instead of assigning lets a row hold partial sums: "DELAY 1, DELAY 1" gives 2. An
    // item made of blanks alone leaves the name empty and is passed over.
    if (!name.empty()) counts[name] += count;
  }
  return counts;
}

// "6_5-6_16, s_as_1" to {"6": [6_5 ... 6_16], "s": [s_as_1]}.
std::map<std::string, std::vector<std::string>> parseClips(std::string_view text) {
  // Within a group the names keep the order in which they are written, and that order is compared
  // with the order of play. The order between groups is lost, so a row may list its speakers'
  // clips in any order even where the speakers alternate in the story.
  std::map<std::string, std::vector<std::string>> groups;
  std::istringstream in{std::string(text)};
  std::string item;
  while (std::getline(in, item, ',')) {
    // Both ends are trimmed because the items follow a comma and a blank. For an item of blanks
    // alone the first call finds no position and erases everything; the second then gets npos + 1,
    // which wraps to 0, and erases nothing more from the empty string.
    item.erase(0, item.find_first_not_of(' '));
    item.erase(item.find_last_not_of(' ') + 1);
    if (item.empty()) continue;
    // The same rule as in measure: the text before the first underscore. It gives "6" for
    // "6_5-6_16" and "s" for "s_as_104459", so both sides use equal keys.
    auto group = item.substr(0, item.find('_'));
    // The search starts at 1 so that a dash in the first place would not be taken for the sign of
    // a series.
    auto dash = item.find('-', 1);
    // Single names go in as they are. Names that begin with "s_" are taken whole even if they
    // contain a dash, so a series cannot be written for them.
    if (dash == std::string::npos || item.starts_with("s_")) {
      groups[group].push_back(item);
      continue;
    }
    // Takes a series apart at its dash: "6_5-6_16" gives "6_5" and "6_16".
    auto from = item.substr(0, dash);
    auto to = item.substr(dash + 1);
    // Everything up to and including the last underscore of the first name, here "6_". The second
    // name is cut at the same length, so both ends of a series have to be written with the same
    // prefix.
    auto prefix = from.substr(0, from.rfind('_') + 1);
    // The rest of each name must begin with a number, since std::stoi throws otherwise. In the
    // example the values are 5 and 16.
    int low = std::stoi(from.substr(prefix.size()));
    int high = std::stoi(to.substr(prefix.size()));
    // Both ends are included, so 5 to 16 gives 12 names. They are built without leading zeros. A
    // second series with the same prefix continues the group: "2_50-2_55, 2_57-2_60" gives 6 + 4 =
    // 10 names and leaves 2_56 out. A series whose end lies below its start adds nothing.
    for (int serial = low; serial <= high; ++serial)
      groups[group].push_back(prefix + std::to_string(serial));
  }
  return groups;
}

// Counts characters of UTF-8 text by leaving out continuation bytes, whose two top bits are 10. A
// letter of two bytes such as C3 A9 counts once: C3 masked with C0 gives C0 and is counted, while
// A9 gives 80 and is not. Newlines count as characters, in keeping with the limit in the rows.
std::size_t codePoints(const std::string& text) {
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// What measure found in one played story, in the forms that parseCounts and parseClips return, so
// the two sides can be compared with a plain map equality. An id, speaker or clip group that did
// not occur has no entry.
struct Measured {
  std::map<std::string, int> commands;
  // Keyed by the character id in decimal, with "-" for lines that have no character group or no id
  // in it.
  std::map<std::string, int> speakers;
  // Clip names in order of play under the text before their first underscore. Lines without a file
  // leave no trace here, so the lists can be shorter than the number of lines.
  std::map<std::string, std::vector<std::string>> clips;
  // Index 0 counts texts of one text line and index 3 those of four.
  int textLines[4] = {0, 0, 0, 0};
  std::size_t longest = 0;
  // Keeps texts of more than four text lines apart, so that they cannot disappear from the
  // figures; the tests on single stories expect 0.
  int overFour = 0;
};

// Goes once through the commands in playing order. Every command is counted by name, while
// speakers, clips and text shapes are taken from lines only. The result holds copies and does not
// depend on the story afterwards.
Measured measure(const PlayedStory& story) {
  Measured out;
  for (const auto& sequence : story.sequences) {
    for (const HostEvent& command : sequence) {
      const auto name = testing::commandName(command.number);
      out.commands[name] += 1;
      // Other commands may carry a character or a file too, such as an entrance or a background;
      // they must not reach the figures for lines.
      if (name != "PLAYSERIF") continue;
      const auto& param = command.param;
      // Both the group and the id inside it are optional, so both are tested before the value is
      // read.
      auto speaker = param.character && param.character->id ? std::to_string(*param.character->id)
                                                            : std::string("-");
      out.speakers[speaker] += 1;
      // A line counts as voiced or with a sound only if it names a file. The key is cut at the
      // first underscore, and a name without one serves as its own key.
      if (param.data && param.data->file) {
        const auto& file = *param.data->file;
        out.clips[file.substr(0, file.find('_'))].push_back(file);
      }
      // A line without a text still counts for its speaker but adds nothing to the shapes, so the
      // four shape counts can add up to less than the number of lines.
      if (param.data && param.data->text) {
        const auto& text = *param.data->text;
        // One more than the number of newlines: two newlines make three text lines. An empty text
        // counts as one line, and a newline at the very end opens a further, empty one.
        auto count = std::count(text.begin(), text.end(), '\n') + 1;
        // The count is at least 1, so in effect this separates the texts that fit the array from
        // those above four. The index is one lower than the count.
        if (count >= 1 && count <= 4) {
          out.textLines[count - 1] += 1;
        } else {
          out.overFour += 1;
        }
        // The whole text is measured, newlines included, and not its widest text line. Three lines
        // of 44 characters give 3 * 44 + 2 = 134.
        out.longest = std::max(out.longest, codePoints(text));
      }
    }
  }
  return out;
}

// Takes the sequence numbers from the events the host recorded, in the order of opening. The
// numbers are the script's own, which the grouped story.sequences are not asked for here.
std::vector<std::int64_t> openedSequences(const PlayedStory& story) {
  std::vector<std::int64_t> numbers;
  for (const auto& event : story.events)
    if (event.kind == "openSequence") numbers.push_back(event.number);
  return numbers;
}

// Returns the first log line that begins with "seq" and thus steps over the entry logged on
// entering the story. A story that opens no sequence gives the empty string, which matches the
// empty firstLog of 1_1b.
std::string firstSequenceLog(const PlayedStory& story) {
  for (const auto& line : story.logs)
    if (line.starts_with("seq")) return line;
  return "";
}

// Compares each row with one played story. The trace carries the story id, so a failed figure can
// be traced to its row. Mismatches of single figures are collected, while a missing event or a
// wrong number of sequences ends the test at that row.
TEST(StoryFigures, EveryStoryPlaysWithTheFiguresItStates) {
  for (const auto& row : kStories) {
    SCOPED_TRACE(std::string(row.id));
    const auto& story = testing::playedShipped(std::string(row.id));
    // Applies to stories without sequences as well: 1_1b sends no command but still has to leave a
    // final event, which is read next.
    ASSERT_FALSE(story.events.empty());
    EXPECT_EQ(story.events.back().kind, "finishStory");
    auto opened = openedSequences(story);
    // With the number of sequences settled, comparing the two ends below is enough to place the
    // numbering: 26 rising numbers from 1 to 26 leave no gap.
    ASSERT_EQ(opened.size(), static_cast<std::size_t>(row.sequences));
    // Skips the ends for a story without sequences, where front and back would have no element to
    // return.
    if (!opened.empty()) {
      EXPECT_EQ(opened.front(), row.first);
      EXPECT_EQ(opened.back(), row.last);
    }
    // Distinguishes "seq1.0" from "seq1", so a row has to give the form that its story logs.
    EXPECT_EQ(firstSequenceLog(story), row.firstLog);

    auto measured = measure(story);
    // Map equality works in both directions: an id that the row does not mention fails the test,
    // just as a wrong or missing count does.
    EXPECT_EQ(measured.commands, parseCounts(row.commands));
    EXPECT_EQ(measured.speakers, parseCounts(row.speakers));
    // Compares the names one by one within each group, so two clips played in the wrong order fail
    // even though their number is right.
    EXPECT_EQ(measured.clips, parseClips(row.clips));
    // Reads the four counts in order; "6 6 9 0" gives 6 for one text line, 6 for two, 9 for three
    // and 0 for four.
    std::istringstream shapes{std::string(row.textLines)};
    for (int lines = 1; lines <= 4; ++lines) {
      // Reset for each shape, so a row with fewer than four numbers is read as if the rest were 0.
      int expected = 0;
      shapes >> expected;
      EXPECT_EQ(measured.textLines[lines - 1], expected) << "texts of " << lines << " text line(s)";
    }
    EXPECT_EQ(measured.overFour, 0) << "a line text holds one to four text lines";
    // The limit is inclusive: a text of exactly row.longest characters passes.
    EXPECT_LE(measured.longest, static_cast<std::size_t>(row.longest));
  }
}

// Adds up freshly measured figures of the listed stories instead of the numbers in kStories. The
// totals are therefore checked against the played scripts, and a slip in a story row cannot hide
// in the sum.
TEST(StoryFigures, EveryChapterAddsUpToItsStatedTotals) {
  for (const auto& chapter : kChapters) {
    SCOPED_TRACE("chapter " + std::string(chapter.chapter));
    // The sums are declared inside the loop so that each chapter starts from zero.
    int sequences = 0;
    std::map<std::string, int> commands;
    std::map<std::string, int> speakers;
    for (auto id : chapter.ids) {
      const auto& story = testing::playedShipped(std::string(id));
      // Counts the recorded sequences of the story; one without sequences adds 0.
      sequences += static_cast<int>(story.sequences.size());
      auto measured = measure(story);
      // A name met for the first time starts at 0 in the map, so ids that occur in just a few
      // stories, such as DELAY, need no preparation.
      for (const auto& [name, count] : measured.commands) commands[name] += count;
      for (const auto& [name, count] : measured.speakers) speakers[name] += count;
    }
    EXPECT_EQ(sequences, chapter.sequences);
    // A total that names an id no story of the chapter sends would fail as well, which is why
    // chapter 3 has no entry for DELAY.
    EXPECT_EQ(commands, parseCounts(chapter.commands));
    EXPECT_EQ(speakers, parseCounts(chapter.speakers));
  }
}

// Walks the folder itself instead of kStories, because the package totals include stories without
// a row there, such as those of the prologue. All results are sums, so the unspecified order of
// the directory does not matter.
TEST(StoryFigures, ThePackageAddsUpToItsStatedTotals) {
  int stories = 0;
  int commands = 0;
  int lines = 0;
  int breaks = 0;
  // Filled by the counting function below; a key gets an entry only once a line has used it.
  std::map<std::string, int> keys;
  for (const auto& entry : std::filesystem::directory_iterator(testing::contentRoot() / "serif")) {
    const auto file = entry.path().filename().string();
    // Other files in the folder are passed over, and so they do not count as stories.
    if (!file.starts_with("serifdata_") || entry.path().extension() != ".json") continue;
    // Cuts the prefix of 10 characters and the 5 of ".json". The 18 characters of
    // "serifdata_0_7.json" leave 18 - 10 - 5 = 3, which gives "0_7".
    const auto id = file.substr(std::string("serifdata_").size(),
                                file.size() - std::string("serifdata_").size() - 5);
    SCOPED_TRACE(id);
    const auto& story = testing::playedShipped(id);
    // A story that leaves no events ends the whole test, since sums over the remaining files could
    // not be compared meaningfully with the totals.
    ASSERT_FALSE(story.events.empty());
    EXPECT_EQ(story.events.back().kind, "finishStory");
    ++stories;
    for (const auto& sequence : story.sequences) {
      for (const HostEvent& command : sequence) {
        // Stands before the filter on lines so that commands of every id are counted.
        ++commands;
        if (testing::commandName(command.number) != "PLAYSERIF") continue;
        ++lines;
        const auto& param = command.param;
        // Adds to a key only when the value is there. Touching the map for absent values would
        // create entries of 0 and break the comparison with the stated keys.
        auto count = [&](const char* key, bool present) {
          if (present) keys[key] += 1;
        };
        // Each group is optional as a whole. Where it is missing, none of its keys is counted, and
        // its members must not be read.
        if (param.data) {
          // Presence is what counts: an empty text that the script states is still a use of the
          // key.
          count("data.text", param.data->text.has_value());
          count("data.afterclose", param.data->afterclose.has_value());
          count("data.file", param.data->file.has_value());
          // Breaks are counted inside the texts, so a text with two newlines adds 2 and a line
          // without a text adds nothing.
          if (param.data->text)
            breaks += static_cast<int>(
                std::count(param.data->text->begin(), param.data->text->end(), '\n'));
        }
        // The keys of this group are counted separately because a line may give some and leave out
        // others; the totals state 3031 ids but 1887 names.
        if (param.character) {
          const auto& who = *param.character;
          count("character.id", who.id.has_value());
          count("character.type", who.type.has_value());
          count("character.pos", who.pos.has_value());
          count("character.name", who.name.has_value());
          count("character.namepos", who.namepos.has_value());
          count("character.emotion", who.emotion.has_value());
          count("character.balloon", who.balloon.has_value());
        }
        // The rarest group: the totals state 6 uses of id1 and 4 of text1 over all lines.
        if (param.subparameter) {
          count("subparameter.id1", param.subparameter->id1.has_value());
          count("subparameter.text1", param.subparameter->text1.has_value());
        }
      }
    }
  }
  EXPECT_EQ(stories, kPackage.stories);
  EXPECT_EQ(commands, kPackage.commands);
  EXPECT_EQ(lines, kPackage.lines);
  // Also fails if a counted key is missing from the stated list, so counting a further key above
  // requires an entry in kPackage.
  EXPECT_EQ(keys, parseCounts(kPackage.lineKeys));
  EXPECT_EQ(breaks, kPackage.breaks);
}

// Works in two steps for each chapter: the expected title is checked against its stated length and
// words, then the stories of the chapter are checked for showing exactly that title once.
TEST(StoryFigures, EveryChapterShowsOneMainTitleOfItsStatedForm) {
  for (const auto& title : kMainTitles) {
    SCOPED_TRACE("chapter " + std::string(title.chapter));
    const std::string text(title.text);
    // A value of 0 means that nothing is stated, not that the title should be empty.
    if (title.length > 0) {
      EXPECT_EQ(codePoints(text), static_cast<std::size_t>(title.length));
    }
    if (title.words > 0) {
      std::istringstream words(text);
      // The iterators split at whitespace, so the distance between them is the number of words, 3
      // for "The Pearly Lagoon".
      EXPECT_EQ(std::distance(std::istream_iterator<std::string>(words),
                              std::istream_iterator<std::string>()),
                title.words);
    }
    // The underscore ends the chapter number, so "1_" would not match a chapter 10. Ids such as
    // "pvp_1" or "hp1_1" begin with letters and fall to no chapter.
    const auto prefix = std::string(title.chapter) + "_";
    int stories = 0;
    for (const auto& row : kStories) {
      // Stories without sequences send no title and would fail the count of one below, so they are
      // left out here.
      if (!row.id.starts_with(prefix) || row.sequences == 0) continue;
      SCOPED_TRACE(std::string(row.id));
      ++stories;
      int shown = 0;
      for (const auto& sequence : testing::playedShipped(std::string(row.id)).sequences)
        for (const HostEvent& command : sequence) {
          if (testing::commandName(command.number) != "VIEWSETMAINTITLE") continue;
          ++shown;
          // Guards the access that follows: both the data group and its text are optional. The
          // test ends at the first title without a text.
          ASSERT_TRUE(command.param.data && command.param.data->text);
          EXPECT_EQ(*command.param.data->text, text);
        }
      // Rejects a story that shows no title as well as one that shows it twice, even if both texts
      // are right.
      EXPECT_EQ(shown, 1);
    }
    // Keeps a chapter whose prefix matches no row from passing without one title compared.
    EXPECT_GT(stories, 0);
  }
}

// Checks the two parsers on small samples of the row notation. The other tests compare measured
// figures with what these parsers return, so an error in them would otherwise look like an error
// in a story.
TEST(StoryFigures, TheRowsParseAsTheyRead) {
  EXPECT_EQ(parseCounts("PLAYSERIF 21, VIEWANIMATION 4"),
            (std::map<std::string, int>{{"PLAYSERIF", 21}, {"VIEWANIMATION", 4}}));
  // Shows that a leading minus and a lone dash are both read as names: speaker -999 has 9 lines,
  // and 2 lines have no speaker.
  EXPECT_EQ(parseCounts("-999 9, - 2"), (std::map<std::string, int>{{"-999", 9}, {"-", 2}}));
  // Covers the three kinds of entry at once: a series that is expanded, a name beginning with "s_"
  // that is kept whole, and a single numbered clip.
  EXPECT_EQ(parseClips("6_5-6_7, s_as_104459, 2_9"),
            (std::map<std::string, std::vector<std::string>>{
                {"6", {"6_5", "6_6", "6_7"}}, {"s", {"s_as_104459"}}, {"2", {"2_9"}}}));
}

}  // namespace
}  // namespace lookbook
