/*
 * Builds the story's tables of names and numbers and gives out one shared set. The first call of
 * storyVocabulary builds it from the lists here, the command ids coming from a table of their own;
 * later calls return the same object by reference.
 */
#include "lookbook/story_vocabulary.hpp"

#include "core/enum_build.hpp"

namespace lookbook {
namespace {

// The command ids: name and value, in id order.
const std::vector<std::pair<std::string, Enum::Value>>& storyCommandTable();

StoryVocabulary buildVocabulary() {
  // The five enums are given by position, so their order must follow StoryVocabulary's own.
  // Swapping the first and third could go unnoticed, as both hold NONE, LEFT and RIGHT.
  return StoryVocabulary{
      core::enumFromList({"NONE", "LEFT", "RIGHT", "LEFTOUT", "RIGHTOUT", "CENTER"}),
      core::enumFromList({"NONE", "MOVE", "FADEIN", "FADEOUT"}),
      core::enumFromList({"NONE", "LEFT", "RIGHT", "UP", "DOWN"}),
      core::enumFromNamed({{"NORMAL1", 1}, {"NORMAL2", 2},   {"NORMAL3", 3},  {"SMILE", 4},
                           {"SLEEP", 5},   {"TROUBLE", 6},   {"CRY", 7},      {"SERIOUS", 8},
                           {"ANGRY", 9},   {"SURPRISE", 10}, {"WINK", 11},    {"SAD", 12},
                           {"SHY1", 13},   {"SHY2", 14},     {"BADMOOD", 15}, {"CONTEMPT", 16},
                           {"FEAR", 17},   {"LAUGH", 18},    {"SMILE2", 19},  {"INTRIGUE", 20},
                           {"RAGE", 21}}),
      core::enumFromNamed(storyCommandTable()),
  };
}

const std::vector<std::pair<std::string, Enum::Value>>& storyCommandTable() {
  // Each value is written out because the ids have gaps: VIEWSETOVERBG is 16 and the next entry,
  // SOUND_BGM, is 31.
  static const std::vector<std::pair<std::string, Enum::Value>> table = {
      {"PLAYSERIF", 1},
      {"VIEWSETBG", 10},
      {"VIEWSETTITLE", 11},
      {"VIEWSETMAINTITLE", 12},
      {"VIEWSHOWPOPUP", 13},
      {"VIEWANIMATION", 14},
      {"VIEWHIDEHEADER", 15},
      {"VIEWSETOVERBG", 16},
      {"SOUND_BGM", 31},
      {"SOUND_SE", 32},
      {"AVATAR_SET", 101},
      {"AVATAR_MOVE", 102},
      {"AVATAR_CHANGEEMOTION", 103},
      {"NPC_SET", 201},
      {"NPC_MOVE", 202},
      {"NPC_CHANGEEMOTION", 203},
      {"CHARACTER_SET", 1001},
      {"CHARACTER_UNSET", 1002},
      {"CHARACTER_MOVE", 1003},
      {"CHARACTER_SETEMOTION", 1004},
      {"CHARACTER_ZOOM", 1005},
      {"CHARACTER_ANIMATION", 1006},
      {"AVATAR_CHANGEFACE", 1101},
      {"AVATAR_RESTORE", 1102},
      {"AVATAR_CHANGECLOTHES", 1103},
      {"RVT_LOAD", 2001},
      {"RVT_UNLOAD", 2002},
      {"RVT_ATTACH", 2003},
      {"RVT_DETTACH", 2004},
      {"RVT_PLAYONCE", 2005},
      {"RVT_STOP", 2006},
      {"RVT_COMMAND", 2100},
      {"RPC_REQUEST", 3001},
      {"DELAY", 10000}};
  return table;
}

}  // namespace

const StoryVocabulary& storyVocabulary() {
  // A local static is built once even if several threads make the first call together; if building
  // throws, the next call tries again.
  static const StoryVocabulary vocabulary = buildVocabulary();
  return vocabulary;
}

}  // namespace lookbook
