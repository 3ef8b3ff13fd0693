// The Japanese opening in two parts (introduction_1, introduction_2), played through the
// sequence protocol from the shipped content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/content_loader.hpp"
#include "lookbook/story.hpp"
#include "story/story_script.hpp"
#include "support/recording_host.hpp"
#include "support/story_inspect.hpp"

namespace lookbook {
namespace {

using testing::HostEvent;
using testing::PlayedStory;

// Speaker id that isSoundLine treats as a sound when it comes without a name; with a name it is a
// speaker who is heard but has no position.
constexpr std::int64_t kOffStage = 99;
constexpr std::int64_t kGuide = 5;
constexpr std::int64_t kParent = 6;
constexpr std::int64_t kCastMember = 4;

// Plate for a speaker whose name is not shown: the off-stage voice, the cast member, and the guide
// on one line.
const std::string kUnknownPlate = "？？？";
const std::string kSoundMark = "——";  // two em dashes open every sound line

using testing::commandId;

using testing::commandName;

// Passes the reference on without a copy, which matters because the Line records built from the
// story point into it.
const testing::PlayedStory& played(const std::string& id) { return testing::playedShipped(id); }

// A view of one PLAYSERIF command. It owns nothing, so the played story must outlive it.
struct Line {
  std::size_t seq;  // 1-based
  const HostEvent* command;
  // Null when the command has no character, as on some sound lines, so callers rule those out
  // before they dereference it.
  const StoryCharacterParam* who() const {
    return command->param.character ? &*command->param.character : nullptr;
  }
  // value() throws if the data or the text is missing, so a line without text fails the test
  // instead of reading an empty optional.
  const std::string& text() const { return command->param.data.value().text.value(); }
};

// Collects the lines in order of play. Since seq counts from 1, story.sequences[line.seq] is the
// sequence after the line, which the open-window test relies on.
std::vector<Line> linesOf(const PlayedStory& story) {
  std::vector<Line> out;
  for (std::size_t n = 0; n < story.sequences.size(); ++n)
    for (const auto& command : story.sequences[n])
      if (command.number == commandId("PLAYSERIF")) out.push_back({n + 1, &command});
  return out;
}

std::vector<std::string> names(const std::vector<HostEvent>& sequence) {
  std::vector<std::string> out;
  for (const auto& command : sequence) out.push_back(commandName(command.number));
  return out;
}

// Two forms count as a sound: no character at all, or character 99 without a name. The null test
// must come first, as the second half dereferences who.
bool isSoundLine(const Line& line) {
  const auto* who = line.who();
  return who == nullptr || (who->id == kOffStage && !who->name);
}

// Expected figures for one story. They depend on each other: commands is the sum of tally, and
// lines is its PLAYSERIF entry, so a content change usually touches several of them.
struct StoryCase {
  const char* id;
  std::size_t sequences;
  std::size_t commands;
  std::size_t lines;
  std::size_t linesWithBreak;
  std::vector<std::string> first;  // the commands of sequence 1
  std::vector<std::string> last;   // the commands of the last sequence
  // Compared as a whole map, so a command name that is not listed fails as surely as a wrong
  // count.
  std::map<std::string, int> tally;
  // Both ends are included: 1 to 16 gives sixteen clips and 17 to 30 gives fourteen, one for each
  // line the guide speaks in that part.
  int firstClip, lastClip;  // the guide's clips 5_<first> .. 5_<last>
};

const std::vector<StoryCase> kStories = {
    {"introduction_1",
     114,
     119,
     76,
     28,
     {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "SOUND_BGM", "VIEWANIMATION",
      "CHARACTER_SET"},
     {"VIEWANIMATION"},
     {{"PLAYSERIF", 76},
      {"VIEWANIMATION", 14},
      {"CHARACTER_SET", 10},
      {"CHARACTER_UNSET", 5},
      {"VIEWSETBG", 4},
      {"DELAY", 3},
      {"VIEWSETTITLE", 2},
      {"VIEWSETMAINTITLE", 1},
      {"SOUND_BGM", 1},
      {"AVATAR_CHANGECLOTHES", 1},
      {"VIEWSHOWPOPUP", 1},
      {"AVATAR_RESTORE", 1}},
     1,
     16},
    {"introduction_2",
     26,
     32,
     18,
     8,
     {"VIEWSETBG", "VIEWSETMAINTITLE", "VIEWSETTITLE", "SOUND_BGM", "VIEWANIMATION",
      "CHARACTER_SET", "CHARACTER_SET"},
     {"VIEWSETOVERBG"},
     {{"PLAYSERIF", 18},
      {"VIEWANIMATION", 4},
      {"CHARACTER_SET", 4},
      {"VIEWSETBG", 2},
      {"VIEWSETMAINTITLE", 1},
      {"VIEWSETTITLE", 1},
      {"SOUND_BGM", 1},
      {"VIEWSETOVERBG", 1}},
     17,
     30},
};

TEST(JapaneseOpening, ShapeOfEachStory) {
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    const auto& story = played(c.id);
    // Asserted first, because front(), back() and the indexing below need the sequences to be
    // there.
    ASSERT_EQ(story.sequences.size(), c.sequences);
    EXPECT_EQ(story.commandCount(), c.commands);
    EXPECT_EQ(story.lineCount(), c.lines);
    EXPECT_EQ(story.events.back().kind, "finishStory");

    // Other log texts are allowed; those that start with "seq" must number the sequences without a
    // gap, from seq1 to seq114 in the first story.
    std::vector<std::string> sequenceLogs;
    for (const auto& log : story.logs)
      if (log.starts_with("seq")) sequenceLogs.push_back(log);
    ASSERT_EQ(sequenceLogs.size(), c.sequences);
    for (std::size_t n = 0; n < c.sequences; ++n)
      EXPECT_EQ(sequenceLogs[n], "seq" + std::to_string(n + 1)) << "plain whole numbers";

    EXPECT_EQ(names(story.sequences.front()), c.first);
    EXPECT_EQ(names(story.sequences.back()), c.last);
    // Only the opening sequence may hold several commands. In introduction_1 its six and the 113
    // single ones after it make the 119 expected.
    for (std::size_t n = 1; n < story.sequences.size(); ++n)
      EXPECT_EQ(story.sequences[n].size(), 1u) << "sequence " << n + 1;

    std::map<std::string, int> tally;
    for (const auto& sequence : story.sequences)
      for (const auto& command : sequence) ++tally[commandName(command.number)];
    EXPECT_EQ(tally, c.tally);

    // count_if returns a signed number, hence the cast of the expected value.
    const auto lines = linesOf(story);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const Line& l) { return l.text().find('\n') != std::string::npos; }),
              static_cast<long>(c.linesWithBreak));
  }
}

