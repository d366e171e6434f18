// FlagContent: the country flags over the boats, our own simplified drawings, one a sub-texture of
// the atlas "FLAGS" named after its country.
#pragma once

#include "tools/basegen/AtlasPainter.h"

namespace basegen {

// "FLAGS" (256 x 256): a 32 x 20 flag for each country the race-message overlay names, in its
// order, each framed by a dark pixel so it shows over white water.
Atlas FlagAtlas();

}  // namespace basegen
