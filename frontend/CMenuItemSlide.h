// CMenuItemSlide: the slider item: a knob on a track at the right of its sprite, dragged with the
// mouse or moved with the arrows, whose fraction of the track is saved in the profile and handed
// to the game mapped into a range.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frontend/CMenuItemOneInfo.h"

// Two states, each with its own track and knob; the value is the knob's fraction of the focused
// state's track, copied to the other state when the focus leaves. The track, the knob and the
// keyboard movement come from the menu look when the item is built. A held arrow moves the knob in
// every frame by its speed times the length of the last frame (game time), the speed growing from
// the start speed by the acceleration up to the top speed. The slider commits (hands minimum +
// fraction x (maximum - minimum) to its apply binding) when it loses the focus and when its page
// applies or focuses its items. Its identifier may bind a game option.
class CMenuItemSlide : public CMenuItemOneInfo {
 public:
  static constexpr std::string_view kBadFraction = " : Position slider erronee";

  CMenuItemSlide(CMenuMain* page, std::string identifier, std::string helpText, float minValue, float maxValue);
  ~CMenuItemSlide() override;

  // The states with the label at the left, then each state's track and knob at the start.
  bool Build(float x, float y, int alignH, int alignV) override;
  // The sprite and label, then the track and knob; then the frame's length from the game clock.
  void Draw(CRenderVirtual& device) override;
  // Leaving the focused state copies its fraction to the other state and commits.
  void SetState(int state) override;
  // A press on the track, within the knob's height, puts the knob there and starts a drag.
  void OnMouseDown(float x, float y, float dx, float dy) override;
  void OnMouseMove(float x, float y, float dx, float dy) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  // An arrow going down starts at the start speed; a held arrow moves the focused state's knob.
  void OnKeyDown(int scanCode, int character, const std::string& keyName) override;
  void OnKeyRepeat(int scanCode, int character, const std::string& keyName) override;
  // Whether the apply binding took the value (false without one).
  bool Commit() override;
  // After the identifier record, the fraction as a float; one that is not a number in [0, 1]
  // fails. No commit.
  RecordResult LoadFromFile(platform::ByteReader& file) override;
  void SaveToFile(platform::ByteWriter& file) const override;
  // The knob at the default fraction (the track's end), no commit.
  void ResetToDefault() override;
  int GetKind() const override;

  // The focused state's fraction of the track, 0 to 1.
  float GetFraction() const;

 private:
  // The option the identifier names, if any.
  void BindOption();
  // Every state's knob at the fraction of its track.
  void PlaceKnobs(float fraction);
  // The state's knob moved to `position` (clamped to its track) and drawn there.
  void MoveKnob(int state, float position);

  std::array<float, 2> m_knobPos{};
  std::array<float, 2> m_trackRange{};
  StateViews m_sliderViews;
  float m_frameTime = 0.0f;
  float m_speed;
  float m_startSpeed;
  float m_maxSpeed;
  float m_acceleration;
  bool m_dragging = false;
  float m_dragOffset = 0.0f;
  float m_defaultFraction = 1.0f;
  float m_minValue;
  float m_maxValue;
};