// Every line closes or keeps its window explicitly, nobody has a look, nobody stands anywhere
// but LEFT (the avatar) and RIGHT, and no text names the player: this opening asks no name.
TEST(JapaneseOpening, LineFormsOfEverySpeaker) {
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    for (const auto& line : linesOf(played(c.id))) {
      SCOPED_TRACE(line.seq);
      const auto& param = line.command->param;
      // Only presence is tested here; either true or false will do, and the next test deals with
      // the value.
      EXPECT_TRUE(param.data->afterclose.has_value());
      EXPECT_FALSE(param.animation || param.subparameter);
      EXPECT_EQ(line.text().find("${username}"), std::string::npos);
      EXPECT_EQ(line.text().find('<'), std::string::npos);
      // Compares two truth values, so it fails both for a sound line without the mark and for a
      // spoken line that starts with it.
      EXPECT_EQ(line.text().starts_with(kSoundMark), isSoundLine(line));
      const auto* who = line.who();
      // Sound lines must leave the loop here, since who may be null for them and everything below
      // dereferences it.
      if (isSoundLine(line)) {
        EXPECT_FALSE(param.data->file);
        continue;
      }
      EXPECT_FALSE(who->type);
      // Holds in both directions: each line of the guide needs a clip, and no other speaker may
      // have one.
      EXPECT_EQ(param.data->file.has_value(), who->id == kGuide) << "only the guide is voiced";
      if (who->id == MYAVATAR_ID) {
        EXPECT_EQ(who->pos, 1);
        EXPECT_EQ(who->namepos, 1);
        // The plate "わたし" stands until the name is asked for, and no plate after it.
        const bool beforeName = std::string(c.id) == "introduction_1" && line.seq <= 59;
        // After the name is asked for, the plate must be absent, not merely empty. In
        // introduction_1 sequence 59 still expects "わたし" and sequence 60 expects nullopt, as does
        // the whole of introduction_2.
        EXPECT_EQ(who->name, beforeName ? std::optional<std::string>("わたし") : std::nullopt);
      } else if (who->id == kOffStage) {
        EXPECT_FALSE(who->pos || who->emotion);
        EXPECT_EQ(who->name, kUnknownPlate);
        EXPECT_EQ(who->namepos, 2);
      } else {
        EXPECT_EQ(who->pos, 2);
        EXPECT_EQ(who->namepos, 2);
        // Also serves as the list of allowed speakers on the right: at() throws for another id,
        // which fails the test.
        const std::map<std::int64_t, std::string> plates = {
            {kParent, "ママ"}, {kCastMember, kUnknownPlate}, {kGuide, "ピピット"}};
        // The guide enters in sequence 85, speaks in 86 under the unknown plate, and has its own
        // name from the next line on.
        const bool guideUnnamed =
            who->id == kGuide && line.seq == 86 && std::string(c.id) == "introduction_1";
        EXPECT_EQ(who->name, guideUnnamed ? kUnknownPlate : plates.at(who->id.value()));
      }
    }
  }
}

