// BoatClasses: the class table, the polar shapes and the boats built from them.
#include "tools/basegen/BoatClasses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "simulation/boat/CBateau.h"
#include "simulation/polars/CVPP.h"

namespace basegen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Class 1 a sportsboat of about 8 m, hiked flat and quick through a tack; class 2 a keelboat of
// about 14 m; class 3 a racing yacht of about 24 m, heavy enough to carry its way through a
// slow tack, and the one that broaches under spinnaker when overpowered. Inertia, turn scale, heel
// scale and leeway scale give, close-hauled in 12 kn, a heel of about 18, 22 and 20 degrees,
// tacks of about 7, 8 and 11 seconds losing a little over a quarter of the speed, and 3 to 5
// degrees of leeway.
constexpr std::array<BoatClass, 3> kClasses{{
    {"melge", 8.0f, 9.7f, 16.0f, 2.6f, 3.4f, 3.2f, 0.0f, 3},
    {"corel", 14.0f, 11.9f, 24.0f, 4.0f, 4.3f, 5.2f, 0.0f, 4},
    {"acup", 24.0f, 15.3f, 32.0f, 6.5f, 3.9f, 7.9f, 0.5f, 6},
}};

// The rudder's drag: 1 - r^2 x 0.05 x 0.00001 per step, so a boat tacking at 50 frames a second
// loses about 1 % of its speed a second to the rudder itself.
constexpr float kDragCoefficient = 0.05f;

// Polar sampling: curves at these wind speeds, points every 5 degrees over the whole turn (the
// best angles fall between the points, so they need a close sampling).
constexpr std::array<float, 8> kCurveWinds{4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 16.0f, 20.0f, 25.0f};
constexpr int kPointStepDegrees = 5;
constexpr float kWindScale = 8.0f;
// The shapes change between the lightest and the strongest curve's wind.
constexpr float kLightWind = 4.0f;
constexpr float kStrongWind = 25.0f;

// The genoa's shape: a steep rise from its dead angle (23 degrees in light air, 18 in a breeze)
// over kGenoaRise degrees, so the boat points higher as the wind builds; a broad maximum across
// the wind, easing off to 0.6 of it dead downwind.
constexpr float kGenoaDeadLight = 23.0f;
constexpr float kGenoaDeadStrong = 18.0f;
constexpr float kGenoaRise = 12.0f;
constexpr float kGenoaCloseHauled = 0.93f;
constexpr float kGenoaDownwindLoss = 0.4f;
// Closer to the wind than its dead angle the genoa still drifts the boat at this share of its
// best: a run of zero points before the rise would make the curves' spline dip below zero.
constexpr float kGenoaFloor = 0.04f;
// The spinnaker's: a tenth of its best until 50 degrees, full from 104, then easing off from its
// peak (135 degrees in light air, 152 in a breeze) to 180 by a share (0.35 in light air, 0.24 in
// a breeze), so the best downwind angle deepens as the wind builds. Head to wind it is 0.
constexpr float kSpinnakerFirst = 50.0f;
constexpr float kSpinnakerFull = 104.0f;
constexpr float kSpinnakerTop = 1.06f;
constexpr float kSpinnakerFloor = 0.1f;
constexpr float kSpinnakerPeakLight = 135.0f;
constexpr float kSpinnakerPeakStrong = 152.0f;
constexpr float kSpinnakerLossLight = 0.35f;
constexpr float kSpinnakerLossStrong = 0.24f;

float SmoothStep(float edge0, float edge1, float x) {
  if (x <= edge0) return 0.0f;
  if (x >= edge1) return 1.0f;
  const float u = (x - edge0) / (edge1 - edge0);
  return u * u * (3.0f - 2.0f * u);
}

// From the light-air value at kLightWind to the strong-wind value at kStrongWind, held beyond.
float ByWind(float light, float strong, float wind) {
  const float u = std::clamp((wind - kLightWind) / (kStrongWind - kLightWind), 0.0f, 1.0f);
  return light + (strong - light) * u;
}

// The angle off the wind in degrees, 0 to 180 on either side.
float OffTheWind(float angle) {
  const float degrees = angle * 180.0f / kPi;
  return degrees > 180.0f ? 360.0f - degrees : degrees;
}

float GenoaShape(float degrees, float wind) {
  if (degrees <= 0.0f) return 0.0f;
  const float dead = ByWind(kGenoaDeadLight, kGenoaDeadStrong, wind);
  const float rise = 1.0f - std::exp(-std::max(0.0f, degrees - dead) / kGenoaRise);
  const float shape = rise * (kGenoaCloseHauled + (1.0f - kGenoaCloseHauled) * SmoothStep(40.0f, 95.0f, degrees)) *
                      (1.0f - kGenoaDownwindLoss * SmoothStep(100.0f, 180.0f, degrees));
  return std::max(kGenoaFloor, shape);
}

float SpinnakerShape(float degrees, float wind) {
  if (degrees <= 0.0f) return 0.0f;
  const float peak = ByWind(kSpinnakerPeakLight, kSpinnakerPeakStrong, wind);
  const float loss = ByWind(kSpinnakerLossLight, kSpinnakerLossStrong, wind);
  const float shape = kSpinnakerTop * SmoothStep(kSpinnakerFirst, kSpinnakerFull, degrees) *
                      (1.0f - loss * SmoothStep(peak, 180.0f, degrees));
  return std::max(kSpinnakerFloor, shape);
}

NodRef<CVPP> MakePolar(const BoatClass& boatClass, int config) {
  NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
  polar->ClearCurves();
  for (const float wind : kCurveWinds) {
    NodRef<CCourbeVPP> curve = NodRef<CCourbeVPP>::Adopt(new CCourbeVPP());
    curve->ClearPoints();
    curve->SetWindSpeed(wind);
    for (int degrees = 0; degrees <= 360; degrees += kPointStepDegrees) {
      const float angle = static_cast<float>(degrees) * kPi / 180.0f;
      curve->AddPoint(PolarSpeed(boatClass, config, angle, wind), angle);
    }
    polar->AddCurve(curve.Get());
  }
  polar->SetConfig(config);
  return polar;
}

}  // namespace

std::span<const BoatClass> BoatClasses() { return kClasses; }

const BoatClass* FindBoatClass(std::string_view name) {
  for (const BoatClass& c : kClasses) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

float PolarSpeed(const BoatClass& boatClass, int config, float angle, float wind) {
  const float degrees = OffTheWind(angle);
  const float shape = config == CBateau::kConfigSpinnaker ? SpinnakerShape(degrees, wind) : GenoaShape(degrees, wind);
  return boatClass.speedScale * (1.0f - std::exp(-wind / kWindScale)) * shape;
}

NodRef<CBateau> MakeBoat(const BoatClass& boatClass) {
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->SetName(std::string(boatClass.name));
  boat->SetInertia(boatClass.inertia);
  boat->SetTurnScale(boatClass.turnScale);
  boat->SetDragCoefficient(kDragCoefficient);
  boat->SetHeelScale(boatClass.heelScale);
  boat->SetLeewayScale(boatClass.leewayScale);
  boat->SetBroachFactor(boatClass.broachFactor);
  for (const int config : {CBateau::kConfigGenoa, CBateau::kConfigSpinnaker}) {
    boat->AddPolar(MakePolar(boatClass, config).Get());
  }
  boat->BuildVmgTable();
  return boat;
}

}  // namespace basegen
