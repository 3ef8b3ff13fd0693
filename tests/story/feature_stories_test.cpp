// The JSON texts that ride inside story commands (the animation-file commands of the puzzle-box
// tutorial and the avatar's clothes lists), and the staging rules the feature, event and
// collaboration stories share: the header hidden with an empty record, the reward pop-up, and the
// over-background after the closing fade-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/recording_host.hpp"

namespace lookbook {
namespace {

using testing::commandId;
using testing::HostEvent;
using testing::playedShipped;
using testing::PlayedStory;

// These are compared with data->file by content, through std::string, so the spelling of each path
// counts in full.
const char* const kTutorialFile = "rvt/puzzlebox/vUI_puzzlebox_tutorial.rvt";
const char* const kEffectFile = "rvt/puzzlebox/vUI_puzzlebox_eff_open.rvt";

// One expected RVT_COMMAND. The sequence is the number from the openSequence event, and both
// pointers refer to string literals, which live for the whole run.
struct RvtCase {
  std::int64_t sequence;
  const char* file;
  const char* text;
};

// Every command to an animation file, in order of play, with its text byte for byte: the host's
// animation runtime reads these exactly as written (the blank before a colon, 0 as a number).
const std::vector<RvtCase> kRvtCommands = {
    {11, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_1_in_start", "end":"scene_1_loop_end"})"},
    {12, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_2_in_start", "end":"scene_2_loop_end"})"},
    {17, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_3_in_start", "end":"scene_3_loop_end"})"},
    {18, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_4_in_start", "end":"scene_4_loop_end"})"},
    {20, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_5_in_start", "end":"scene_5_loop_end"})"},
    {21, kTutorialFile,
     R"({"command": "gotoplay","start": "scene_6_in_start", "end":"scene_6_loop_end"})"},
    {26, kEffectFile, R"({"command": "unvisible", "target" : "eff_box_3"})"},
    {26, kEffectFile, R"({"command": "unvisible", "target" : "eff_box_1"})"},
    {27, kEffectFile, R"({"command": "gotoplay","target": "eff_box_2","start": 0})"},
};

// Each command with the number of the sequence that sent it.
std::vector<std::pair<std::int64_t, const HostEvent*>> commandsOf(const PlayedStory& story) {
  // The result holds pointers into story.events, not copies, so the story has to outlive it.
  std::vector<std::pair<std::int64_t, const HostEvent*>> out;
  std::int64_t sequence = 0;
  for (const auto& event : story.events) {
    // The number is kept until the next openSequence. Opening 26, two commands, opening 27 and one
    // command give 26, 26, 27. A command before the first opening would get 0.
    if (event.kind == "openSequence") sequence = event.number;
    if (event.kind == "command") out.emplace_back(sequence, &event);
  }
  return out;
}

// Walks the commands of capsule_1 in order while tracking which animation file is loaded, and
// matches the n-th RVT_COMMAND with row n of kRvtCommands.
TEST(PuzzleBoxTutorial, SendsEveryAnimationFileCommandAsWritten) {
  std::size_t sent = 0;
  std::vector<std::string> loaded;  // the files loaded at each moment, in order
  for (const auto& [sequence, command] : commandsOf(playedShipped("capsule_1"))) {
    const auto& data = command->param.data;
    if (command->number == commandId("RVT_LOAD")) {
      EXPECT_TRUE(loaded.empty()) << "one animation file at a time";
      loaded.push_back(*data->file);
    }
    if (command->number == commandId("RVT_UNLOAD")) {
      // The size is asserted first because back() on an empty vector is undefined, and a failed
      // ASSERT leaves the test at once.
      ASSERT_EQ(loaded.size(), 1u);
      EXPECT_EQ(loaded.back(), *data->file);
      loaded.clear();
    }
    // Loads and unloads have to be handled above this filter; below it they would be skipped and
    // the loaded state would go stale.
    if (command->number != commandId("RVT_COMMAND")) continue;
    // An ASSERT, since the lines below dereference all three.
    ASSERT_TRUE(data && data->text && data->file);
    EXPECT_FALSE(command->param.character || command->param.animation);
    ASSERT_EQ(loaded.size(), 1u) << "sent to a file that is loaded";
    EXPECT_EQ(loaded.back(), *data->file);
    SCOPED_TRACE("sequence " + std::to_string(sequence));
    // The index is the count before this command, so the first one reads row 0. One command too
    // many stops at the ASSERT instead of reading past the table; one too few shows in the final
    // count of nine.
    std::size_t index = sent++;
    ASSERT_LT(index, kRvtCommands.size());
    EXPECT_EQ(sequence, kRvtCommands[index].sequence);
    EXPECT_EQ(*data->file, kRvtCommands[index].file);
    EXPECT_EQ(*data->text, kRvtCommands[index].text);

    // Malformed text makes parse throw, and at() throws on a missing key; either way googletest
    // reports the test as failed.
    auto parsed = nlohmann::json::parse(*data->text);
    ASSERT_TRUE(parsed.is_object());
    const auto& name = parsed.at("command");
    EXPECT_TRUE(name == "gotoplay" || name == "unvisible");
    // Two shapes are allowed. Sequence 11 has no target and needs start and end as text labels;
    // sequence 26 names the target eff_box_3 and must have no end.
    if (parsed.contains("target")) {
      EXPECT_FALSE(parsed.contains("end"));
    } else {
      EXPECT_TRUE(parsed.at("start").is_string() && parsed.at("end").is_string());
    }
    // Sequence 27 is the row that gets here: its start is the number 0, and the string "0" would
    // fail.
    if (parsed.contains("start") && parsed.contains("target")) {
      EXPECT_TRUE(parsed.at("start").is_number_integer()) << "play a part from 0, a number";
    }
  }
  EXPECT_EQ(sent, kRvtCommands.size());
  EXPECT_TRUE(loaded.empty()) << "no animation file is left loaded";
}

// The checks sit inside conditions that may never be met, so both counters are needed to notice a
// command that is not sent at all.
TEST(PuzzleBoxTutorial, HidesTheHeaderAndShowsTheRewardPopUp) {
  int headers = 0;
  int popUps = 0;
  for (const auto& [sequence, command] : commandsOf(playedShipped("capsule_1"))) {
    const auto& param = command->param;
    if (command->number == commandId("VIEWHIDEHEADER")) {
      ++headers;
      EXPECT_EQ(sequence, 1);
      EXPECT_FALSE(param.data || param.character || param.animation || param.subparameter);
    }
    if (command->number == commandId("VIEWSHOWPOPUP")) {
      ++popUps;
      // Stops here if the record is absent, because the next two lines read through it.
      ASSERT_TRUE(param.subparameter);
      EXPECT_EQ(param.subparameter->id1, 4);
      EXPECT_EQ(param.subparameter->text1, "PuzBoxRewardKey");
    }
    EXPECT_NE(command->number, commandId("VIEWSETTITLE")) << "the tutorial sets no titles";
  }
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(popUps, 1);
}

// The stories that dress the avatar, and how many lists each sends.
const std::map<std::string, int> kClothesLists = {
    {"introduction_1", 1}, {"hp1_1", 3}, {"tovalesk", 2}, {"zephane", 1}, {"quistaff", 1}};

// The clothes lists of a story as its file stores them, in order.
std::vector<std::string> storedLists(const std::string& storyId) {
  // Reads the file directly and not through the player, so the comparison has an independent
  // source. If the file cannot be opened, parse throws on the empty input.
  std::ifstream in(testing::contentRoot() / "serif" / ("serifdata_" + storyId + ".json"));
  auto script = nlohmann::json::parse(in);
  std::vector<std::string> lists;
  for (const auto& sequence : script.at("sequences")) {
    // Sequences and their commands are walked in stored order, so list n here pairs with the n-th
    // list sent in play. The list is itself a JSON string, so parsing the file removes just the
    // outer escaping.
    for (const auto& command : sequence.at("commands")) {
      if (command.at("command") == "AVATAR_CHANGECLOTHES")
        lists.push_back(command.at("character").at("itemparts").get<std::string>());
    }
  }
  return lists;
}

// Slots a list may name twice: the two headpieces of the pack event, the two scarves of tovalesk.
const std::set<std::string> kSlotsTwice = {"head", "neckacc"};

TEST(AvatarClothesLists, EachListIsAWholeOutfitRightAfterTheAvatarIsSet) {
  int lists = 0;
  for (const auto& [storyId, count] : kClothesLists) {
    SCOPED_TRACE(storyId);
    int found = 0;
    // Null until the story's first command, and reset for each story. It carries over from one
    // sequence to the next, so the avatar may be set in sequence 3 and dressed in sequence 4.
    const HostEvent* previous = nullptr;
    const auto stored = storedLists(storyId);
    for (const auto& [sequence, command] : commandsOf(playedShipped(storyId))) {
      if (command->number == commandId("AVATAR_CHANGECLOTHES")) {
        SCOPED_TRACE("sequence " + std::to_string(sequence));
        ++found;
        ASSERT_TRUE(previous);
        EXPECT_EQ(previous->number, commandId("CHARACTER_SET"));
        EXPECT_EQ(previous->param.character->id, -999) << "dressed right after the avatar is set";
        const auto& param = command->param;
        EXPECT_FALSE(param.data || param.animation || param.subparameter);
        ASSERT_TRUE(param.character && param.character->itemparts);
        const std::string& text = *param.character->itemparts;
        // found has already been raised, so the first list has index 0; the ASSERT keeps the next
        // line inside the stored lists.
        ASSERT_LT(static_cast<std::size_t>(found - 1), stored.size());
        EXPECT_EQ(text, stored[found - 1]) << "the list reaches the host byte for byte";
        // The parser accepts blanks around the object, so the first and last characters are
        // checked separately.
        EXPECT_EQ(text.front(), '{');
        EXPECT_EQ(text.back(), '}');

        // ordered_json keeps the keys as written. Plain json sorts them, which would put itemno
        // before itemtype whatever the text said, and the order check below would prove nothing.
        auto list = nlohmann::ordered_json::parse(text);
        ASSERT_EQ(list.size(), 1u);
        const auto& items = list.at("items");
        ASSERT_TRUE(items.is_array());
        std::map<std::string, int> slots;
        for (const auto& item : items) {
          ASSERT_EQ(item.size(), 2u);
          EXPECT_EQ(item.begin().key(), "itemno") << "itemno comes first";
          EXPECT_TRUE(item.at("itemno").is_number_unsigned());
          ASSERT_TRUE(item.at("itemtype").is_string());
          slots[item.at("itemtype").get<std::string>()] += 1;
        }
        // operator[] adds a missing slot with count 0, so an absent face part fails the comparison
        // and does not throw.
        for (const char* face : {"eye", "hair", "mouth", "nose"}) {
          EXPECT_EQ(slots[face], 1) << face;
        }
        bool onepiece = slots["onepiece"] == 1;
        bool separates = slots["tops"] == 1 && slots["bottoms"] == 1;
        // Exactly one of the two must hold: neither garment gives false and false, both give true
        // and true, and each case fails.
        EXPECT_NE(onepiece, separates) << "one body garment: a onepiece or tops with bottoms";
        // The lookups above may have added slots with count 0, so the test is for at most one, not
        // exactly one.
        for (const auto& [slot, times] : slots) {
          if (!kSlotsTwice.contains(slot)) {
            EXPECT_LE(times, 1) << slot;
          }
        }
      }
      // Has to come last, so that the checks above still see the command before this one.
      previous = command;
    }
    EXPECT_EQ(found, count);
    lists += found;
  }
  // The table's own sum, 1 + 3 + 2 + 1 + 1, so changing a count there means changing this number
  // too.
  EXPECT_EQ(lists, 8);
}

TEST(EventAndCollaborationEpisodes, CloseWithTheOverBackgroundAfterTheFadeOut) {
  const std::map<std::string, std::string> overBackgrounds = {
      {"hp1_1", "bg_regular_000_02.png"},
      {"tovalesk", "bg_regular_000_03.png"},
      {"zephane", "bg_regular_000_03.png"},
      {"quistaff", "bg_regular_000_03.png"}};
  for (const auto& [storyId, file] : overBackgrounds) {
    SCOPED_TRACE(storyId);
    const auto& sequences = playedShipped(storyId).sequences;
    // The size is unsigned: with fewer than two sequences, size() - 2 would wrap to a huge index.
    ASSERT_GE(sequences.size(), 2u);
    const auto& fade = sequences[sequences.size() - 2];
    const auto& last = sequences.back();
    // Each closing sequence must hold a single command, which also makes the index 0 below valid.
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].number, commandId("VIEWANIMATION"));
    EXPECT_EQ(fade[0].param.animation->type, 3);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].number, commandId("VIEWSETOVERBG"));
    EXPECT_EQ(last[0].param.data->file, file);
  }
}

}  // namespace
}  // namespace lookbook
