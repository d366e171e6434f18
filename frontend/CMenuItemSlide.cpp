// CMenuItemSlide: the track and knob, mouse and keyboard, the value, its record and its options.
#include "frontend/CMenuItemSlide.h"

#include <algorithm>

#include "framework/time/GameClock.h"
#include "frontend/CMenuMain.h"
#include "frontend/FrontendLinks.h"
#include "frontend/MenuLook.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// Keeps a slider's value as the knob's distance along the focused state's track. Mouse and arrow
// input both end in MoveKnob, which clamps the distance and shifts the drawn knob. GetFraction
// turns that distance into the 0 to 1 value that is saved, and Commit maps it into the game's
// range. Build must run before a fraction is placed, because the track ranges are 0 until then and
// every position would clamp to 0.
constexpr std::uint32_t kTrackQuad = 0;
constexpr std::uint32_t kKnobQuad = 1;
constexpr float kSecondsPerMillisecond = 0.001f;

float ValueOf(const MenuValue& value) {
  const float* number = std::get_if<float>(&value);
  // A value holding another type counts as 0.
  return number != nullptr ? *number : 0.0f;
}

void SetMouseSensitivity(const MenuValue& value) {
  // The link is fetched at each call, so without an engine the value is simply dropped.
  if (frontend::EngineLink* engine = frontend::GetEngineLink()) engine->SetMouseSensitivity(ValueOf(value));
}

void SetMusicVolume(const MenuValue& value) {
  if (frontend::EngineLink* engine = frontend::GetEngineLink()) engine->SetMusicVolume(ValueOf(value));
}

}  // namespace

CMenuItemSlide::CMenuItemSlide(CMenuMain* page, std::string identifier, std::string helpText, float minValue,
                               float maxValue)
    : CMenuItemOneInfo(page, std::move(identifier), std::move(helpText)),
      m_speed(Look().sliderStartSpeed),
      m_startSpeed(Look().sliderStartSpeed),
      m_maxSpeed(Look().sliderMaxSpeed),
      m_acceleration(Look().sliderAcceleration),
      m_minValue(minValue),
      m_maxValue(maxValue) {
  SetSaved(true);
  BindOption();
}

CMenuItemSlide::~CMenuItemSlide() = default;

void CMenuItemSlide::BindOption() {
  const std::string identifier = GetIdentifier();
  // The identifier must match this spelling exactly; one that matches neither option leaves the
  // binder as it was.
  if (identifier == "MOUSE_SENSIBILTY") m_applyBinder.Set1(SetMouseSensitivity);
  if (identifier == "MUSIC") m_applyBinder.Set1(SetMusicVolume);
}

bool CMenuItemSlide::Build(float x, float y, int, int alignV) {
  // The caller's horizontal alignment is ignored: the label stands at the start because the track
  // takes the other end.
  if (!CMenuItemOneInfo::Build(x, y, CSizableFont::kAlignStart, alignV)) return false;
  const MenuLook& look = Look();
  m_speed = m_startSpeed = look.sliderStartSpeed;
  m_maxSpeed = look.sliderMaxSpeed;
  m_acceleration = look.sliderAcceleration;
  for (std::size_t i = 0; i < m_knobPos.size(); ++i) {
    const CButtonState& state = GetStateLook(static_cast<int>(i));
    const std::array<float, 4>& tint = state.valueFont.GetColour();
    const Rect rect = GetStateGeometry(static_cast<int>(i));
    const float height = rect.y1 - rect.y0;
    // The track ends one text margin before the sprite's right edge: an edge at 400, a margin of
    // 10 and a length of 120 put it at 270.
    const float trackX = rect.x1 - state.textMarginH - look.trackLength;
    // A knob wider than its track cannot move: its range is empty, never negative.
    m_trackRange[i] = std::max(look.trackLength - look.knobWidth, 0.0f);
    // A rebuild puts the knob back at the start, so a loaded or default fraction has to be placed
    // again afterwards.
    m_knobPos[i] = 0.0f;
    CGestionVue& view = m_sliderViews[i];
    ResetView(view);
    // The track goes in first and the knob second, which is what kTrackQuad and kKnobQuad count
    // on.
    view.AddSprite(look.trackSprite, trackX, rect.y0 + (height - look.trackHeight) / 2.0f, look.trackLength,
                   look.trackHeight, tint[0], tint[1], tint[2], tint[3], 0.0f, 0.0f, 0.0f, 1.0f);
    view.AddSprite(look.knobSprite, trackX, rect.y0 + (height - look.knobHeight) / 2.0f, look.knobWidth,
                   look.knobHeight, tint[0], tint[1], tint[2], tint[3], 0.0f, 0.0f, 0.0f, 1.0f);
  }
  return true;
}

void CMenuItemSlide::Draw(CRenderVirtual& device) {
  CMenuItemOneInfo::Draw(device);
  if (IsBuilt()) m_sliderViews[static_cast<std::size_t>(m_state)].Render(device);
  // Kept in seconds for OnKeyRepeat, whose movement therefore uses the length of the last drawn
  // frame.
  m_frameTime = static_cast<float>(framework::TheGameClock().FrameTime) * kSecondsPerMillisecond;
}