// A window left open runs on into the very next sequence, which is a line again.
TEST(JapaneseOpening, AnOpenWindowRunsOnIntoTheNextLine) {
  for (const auto& c : kStories) {
    const auto& story = played(c.id);
    for (const auto& line : linesOf(story)) {
      // True means the window closes with the line, so nothing has to follow it.
      if (*line.command->param.data->afterclose) continue;
      // Rejects an open window in the last sequence, where there is nothing to run on into, and
      // keeps the index below in range.
      ASSERT_LT(line.seq, story.sequences.size()) << c.id;
      // The 1-based seq used as an index gives the following sequence. In introduction_1 the
      // windows of 81 and 82 stay open and 83 closes, so 81 looks at 82 and 82 looks at 83.
      EXPECT_EQ(commandName(story.sequences[line.seq].front().number), "PLAYSERIF")
          << c.id << " sequence " << line.seq;
    }
  }
}

// The avatar's six unspoken thoughts stand in full-width parentheses over two text lines, the
// second indented with an ideographic space; the one other ideographic space follows a
// full-width question mark. introduction_2 has none.
TEST(JapaneseOpening, ThoughtsInFullWidthParentheses) {
  const std::string ideographicSpace = "\u3000";
  for (const auto& c : kStories) {
    SCOPED_TRACE(c.id);
    int thoughts = 0, afterQuestionMark = 0;
    for (const auto& line : linesOf(played(c.id))) {
      const auto& text = line.text();
      // Lines without the space are passed over, so a thought that lost its indent is not reported
      // by itself but lowers the count below six.
      if (text.find(ideographicSpace) == std::string::npos) continue;
      if (text.starts_with("（")) {
        ++thoughts;
        EXPECT_EQ(line.who()->id, MYAVATAR_ID);
        EXPECT_TRUE(text.ends_with("）")) << line.seq;
        const auto lineBreak = text.find('\n');
        ASSERT_NE(lineBreak, std::string::npos) << line.seq;
        // Searches on from behind the first break, so a third text line would be found.
        EXPECT_EQ(text.find('\n', lineBreak + 1), std::string::npos) << line.seq;
        // The space takes several bytes in the string, so the piece to compare is cut by its
        // size() and not as one character.
        EXPECT_EQ(text.substr(lineBreak + 1, ideographicSpace.size()), ideographicSpace)
            << line.seq;
      } else {
        ++afterQuestionMark;
        EXPECT_NE(text.find("？" + ideographicSpace), std::string::npos) << line.seq;
      }
    }
    const bool partOne = std::string(c.id) == "introduction_1";
    EXPECT_EQ(thoughts, partOne ? 6 : 0);
    EXPECT_EQ(afterQuestionMark, partOne ? 1 : 0);
  }
}

