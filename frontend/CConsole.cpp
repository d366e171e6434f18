// CConsole: the layout, the arrows of each frame and the read-outs.
#include "frontend/CConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/FrontendLinks.h"
#include "frontend/SpriteLoader.h"
#include "frontend/detail/VirtualScreen.h"
#include "race/CPartie.h"
#include "race/RaceFrontEndLink.h"
#include "simulation/boat/CBateau.h"

namespace {

CConsole* g_console = nullptr;

constexpr float kPi = 3.14159265f;
constexpr float kTurn = 2.0f * kPi;
// In the order of the Sprite enum: Build loads name i into m_sprites[i].
constexpr const char* kSpriteNames[] = {"BORDER_DEC|console01",     "BORDER_DEC|console02", "BORDER_DEC|fleche_twa",
                                        "BORDER_DEC|fleche_rudder", "BORDER_DEC|kns",       "BORDER_DEC|Degres"};
// The bottom of the first panel (virtual pixels) and the margin taken off the frame's scale.
constexpr float kPanelBottom = 590.0f;
constexpr float kScaleMargin = 0.01f;
// The arrows' pivots lie this far below their top edge (virtual pixels).
constexpr float kPivotDrop = 1.0f;
// Read-outs: places (virtual pixels), glyph size and the smoothing step.
constexpr float kReadoutX = 120.0f;
constexpr float kWindY = 36.0f;
constexpr float kSpeedY = 68.0f;
constexpr float kHeadingX = 203.0f;
constexpr float kHeadingY = 56.0f;
constexpr float kGlyph = 14.0f;
constexpr float kSpacing = 1.0f;
constexpr float kOpaque = 255.0f;
constexpr std::int32_t kSmoothStep = 100;
constexpr float kSmoothKeep = 0.8f;
constexpr float kSmoothTake = 0.2f;

// The whole part of a read-out value; 0 for a value beyond the int range or not a number, which
// no boat reaches.
int WholePart(float value) {
  // The limit lies below the largest 32-bit int, so the cast is defined; a NaN fails the
  // comparison and gives 0 as well.
  constexpr float kLimit = 1e9f;
  return std::fabs(value) < kLimit ? static_cast<int>(value) : 0;
}

}  // namespace

CConsole::CConsole(framework::GameClock& clock) : m_clock(clock) { g_console = this; }

CConsole::~CConsole() {
  // The pointer may already name a console built later, which has to stay registered.
  if (g_console == this) g_console = nullptr;
}

CConsole* CConsole::Get() { return g_console; }

