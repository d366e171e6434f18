// CButtonStyle: the named looks menu items are built from, one per item state (normal, focused,
// pressed), and the registry of styles by name with the style selected last. Global state: the
// registry and the current style (made on first use; emptied by DestroyButtonStyles).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frontend/CSizableFont.h"
#include "frontend/CSpriteRef.h"

// One state's look: the item's background sprite, its shift, size and tint, where the label and
// value texts go in it, their fonts, and the sound played when an item enters the state. Lengths
// in screen units (fractions of the screen), colours 0 to 255.
struct CButtonState {
  CSpriteRef sprite;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  // Red, green, blue, alpha.
  std::array<float, 4> colour{};
  // Across 0 left, 1 centre, 2 right; down 0 top, 1 centre, 2 bottom.
  int textAlignH = 0;
  int textAlignV = 1;
  float textMarginH = 0.01f;
  float textMarginV = 0.01f;
  CSizableFont labelFont;
  CSizableFont valueFont;
  // A sound of "Data\Sound\"; "NULL" means none.
  std::string sound;
};

// A style: exactly three states. The tree builder selects a style and writes its fields; every
// item built afterwards copies the current style's states, so later changes reach only items
// built later.
struct CButtonStyle {
  static constexpr int kStateCount = 3;
  std::array<CButtonState, kStateCount> states;

  // Where state `state`'s sprite goes for an item at (x, y): centred on state 0's box, then
  // shifted by the state's offset.
  std::array<float, 2> StateOrigin(int state, float x, float y) const;
};

// The style of that name becomes current. A name selected for the first time gets a new style
// with the defaults (state 0: 0.25 x 0.05, tint alpha 128, label font 0.033 high in yellow, value
// font 0.025 in cyan, both at half alpha; states 1 and 2: 0.3 x 0.06 and opaque, 0.04 and 0.035
// high fonts, state 2 shifted by 0.01, 0.01; no sprite, texture or sound). A name selected again
// keeps whatever was written into it. The current style; valid until DestroyButtonStyles.
CButtonStyle& SelectButtonStyle(std::string_view name);
// The style selected last, or null before any selection.
CButtonStyle* GetCurrentButtonStyle();
// Frees every style with its sprites' and fonts' textures and sound names, and forgets the
// current one (the menu manager's destruction).
void DestroyButtonStyles();
