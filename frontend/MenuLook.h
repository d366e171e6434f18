// MenuLook: the menu look settings the tree builder sets and the pages and items read when they
// are built: the title font and layout, the page colour, the visibility mask of new items, and the
// looks of progress bars and sliders.
#pragma once

#include <array>

#include "frontend/CMenuItem.h"
#include "frontend/CSizableFont.h"
#include "frontend/CSpriteRef.h"

// Lengths in screen units (fractions of the screen), colours 0 to 255 (red, green, blue, alpha).
struct MenuLook {
  // The page titles' font and their place in the page's box (alignments as CSizableFont's).
  CSizableFont titleFont;
  int titleAlignH = CSizableFont::kAlignCentre;
  float titleMarginH = 0.01f;
  int titleAlignV = CSizableFont::kAlignStart;
  float titleMarginV = 0.01f;
  // The tint of a new page's background.
  std::array<float, 4> pageColour{255.0f, 255.0f, 255.0f, 255.0f};
  // Which position codes a new item shows under.
  std::array<bool, CMenuItem::kPositionCodes> itemMask{true, true, true, true, true, true, true, true};
  // Progress bars: the bar's sprite (none: untextured), its full length, thickness and tint.
  CSpriteRef barSprite;
  float barLength = 0.3f;
  float barHeight = 0.04f;
  std::array<float, 4> barTint{255.0f, 255.0f, 255.0f, 255.0f};
  // Sliders: the track's and the knob's sprites and sizes, and the knob's keyboard movement: its
  // speed when an arrow goes down, its top speed (screen units per second) and the speed it gains
  // per second of a held arrow.
  CSpriteRef trackSprite;
  CSpriteRef knobSprite;
  float trackLength = 0.3f;
  float trackHeight = 0.01f;
  float knobWidth = 0.01f;
  float knobHeight = 0.03f;
  float sliderStartSpeed = 0.05f;
  float sliderMaxSpeed = 0.5f;
  float sliderAcceleration = 1.0f;
};