// Who enters and leaves where: the parent and the avatar enter without animation in
// introduction_1's first scene, the English scenes' set-ups become sets of characters already on
// stage, and introduction_2 sets both characters again without animation.
TEST(JapaneseOpening, StageEntrancesAndExits) {
  // One expected change on stage. An empty optional means the field must be absent from the
  // command, not that it is ignored: {15, ..., 1, 3, {}, 2} asks for pos 1, emotion 3, no namepos
  // and animation type 2.
  struct Move {
    std::size_t seq;
    const char* command;
    std::int64_t id;
    std::optional<std::int64_t> pos, emotion, namepos, animation;
  };
  // Lists all the CHARACTER_ commands of both stories. The ten sets and five unsets of
  // introduction_1 agree with its tally in kStories, so the two tables have to change together.
  const std::map<std::string, std::vector<Move>> table = {
      {"introduction_1",
       {{1, "CHARACTER_SET", kParent, 2, {}, {}, {}},
        {3, "CHARACTER_SET", MYAVATAR_ID, 1, 10, {}, {}},
        {10, "CHARACTER_UNSET", kParent, {}, {}, {}, {}},
        {11, "CHARACTER_UNSET", MYAVATAR_ID, {}, {}, {}, {}},
        {15, "CHARACTER_SET", MYAVATAR_ID, 1, 3, {}, 2},
        {19, "CHARACTER_UNSET", MYAVATAR_ID, 1, {}, {}, {}},
        {23, "CHARACTER_SET", MYAVATAR_ID, 1, {}, {}, 2},
        {31, "CHARACTER_SET", MYAVATAR_ID, 1, 1, {}, {}},
        {40, "CHARACTER_UNSET", MYAVATAR_ID, 1, {}, {}, {}},
        {46, "CHARACTER_SET", MYAVATAR_ID, 1, {}, {}, 2},
        {50, "CHARACTER_SET", kCastMember, 2, {}, {}, 2},
        {84, "CHARACTER_UNSET", kCastMember, {}, {}, {}, {}},
        {85, "CHARACTER_SET", kGuide, 2, {}, 2, 2},
        {106, "CHARACTER_SET", MYAVATAR_ID, 1, 1, {}, {}},
        {107, "CHARACTER_SET", kGuide, 2, 1, {}, {}}}},
      {"introduction_2",
       {{1, "CHARACTER_SET", kGuide, 2, {}, {}, {}},
        {1, "CHARACTER_SET", MYAVATAR_ID, 1, {}, {}, {}},
        {15, "CHARACTER_SET", MYAVATAR_ID, 1, 1, {}, {}},
        {16, "CHARACTER_SET", kGuide, 2, 1, {}, {}}}},
  };
  for (const auto& [id, moves] : table) {
    SCOPED_TRACE(id);
    const auto& story = played(id);
    using Entry = std::tuple<std::size_t, std::string, StoryCommandParam>;
    std::vector<Entry> got, expected;
    for (std::size_t n = 0; n < story.sequences.size(); ++n) {
      for (const auto& command : story.sequences[n]) {
        const auto name = commandName(command.number);
        // The prefix takes in both CHARACTER_SET and CHARACTER_UNSET, so a move missing from the
        // table shows up as an extra entry.
        if (name.starts_with("CHARACTER_")) got.emplace_back(n + 1, name, command.param);
      }
    }
    for (const auto& move : moves) {
      StoryCommandParam param;
      auto& who = param.character.emplace();
      who.id = move.id;
      who.pos = move.pos;
      who.emotion = move.emotion;
      who.namepos = move.namepos;
      // The animation record is created only when a type is expected, because an optional holding
      // an empty record is not equal to an absent one.
      if (move.animation) param.animation.emplace().type = move.animation;
      expected.emplace_back(move.seq, move.command, param);
    }
    // Comparing the whole vectors checks the order and number of moves as well as their contents.
    EXPECT_EQ(got, expected);
  }
}