bool CConsole::Build() {
  for (int i = 0; i < kSpriteCount; ++i) {
    if (!frontend::LoadSprite(m_sprites[i], kSpriteNames[i])) return false;
  }
  // A sprite's size in texture pixels is its share of the atlas times the atlas size: u from 0.25
  // to 0.75 on a 256 wide texture gives 128. Without a texture the size counts as 0.
  const auto pixelsOf = [this](Sprite sprite, bool across) {
    const CSpriteRef& ref = m_sprites[sprite];
    const CTexRAM* texture = ref.texture.Get();
    if (texture == nullptr) return 0.0f;
    return across ? (ref.u1 - ref.u0) * static_cast<float>(texture->GetWidth())
                  : (ref.v1 - ref.v0) * static_cast<float>(texture->GetHeight());
  };
  const float w1 = pixelsOf(kConsole01, true);
  const float h1 = pixelsOf(kConsole01, false);
  const float w2 = pixelsOf(kConsole02, true);
  const float h2 = pixelsOf(kConsole02, false);
  const auto width = static_cast<float>(frontend::ScreenWidth());
  const auto height = static_cast<float>(frontend::ScreenHeight());
  CQuads2D& quads = GetQuads();
  quads.Clear();
  // Half of the width the two panels leave free becomes the left margin, and the top is set h1
  // above kPanelBottom; both are then scaled from virtual to screen pixels.
  quads.SetOrigin((frontend::detail::kVirtualWidth - w1 - w2) / 2.0f * width / frontend::detail::kVirtualWidth,
                  (kPanelBottom - h1) * height / frontend::detail::kVirtualHeight);
  quads.SetFactors(width - kScaleMargin, height - kScaleMargin);
  struct Place {
    Sprite sprite;
    float x;
    float y;
  };
  // The first four places must stay in the order of kLeftPanel to kRudderArrow, because Update and
  // the pivot loop below find the arrows by quad index. The second panel starts at y = h1 - h2 so
  // that both bottoms line up: heights 100 and 80 put it at 20. The knots label is placed twice,
  // once for each speed.
  const Place places[] = {{kConsole01, 0.0f, 0.0f},  {kConsole02, w1, h1 - h2},
                          {kTwaArrow, 49.0f, 51.0f}, {kRudder, w1 + 49.0f, h1 - h2 + 21.0f},
                          {kKnots, 160.0f, 40.0f},   {kKnots, 160.0f, 72.0f},
                          {kDegrees, 250.0f, 56.0f}};
  for (const Place& place : places) {
    AddSpriteScaled(m_sprites[place.sprite], place.x, place.y, frontend::detail::kVirtualWidth,
                    frontend::detail::kVirtualHeight);
  }
  for (const std::uint32_t arrow : {kWindArrow, kRudderArrow}) {
    CQuad2D& quad = quads.GetQuads()[arrow];
    quad.centreY = quad.corners[0].y + kPivotDrop / frontend::detail::kVirtualHeight;
  }
  // Carries over a SetShown made before the build.
  quads.SetEnabled(m_shown);
  m_digitFont = NodRef<CTexRAM>::Retain(frontend::AcquireTexture(kDigitFont));
  // Smoothing starts from 0, so a steady 10 reads as rising at first: the smoothed value goes 2,
  // 3.6 and so on towards 10.
  m_smoothWind = m_smoothSpeed = 0.0f;
  m_smoothClock = 0;
  m_built = true;
  return true;
}

bool CConsole::Update() {
  // Until a Build has succeeded there may be no arrow quads to index.
  if (!m_built) return true;
  CPartie* session = frontend::Session();
  const CBateau* boat = session != nullptr ? session->GetPlayerBoat() : nullptr;
  CQuad2D* quads = GetQuads().GetQuads().data();
  float windRotation = 0.0f;
  float rudderRotation = 0.0f;
  if (boat != nullptr) {
    // One turn is added or taken off to bring the rotation into 0 to 2 pi: an angle of 1.5 pi
    // gives -0.5 pi, which becomes 1.5 pi. A single correction is enough while the angle is within
    // 3 pi of zero.
    windRotation = kPi - boat->GetTrueWindAngle();
    if (windRotation > kTurn) windRotation -= kTurn;
    if (windRotation < 0.0f) windRotation += kTurn;
    rudderRotation = -static_cast<float>(boat->GetRudder()) * kPi / 180.0f;
  }
  quads[kWindArrow].rotation = windRotation;
  quads[kRudderArrow].rotation = rudderRotation;
  if (race::RaceIndicators* indicators = session != nullptr ? session->GetIndicators() : nullptr) {
    const std::array<float, 4> colour = indicators->GetWindArrowColour();
    // The alpha is read back from the quad, so this changes the colour alone.
    SetSpriteColour(colour[0], colour[1], colour[2], quads[kWindArrow].corners[0].alpha, kWindArrow);
  }
  return true;
}

void CConsole::Render(CRenderVirtual& device) {
  if (!m_shown) return;
  CGestionVue::Render(device);
  CPartie* session = frontend::Session();
  const CBateau* boat = session != nullptr ? session->GetPlayerBoat() : nullptr;
  if (boat != nullptr && m_digitFont) DrawReadouts(device, *boat);
}

