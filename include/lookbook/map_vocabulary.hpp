// The map vocabulary (the module map.map_enum): the enumerations the map data are written in.
// The numbers cross to the host unchanged.
#pragma once

#include "lookbook/enum.hpp"
#include "lookbook/export.hpp"

namespace lookbook {

// The five map enumerations, built once on first use and read-only for the layer's life.
struct MapVocabulary {
  Enum MAP_DIFFCULTY;  // EASY 10, HARD 20: the difficulty codes the host passes (so spelled)
  Enum DOT_TYPE;       // NORMAL 1, SPECIAL 2, EVENT 3: the kind of a dotted path
  Enum SQ_TYPE;        // STORY 1, BATTLE 2, MOVIE 3: the kind of a stage step (no map has MOVIE)
  Enum SQ_COND_TYPE;   // BATTLE_RESULT 1: the kind of a step's condition
  Enum SQUARE_TYPE;    // NORMAL "N", SPECIAL "S", EVENT "E", COIN "C", WARPNEXT "WN",
                       // WARPPREV "WP": text values, used by no map
};

LOOKBOOK_API const MapVocabulary& mapVocabulary();

}  // namespace lookbook