// The lines whose window differs from the English scene they retell.
TEST(JapaneseOpening, WindowsThatDifferFromTheEnglishScenes) {
  // Maps a sequence number to the expected afterclose: false leaves the window open, true closes
  // it.
  const std::map<std::string, std::map<std::size_t, bool>> table = {
      {"introduction_1",
       {{7, false},
        {18, true},
        {37, true},
        {47, true},
        {49, true},
        {73, false},
        {77, true},
        {81, false},
        {82, false},
        {83, true},
        {99, false}}},
      {"introduction_2", {{23, true}}},
  };
  for (const auto& [id, windows] : table) {
    // Filled only from sequences that are lines. A listed sequence that is no longer a line leaves
    // its key out, and the maps then differ.
    std::map<std::size_t, bool> got;
    for (const auto& line : linesOf(played(id)))
      if (windows.contains(line.seq)) got[line.seq] = *line.command->param.data->afterclose;
    EXPECT_EQ(got, windows) << id;
  }
}

// Gathers one speaker's lines in a story and compares which emotions occur, how often each balloon
// occurs, and how many lines there are.
TEST(JapaneseOpening, EmotionsAndBalloonsBySpeaker) {
  struct Expected {
    const char* story;
    std::int64_t speaker;
    std::set<std::int64_t> emotions;
    std::map<std::int64_t, int> balloons;
    int lines;
  };
  // A balloon entry is a kind and its count, so {6, 7} means balloon 6 on seven lines. The four
  // speakers of introduction_1 have 39 + 4 + 13 + 16 = 72 lines; three sound lines and one named
  // off-stage line complete the 76.
  const std::vector<Expected> table = {
      {"introduction_1", MYAVATAR_ID, {1, 2, 3, 4, 6, 10}, {{6, 7}, {3, 5}, {10, 1}, {7, 1}}, 39},
      {"introduction_1", kParent, {1, 4, 10}, {}, 4},
      {"introduction_1", kCastMember, {1, 4}, {}, 13},
      {"introduction_1", kGuide, {1, 4}, {{2, 1}, {5, 1}}, 16},
      {"introduction_2", MYAVATAR_ID, {1, 2, 3, 6}, {}, 4},
      {"introduction_2", kGuide, {1, 4, 11}, {}, 14},
  };
  for (const auto& e : table) {
    SCOPED_TRACE(std::string(e.story) + " speaker " + std::to_string(e.speaker));
    std::set<std::int64_t> emotions;
    std::map<std::int64_t, int> balloons;
    int lines = 0, withoutEmotion = 0;
    for (const auto& line : linesOf(played(e.story))) {
      // isSoundLine has to be asked first, since who() may be null on a sound line.
      if (isSoundLine(line) || line.who()->id != e.speaker) continue;
      ++lines;
      // The set drops repeats, so it records which emotions are used but not how often; lines
      // without one are counted apart.
      if (line.who()->emotion)
        emotions.insert(*line.who()->emotion);
      else
        ++withoutEmotion;
      if (line.who()->balloon) ++balloons[*line.who()->balloon];
    }
    EXPECT_EQ(lines, e.lines);
    EXPECT_EQ(emotions, e.emotions);
    EXPECT_EQ(balloons, e.balloons);
    // Twelve of the cast member's thirteen lines have an emotion; for the other speakers a single
    // line without one fails.
    EXPECT_EQ(withoutEmotion, e.speaker == kCastMember ? 1 : 0) << "only the answer to the name";
  }
}

TEST(JapaneseOpening, SoundLinesOfTheFirstStory) {
  std::vector<std::pair<std::size_t, bool>> sounds;  // sequence, carries character 99
  for (const auto& line : linesOf(played("introduction_1")))
    if (isSoundLine(line)) sounds.emplace_back(line.seq, line.who() != nullptr);
  // Shows both forms of a sound line: 12 and 41 carry character 99 without a name, while 36 has no
  // character at all.
  const std::vector<std::pair<std::size_t, bool>> expected = {{12, true}, {36, false}, {41, true}};
  EXPECT_EQ(sounds, expected);
}

