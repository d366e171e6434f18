// DialogUnits: dialog units turned into pixels at the dialog font of the templates, "MS Sans Serif"
// 8 points.
#pragma once

#include "platform/ui/DialogTemplate.h"

namespace platform::ui {

// The 8-point dialog font's average character is 6 pixels wide and 13 high: a horizontal unit is
// a quarter of the width, a vertical unit an eighth of the height.
inline constexpr int kBaseUnitX = 6;
inline constexpr int kBaseUnitY = 13;
inline constexpr int kUnitsPerBaseX = 4;
inline constexpr int kUnitsPerBaseY = 8;
// The toolkit font size closest to 8 points at 96 dots per inch.
inline constexpr int kDialogFontSize = 11;

// Rounded to the nearest pixel.
constexpr int PixelsX(int units) { return (units * kBaseUnitX + kUnitsPerBaseX / 2) / kUnitsPerBaseX; }
constexpr int PixelsY(int units) { return (units * kBaseUnitY + kUnitsPerBaseY / 2) / kUnitsPerBaseY; }

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

constexpr PixelRect ToPixels(const DialogRect& rect) {
  return {PixelsX(rect.x), PixelsY(rect.y), PixelsX(rect.width), PixelsY(rect.height)};
}

}  // namespace platform::ui
