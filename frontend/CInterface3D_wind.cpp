// CInterface3D: the wind arrow beside the player's boat and its best-VMG colour.
#include <cmath>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRepere.h"
#include "frontend/CInterface3D.h"
#include "frontend/detail/GraphicParts.h"
#include "simulation/boat/CBateau.h"

using framework::CVect3;

namespace {

// Added to the true wind angle so that angle 0 lands on the frame's z axis: cos(pi/2) is about 0
// and sin(pi/2) is 1, which puts the arrow kRadiusZ along z.
constexpr float kHalfPi = 1.57079633f;
// The arrow: its ellipse around the boat, its height, and its size (width, length at no wind and
// length added per 15 knots).
constexpr float kRadiusX = 5.0f;
constexpr float kRadiusZ = 15.0f;
constexpr float kHeight = 2.0f;
constexpr float kWidth = 0.05f;
constexpr float kBaseLength = 0.03f;
// Length added when the wind equals kGainWind. A speed of 15 gives 15 * 0.2 / 15 + 0.03 = 0.23,
// and no wind leaves 0.03.
constexpr float kLengthGain = 0.2f;
constexpr float kGainWind = 15.0f;
// The best-VMG kinds and sides of the boat's table.
constexpr int kUpwind = 0;
constexpr int kDownwind = 1;
constexpr int kFirstSide = 0;
constexpr int kSecondSide = 1;
constexpr std::array<float, 4> kYellow{255.0f, 255.0f, 0.0f, 0.0f};
constexpr std::array<float, 4> kRed{255.0f, 0.0f, 0.0f, 0.0f};
constexpr float kOrange = 128.0f;
constexpr float kBeam = 90.0f;
constexpr float kOtherBeam = 270.0f;
constexpr float kDownwindAngle = 180.0f;
constexpr float kFullTurn = 360.0f;

// Orange fading to red: green 128 k.
std::array<float, 4> Orange(float k) { return {255.0f, kOrange * k, 0.0f, 0.0f}; }

}  // namespace

// Places, turns and colours the arrow from one reading of the boat's wind. The angle stays in
// radians for the trigonometry and is converted to degrees for WindColour.
void CInterface3D::UpdateWindArrow() {
  CRepere* boatFrame = CRepere::FromLink(m_playerBoat->GetFrame());
  const float windSpeed = m_playerBoat->GetWindSpeedIn();
  if (CBoneGFX* part = frontend::detail::FirstGraphicPart(*m_windArrow)) {
    part->SetScale(CVect3(kWidth, 1.0f, windSpeed * kLengthGain / kGainWind + kBaseLength));
    part->DrawNode();
  }
  const float twa = m_playerBoat->GetTrueWindAngle();
  const float a = twa + kHalfPi;
  CVect3 at;
  boatFrame->TransformPoint(&at, std::cos(a) * kRadiusX, kHeight, std::sin(a) * kRadiusZ);
  CVect3 boat;
  boatFrame->GetPosition(&boat, framework::kWorldFrame);
  if (CRepere* frame = CRepere::FromLink(m_windArrow->GetFrame())) {
    frame->SetPosition(at, framework::kWorldFrame, true);
    // The first axis runs from the arrow towards the boat, so it needs both points in the same
    // world frame.
    frame->SetAxes(boat - at, CVect3(0.0f, 1.0f, 0.0f), framework::kWorldFrame, true);
  }
  // Both kinds of best angle are looked up at the wind speed read above, so the colour and the
  // arrow's length follow the same wind.
  const auto degrees = [this, windSpeed](int side, int kind) {
    return m_playerBoat->GetBestVmgAngle(windSpeed, side, kind) * kDegreesPerRadian;
  };
  m_windArrowColour = WindColour(twa * kDegreesPerRadian, degrees(kFirstSide, kUpwind), degrees(kSecondSide, kUpwind),
                                 degrees(kFirstSide, kDownwind), degrees(kSecondSide, kDownwind),
                                 m_playerBoat->GetSailConfig() == CBateau::kConfigSpinnaker);
  if (CBoneMesh* mesh = frontend::detail::FirstGraphicMesh(*m_windArrow)) {
    mesh->SetColor(m_windArrowColour[0], m_windArrowColour[1], m_windArrowColour[2], m_windArrowColour[3]);
  }
}

// Picks a base colour from the sail and the angle, then blends it towards green near a best-VMG
// angle. Angles are degrees on a 0 to 360 circle, with the first side's angles below the second's.
std::array<float, 4> CInterface3D::WindColour(float t, float u0, float u1, float d0, float d1, bool spinnaker) {
  std::array<float, 4> colour = kRed;
  if (spinnaker) {
    if (t >= d0 && t <= d1) {
      colour = kYellow;
    } else if (t < d0) {
      // k grows from 0 at 90 degrees to 1 at d0. With d0 = 150 and t = 120, k is 0.5 and the green
      // component is 128 * 0.25 = 32. Below 90 red is chosen explicitly, because squaring a
      // negative k would bring the orange back.
      const float k = (t - kBeam) / (d0 - kBeam);
      colour = t < kBeam ? kRed : Orange(k * k);
    } else {
      // Mirror of the other side: with d1 = 210 and t = 240, k is 30 / 60 = 0.5.
      const float k = (kOtherBeam - t) / (kOtherBeam - d1);
      colour = t > kOtherBeam ? kRed : Orange(k * k);
    }
  } else if (t >= u0 && t <= u1) {
    // Tested before the shift below, which changes u0 and u1 and would spoil this range.
    colour = kYellow;
  }
  // The upwind angles on T's side of the circle.
  for (float* u : {&u0, &u1}) {
    // With t = 350 and u0 = 10, u0 becomes 370 and the gap is 20 instead of 340. The next line
    // does the reverse: t = 10 turns 350 into -10.
    if (t >= kDownwindAngle && *u < kDownwindAngle) *u += kFullTurn;
    if (t<kDownwindAngle&& * u> kDownwindAngle) *u -= kFullTurn;
  }
  // Gaps are absolute values, so a negative number can mark that no angle was within tolerance.
  float nearest = -1.0f;
  const auto consider = [t, &nearest](float best) {
    const float g = std::fabs(t - best);
    if (g < kVmgTolerance) nearest = g;
  };
  // Under spinnaker the upwind angles take no part in the green blend.
  if (!spinnaker) {
    consider(u0);
    consider(u1);
  }
  consider(d0);
  consider(d1);
  if (nearest < 0.0f) return colour;
  // Squaring keeps the colour green for longer: at half the tolerance k is 0.25, giving three
  // quarters green and one quarter base colour. A gap of 0 gives pure green.
  const float k = (nearest / kVmgTolerance) * (nearest / kVmgTolerance);
  for (int i = 0; i < 4; ++i) colour[i] = (1.0f - k) * kVmgGreen[i] + k * colour[i];
  return colour;
}