void CMenuItemSlide::SetState(int state) {
  if (m_state == kFocused && state != kFocused) {
    // Runs while m_state still says focused; the base call below changes it. The focused knob
    // keeps its place and the other state's knob takes the same fraction.
    PlaceKnobs(GetFraction());
    m_dragging = false;
    Commit();
  }
  CMenuItemOneInfo::SetState(state);
}

void CMenuItemSlide::OnMouseDown(float x, float y, float, float) {
  const CQuads2D& quads = m_sliderViews[static_cast<std::size_t>(m_state)].GetQuads();
  // An unbuilt slider has no quads, so this guards both reads below.
  if (quads.GetCount() <= kKnobQuad) return;
  const CQuad2D& track = quads.GetQuads()[kTrackQuad];
  const CQuad2D& knob = quads.GetQuads()[kKnobQuad];
  // Quad corners are in page coordinates, so the page origin is taken off the mouse position
  // first.
  const float px = x - GetPage()->GetOriginX();
  const float py = y - GetPage()->GetOriginY();
  if (!(px > track.corners[0].x && px < track.corners[2].x && py > knob.corners[0].y && py < knob.corners[2].y)) {
    return;
  }
  m_dragging = true;
  MoveKnob(m_state, px - track.corners[0].x);
  // Taken after the clamp, so the knob follows the mouse from where it really stands. With a track
  // from 270 to 390 and a range of 100, a press at 385 puts the knob at 100 and the offset at
  // -285; moving to 380 gives 95.
  m_dragOffset = m_knobPos[static_cast<std::size_t>(m_state)] - px;
}

void CMenuItemSlide::OnMouseMove(float x, float, float, float) {
  if (m_dragging) MoveKnob(m_state, x - GetPage()->GetOriginX() + m_dragOffset);
}

void CMenuItemSlide::OnMouseUp(float, float, float, float) { m_dragging = false; }

void CMenuItemSlide::OnKeyDown(int scanCode, int, const std::string&) {
  if (scanCode == kLeftKey || scanCode == kRightKey) m_speed = m_startSpeed;
}

void CMenuItemSlide::OnKeyRepeat(int scanCode, int, const std::string&) {
  if (scanCode != kLeftKey && scanCode != kRightKey) return;
  // The step uses the speed before it grows: at 100 per second, an acceleration of 200 and a 0.02
  // s frame, the knob moves 2 and the speed becomes 104.
  const float step = (scanCode == kRightKey ? m_speed : -m_speed) * m_frameTime;
  MoveKnob(kFocused, m_knobPos[kFocused] + step);
  m_speed = std::min(m_speed + m_acceleration * m_frameTime, m_maxSpeed);
}

bool CMenuItemSlide::Commit() {
  if (!AppliesToGame()) return false;
  // A range of 0.5 to 2.5 at fraction 0.25 gives 1.0.
  const float value = m_minValue + GetFraction() * (m_maxValue - m_minValue);
  return m_applyBinder.Invoke1(value) != CMenuCallback::kUnbound;
}

RecordResult CMenuItemSlide::LoadFromFile(platform::ByteReader& file) {
  RecordResult result = CMenuItemOneInfo::LoadFromFile(file);
  if (!result.IsRead()) return result;
  if (file.Remaining() < sizeof(float)) return CutRecord();
  const float fraction = file.F32();
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. The
  // knobs move only after this check.
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return RecordFailure(RecordResult::Status::kBadValue, kBadFraction);
  PlaceKnobs(fraction);
  return result;
}

void CMenuItemSlide::SaveToFile(platform::ByteWriter& file) const {
  CMenuItemOneInfo::SaveToFile(file);
  file.F32(GetFraction());
}

void CMenuItemSlide::ResetToDefault() { PlaceKnobs(m_defaultFraction); }

int CMenuItemSlide::GetKind() const { return kKindSlider; }

float CMenuItemSlide::GetFraction() const {
  // A knob as wide as its track leaves a range of 0, which reads as 0 instead of dividing by it.
  return m_trackRange[kFocused] > 0.0f ? m_knobPos[kFocused] / m_trackRange[kFocused] : 0.0f;
}

void CMenuItemSlide::PlaceKnobs(float fraction) {
  // Scaled by each state's own range, so tracks of different lengths still show the same fraction.
  for (std::size_t i = 0; i < m_knobPos.size(); ++i) MoveKnob(static_cast<int>(i), m_trackRange[i] * fraction);
}

void CMenuItemSlide::MoveKnob(int state, float position) {
  const auto i = static_cast<std::size_t>(state);
  // std::clamp needs an upper bound not below the lower one, which is why Build never stores a
  // negative range.
  m_knobPos[i] = std::clamp(position, 0.0f, m_trackRange[i]);
  // The knob was built at the track's left end, so its position serves directly as the offset.
  m_sliderViews[i].SetSpriteOffset(m_knobPos[i], 0.0f, kKnobQuad);
}
