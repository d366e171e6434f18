// MenuLook: the menu look settings the tree builder sets and the pages and items read when they
// are built: the title font and layout, the page colour and the visibility mask of new items.
#pragma once

#include <array>

#include "frontend/CMenuItem.h"
#include "frontend/CSizableFont.h"

struct MenuLook {
  // The page titles' font and their place in the page's box (alignments as CSizableFont's).
  CSizableFont titleFont;
  int titleAlignH = CSizableFont::kAlignCentre;
  float titleMarginH = 0.01f;
  int titleAlignV = CSizableFont::kAlignStart;
  float titleMarginV = 0.01f;
  // The tint of a new page's background (red, green, blue, alpha, 0 to 255).
  std::array<float, 4> pageColour{255.0f, 255.0f, 255.0f, 255.0f};
  // Which position codes a new item shows under.
  std::array<bool, CMenuItem::kPositionCodes> itemMask{true, true, true, true, true, true, true, true};
};
