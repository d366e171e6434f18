// CConsole: the boat's instrument console at the bottom centre of the screen during a race: two
// panels, the true-wind-angle and rudder arrows, unit labels, and the read-outs of the true wind
// speed, the boat speed (coloured by their trend) and the compass heading. Global state: the one
// console (CConsole::Get()), set by its constructor and cleared by its destructor.
#pragma once

#include <array>
#include <cstdint>

#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "frontend/CGestionVue.h"
#include "frontend/CSpriteRef.h"

class CBateau;
class CRenderVirtual;
class CTexRAM;

// Its sprites come from the atlas "BORDER_DEC", placed in virtual pixels of a frame whose panels
// are centred across the screen with the bottom of the first at y 590; the read-outs are drawn
// every frame with the 8 x 8 grid font "typo_ql_blanc". The wind arrow takes the colour of the
// race's 3-D wind arrow. Values are kept and computed in float. It takes no input. Main thread
// only.
class CConsole : public CGestionVue {
 public:
  // Sprite indices.
  static constexpr std::uint32_t kLeftPanel = 0;
  static constexpr std::uint32_t kRightPanel = 1;
  static constexpr std::uint32_t kWindArrow = 2;
  static constexpr std::uint32_t kRudderArrow = 3;
  static constexpr const char* kDigitFont = "typo_ql_blanc";

  // Shown, nothing built. Times come from the clock (the process-wide one unless given another).
  explicit CConsole(framework::GameClock& clock = framework::TheGameClock());
  // Lets the digit font go.
  ~CConsole() override;

  // The one console, or null.
  static CConsole* Get();

  // Loads the seven sprites and lays them out, takes the digit font and restarts the smoothing;
  // false (nothing else set) when a sprite is missing, after the atlas loader's box.
  bool Build() override;
  // The arrows turned to the player's boat's true wind angle (pi - it) and rudder (whole degrees);
  // both straight without a player boat. True.
  bool Update() override;
  // The sprites, then with a player boat the read-outs: true wind speed at (120, 36), boat speed
  // at (120, 68), both with one decimal, white when steady, greener as the value rises above its
  // smoothed value and redder as it falls (fully at 0.5); the heading (360 for north) at (203,
  // 56). The smoothed values move a fifth of the way every 100 ms of game time. Nothing when not
  // shown.
  void Render(CRenderVirtual& device) override;
  // A signed value with one decimal at (x, y) virtual pixels of the console frame: "-" at x - 3
  // when negative, the whole part's last two characters ("%2d") at x + 4 and x + 11, "." at x + 19,
  // the tenths at x + 25; 14 x 14 glyphs.
  void DrawSpeedValue(CRenderVirtual& device, float x, float y, float value, float red, float green, float blue) const;

  // Shows or hides the console (its flag and its sprites); Toggle flips both.
  void SetShown(bool shown);
  void Toggle() { SetShown(!m_shown); }
  bool IsShown() const { return m_shown; }
  float GetSmoothWind() const { return m_smoothWind; }
  float GetSmoothSpeed() const { return m_smoothSpeed; }

  // The read-out colour of a value d above its smoothed value: (c, 255, c) rising, (255, c, c)
  // falling, c the whole part of (1 - 2 min(|d|, 0.5)) x 255.
  static std::array<float, 3> TrendColour(float d);

 private:
  enum Sprite { kConsole01, kConsole02, kTwaArrow, kRudder, kKnots, kDegrees, kSpriteCount };

  void DrawReadouts(CRenderVirtual& device, const CBateau& boat);
  void DrawText(CRenderVirtual& device, float x, float y, const char* text, float red, float green, float blue) const;

  framework::GameClock& m_clock;
  std::array<CSpriteRef, kSpriteCount> m_sprites;
  NodRef<CTexRAM> m_digitFont;
  bool m_built = false;
  bool m_shown = true;
  float m_smoothWind = 0.0f;
  float m_smoothSpeed = 0.0f;
  std::int32_t m_smoothClock = 0;
};
