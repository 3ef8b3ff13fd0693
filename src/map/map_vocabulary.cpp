#include "lookbook/map_vocabulary.hpp"

namespace lookbook {

const MapVocabulary& mapVocabulary() {
  static const MapVocabulary vocabulary{
      Enum::fromNamed({{"EASY", 10}, {"HARD", 20}}),
      Enum::fromNamed({{"NORMAL", 1}, {"SPECIAL", 2}, {"EVENT", 3}}),
      Enum::fromNamed({{"STORY", 1}, {"BATTLE", 2}, {"MOVIE", 3}}),
      Enum::fromNamed({{"BATTLE_RESULT", 1}}),
      Enum::fromNamed({{"NORMAL", std::string("N")},
                       {"SPECIAL", std::string("S")},
                       {"EVENT", std::string("E")},
                       {"COIN", std::string("C")},
                       {"WARPNEXT", std::string("WN")},
                       {"WARPPREV", std::string("WP")}}),
  };
  return vocabulary;
}

}  // namespace lookbook