// The guide's clips run on across the two parts in the order of play, and 5_12 to 5_16 are
// heard in no other story.
TEST(JapaneseOpening, GuideClipsRunOnAcrossBothStories) {
  for (const auto& c : kStories) {
    // Compared as vectors, so a clip that is skipped, repeated or out of order fails, not just a
    // missing one.
    std::vector<std::string> clips, expected;
    for (const auto& line : linesOf(played(c.id)))
      if (line.command->param.data->file) clips.push_back(*line.command->param.data->file);
    for (int n = c.firstClip; n <= c.lastClip; ++n) expected.push_back("5_" + std::to_string(n));
    EXPECT_EQ(clips, expected) << c.id;
  }

  const std::set<std::string> ownClips = {"5_12", "5_13", "5_14", "5_15", "5_16"};
  core::ContentLoader loader(testing::contentRoot());
  for (const auto& entry : std::filesystem::directory_iterator(testing::contentRoot() / "serif")) {
    const auto stem = entry.path().stem().string();
    // introduction_1 is left out because it is the story that plays these clips; everything else
    // that is not a serifdata_ JSON file is passed over too.
    if (entry.path().extension() != ".json" || !stem.starts_with("serifdata_") ||
        stem == "serifdata_introduction_1")
      continue;
    // The other stories are parsed but not played, so the search covers each command their files
    // store.
    auto script = loader.load<StoryScriptData>("serif." + stem, parseStoryScript);
    for (const auto& sequence : script->sequences()) {
      for (const auto& command : script->commandsOf(sequence)) {
        auto param = script->paramOf(command);
        if (param.data && param.data->file) {
          EXPECT_FALSE(ownClips.contains(*param.data->file)) << stem << " " << sequence.logText();
        }
      }
    }
  }
}

TEST(JapaneseOpening, ClothesListIsTheJsonTextOfTenItems) {
  const auto& story = played("introduction_1");
  // Index 2 is sequence 3, where the avatar enters; the clothes follow in sequence 4, at index 3.
  ASSERT_EQ(names(story.sequences[2]), std::vector<std::string>{"CHARACTER_SET"});
  EXPECT_EQ(story.sequences[2][0].param.character->id, MYAVATAR_ID)
      << "dressed right after entering";
  const auto& change = story.sequences[3].front();
  ASSERT_EQ(commandName(change.number), "AVATAR_CHANGECLOTHES");
  EXPECT_FALSE(change.param.data || change.param.animation || change.param.subparameter);
  // A record with nothing but the clothes list copied in. Equality with the real one shows that
  // the command sets no id, position or other character field beside it.
  StoryCharacterParam onlyItems;
  onlyItems.itemparts = change.param.character->itemparts;
  EXPECT_EQ(*change.param.character, onlyItems);

  const std::string& text = change.param.character->itemparts.value();
  // Must stop the test when empty, since front() and back() need at least one character.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '{');
  EXPECT_EQ(text.back(), '}');
  const auto list = nlohmann::json::parse(text);
  ASSERT_TRUE(list.is_object());
  ASSERT_EQ(list.size(), 1u);
  const auto& items = list.at("items");
  // Items are matched by position, so their order in the list counts as well as their numbers.
  const std::vector<std::pair<std::string, int>> expected = {
      {"hair", 1007}, {"eye", 1008},  {"teak", 2750},    {"nose", 1009},  {"mouth", 1010},
      {"coat", 2405}, {"tops", 2403}, {"bottoms", 2404}, {"socks", 2099}, {"shoes", 3787}};
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(items[k].size(), 2u);
    EXPECT_TRUE(items[k].at("itemno").is_number_integer());
    EXPECT_EQ(items[k].at("itemno").get<int>(), expected[k].second);
    EXPECT_EQ(items[k].at("itemtype").get<std::string>(), expected[k].first);
  }
}

