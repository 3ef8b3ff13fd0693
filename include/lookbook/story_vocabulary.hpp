// The vocabulary of the story command stream. The numbers cross to the host unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "lookbook/enum.hpp"
#include "lookbook/export.hpp"

namespace lookbook {

// The character id of the player's avatar, equal to the host's own value.
inline constexpr std::int64_t MYAVATAR_ID = -999;

// The five story enumerations, built once on first use and read-only for the layer's life.
struct StoryVocabulary {
  Enum STORY_LOCATION;   // NONE 0, LEFT 1, RIGHT 2, LEFTOUT 3, RIGHTOUT 4, CENTER 5
  Enum STORY_ANIM_TYPE;  // NONE 0, MOVE 1, FADEIN 2, FADEOUT 3
  Enum STORY_ANIM_DIR;   // NONE 0, LEFT 1, RIGHT 2, UP 3, DOWN 4
  Enum STORY_EMOTION;    // NORMAL1 1 ... RAGE 21, the host's numbering
  Enum STORY_COMMANDID;  // PLAYSERIF 1 ... DELAY 10000, 34 command ids
};

LOOKBOOK_API const StoryVocabulary& storyVocabulary();

}  // namespace lookbook