void CConsole::DrawReadouts(CRenderVirtual& device, const CBateau& boat) {
  const float wind = boat.GetWindSpeedIn();
  const float speed = boat.GetSpeed();
  // The trend is taken before the smoothed values move below, so it compares with the state left
  // by earlier frames.
  const std::array<float, 3> windColour = TrendColour(wind - m_smoothWind);
  const std::array<float, 3> speedColour = TrendColour(speed - m_smoothSpeed);
  DrawSpeedValue(device, kReadoutX, kWindY, wind, windColour[0], windColour[1], windColour[2]);
  DrawSpeedValue(device, kReadoutX, kSpeedY, speed, speedColour[0], speedColour[1], speedColour[2]);
  // This runs only while the read-outs are drawn, so the smoothed values stand still on a hidden
  // console.
  m_smoothClock += m_clock.FrameTime;
  if (m_smoothClock > kSmoothStep) {
    // Taking off one step instead of zeroing carries the rest over: seven frames of 16 ms reach
    // 112, and 12 stays. At most one step is made in a frame, so a long frame is caught up over
    // the following ones.
    m_smoothClock -= kSmoothStep;
    m_smoothWind = kSmoothKeep * m_smoothWind + kSmoothTake * wind;
    m_smoothSpeed = kSmoothKeep * m_smoothSpeed + kSmoothTake * speed;
  }
  char heading[16];
  // The boat's heading is in radians and is counted the other way round: 1 radian is 57.3 degrees
  // and prints 302, the fraction cut off.
  std::snprintf(heading, sizeof heading, "%3d", WholePart(360.0f - boat.GetHeading() * 180.0f / kPi));
  DrawText(device, kHeadingX, kHeadingY, heading, kOpaque, kOpaque, kOpaque);
}

std::array<float, 3> CConsole::TrendColour(float d) {
  if (d > 0.0f) {
    // A rise of 0.25 gives (1 - 0.5) x 255 = 127.5, cut to 127, so the colour is (127, 255, 127).
    const float c = static_cast<float>(static_cast<int>((1.0f - 2.0f * std::min(d, 0.5f)) * 255.0f));
    return {c, kOpaque, c};
  }
  // A difference of exactly 0 comes here too and gives c = 255, plain white.
  const float c = static_cast<float>(static_cast<int>((1.0f + 2.0f * std::max(d, -0.5f)) * 255.0f));
  return {kOpaque, c, c};
}

void CConsole::DrawSpeedValue(CRenderVirtual& device, float x, float y, float value, float red, float green,
                              float blue) const {
  if (value < 0.0f) {
    DrawText(device, x - 3.0f, y, "-", red, green, blue);
    // The sign is drawn apart and dropped, because floor rounds down: -3.7 would leave a fraction
    // of 0.3, while 3.7 leaves the wanted 0.7.
    value = -value;
  }
  char whole[16];
  // The width of 2 pads with a blank, so both characters read below exist: 7 gives a blank and 7,
  // 12 gives 1 and 2.
  std::snprintf(whole, sizeof whole, "%2d", WholePart(value));
  const char first[2] = {whole[0], '\0'};
  const char second[2] = {whole[1], '\0'};
  DrawText(device, x + 4.0f, y, first, red, green, blue);
  DrawText(device, x + 11.0f, y, second, red, green, blue);
  DrawText(device, x + 19.0f, y, ".", red, green, blue);
  char tenths[16];
  // The tenths are cut, not rounded: 7.28 draws 2, and 7.99 draws 9 without a carry into the whole
  // part.
  std::snprintf(tenths, sizeof tenths, "%1d", WholePart((value - std::floor(value)) * 10.0f));
  DrawText(device, x + 25.0f, y, tenths, red, green, blue);
}

void CConsole::DrawText(CRenderVirtual& device, float x, float y, const char* text, float red, float green,
                        float blue) const {
  DrawViewText(device, m_digitFont.Get(), x, y, text, kGlyph, kGlyph, kSpacing, red, green, blue, kOpaque);
}

void CConsole::SetShown(bool shown) {
  m_shown = shown;
  // The flag stops Render and this switches the quads, so the two are changed together.
  GetQuads().SetEnabled(shown);
}