// The present is opened through pop-up kind 6; after a pause and a fade-out the avatar is set
// again and wears the player's own clothes, sent as an empty record, before the view fades in.
TEST(JapaneseOpening, PresentPopupAndRestore) {
  const auto& story = played("introduction_1");
  StoryCommandParam popup;
  // The kind alone, with no text beside it.
  popup.subparameter = StorySubParam{6, std::nullopt};
  StoryCommandParam pause;
  // A pause carries its length in the time of the animation record and leaves the type unset.
  pause.animation.emplace().time = 1;
  StoryCommandParam fadeOut;
  fadeOut.animation.emplace().type = 3;
  StoryCommandParam avatar;
  avatar.character.emplace();
  avatar.character->id = MYAVATAR_ID;
  avatar.character->pos = 1;
  avatar.character->emotion = 1;
  StoryCommandParam fadeIn;
  fadeIn.animation.emplace().type = 2;
  // The {} beside AVATAR_RESTORE is a record with nothing set, so the restore command must carry
  // no parameter at all.
  const std::vector<std::pair<std::string, StoryCommandParam>> expected = {
      {"VIEWSHOWPOPUP", popup},  {"DELAY", pause},       {"VIEWANIMATION", fadeOut},
      {"CHARACTER_SET", avatar}, {"AVATAR_RESTORE", {}}, {"VIEWANIMATION", fadeIn}};
  // Row k belongs to sequence 28 + k, stored at index 27 + k: the pop-up is in 28, the avatar is
  // set in 31, and the fade-in is in 33.
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(28 + k);
    const auto& command = story.sequences[27 + k].front();
    EXPECT_EQ(commandName(command.number), expected[k].first);
    EXPECT_EQ(command.param, expected[k].second);
  }

  // Each comparison adds 0 or 1, and counting over the whole story shows that the pop-up checked
  // above is its only one.
  int popups = 0;
  for (const auto& sequence : story.sequences)
    for (const auto& command : sequence) popups += commandName(command.number) == "VIEWSHOWPOPUP";
  EXPECT_EQ(popups, 1) << "no name entry and no outfit tips pop-up";
}

// introduction_1 ends on a two-unit fade-out naming its background; introduction_2 opens on it
// with the same titles, fades out naming nothing, and then sets the over-background alone.
TEST(JapaneseOpening, ClosingsAndSharedTitles) {
  const auto& one = played("introduction_1");
  const auto& two = played("introduction_2");

  StoryCommandParam closing;
  // The middle member is the file, the same field that is read back below as data->file from the
  // opening of introduction_2.
  closing.data = StoryDataParam{std::nullopt, "bg_regular_002_01.png", std::nullopt};
  closing.animation.emplace().type = 3;
  closing.animation->time = 2;
  EXPECT_EQ(one.sequences.back().front().param, closing);

  StoryCommandParam fadeOut;
  fadeOut.animation.emplace().type = 3;
  // Index 24 is sequence 25 of 26, the one just before the over-background.
  EXPECT_EQ(two.sequences[24].front().param, fadeOut);
  StoryCommandParam overBackground;
  overBackground.data = StoryDataParam{std::nullopt, "bg_regular_000_03.png", std::nullopt};
  EXPECT_EQ(two.sequences.back().front().param, overBackground);

  EXPECT_EQ(two.sequences[0][0].param.data->file, "bg_regular_002_01.png");
  EXPECT_EQ(two.sequences[0][1].param, one.sequences[0][1].param) << "main title";
  // Index 43 is sequence 44, where introduction_1 changes its episode title. The ASSERT makes sure
  // of that before its parameters are used for comparison.
  ASSERT_EQ(commandName(one.sequences[43].front().number), "VIEWSETTITLE");
  EXPECT_EQ(two.sequences[0][2].param, one.sequences[43].front().param) << "second episode title";
  // Without this the check above could pass with one title used throughout; it shows that the
  // title of sequence 44 differs from the opening one.
  EXPECT_NE(one.sequences[0][2].param, one.sequences[43].front().param);
}

}  // namespace
}  // namespace lookbook
