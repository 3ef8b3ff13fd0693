/*
 * Builds the five map enumerations once, on the first call, and hands every caller the same
 * object. They are passed by position, so their order must follow the declaration of
 * MapVocabulary; the first four hold numbers, the last texts.
 */
#include "lookbook/map_vocabulary.hpp"

#include "core/enum_build.hpp"

namespace lookbook {

const MapVocabulary& mapVocabulary() {
  static const MapVocabulary vocabulary{
      core::enumFromNamed({{"EASY", 10}, {"HARD", 20}}),
      core::enumFromNamed({{"NORMAL", 1}, {"SPECIAL", 2}, {"EVENT", 3}}),
      core::enumFromNamed({{"STORY", 1}, {"BATTLE", 2}, {"MOVIE", 3}}),
      core::enumFromNamed({{"BATTLE_RESULT", 1}}),
      core::enumFromNamed({{"NORMAL", std::string("N")},
                           {"SPECIAL", std::string("S")},
                           {"EVENT", std::string("E")},
                           {"COIN", std::string("C")},
                           {"WARPNEXT", std::string("WN")},
                           {"WARPPREV", std::string("WP")}}),
  };
  return vocabulary;
}

}  // namespace lookbook
