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

// Class 1 about 8 m, class 2 about 14 m, class 3 about 24 m; the largest broaches under spinnaker.
constexpr std::array<BoatClass, 3> kClasses{{
    {"melge", 8.0f, 7.0f, 8.0f, 3.0f, 0.0f, 3},
    {"corel", 14.0f, 9.0f, 10.0f, 3.0f, 0.0f, 4},
    {"acup", 24.0f, 11.0f, 12.0f, 3.0f, 0.5f, 6},
}};

// The rudder's drag: a fifth of 0.5 per step in square rudder units (1 - r^2 x 0.15 x 0.00001),
// so a boat turning at 50 frames a second keeps enough way to finish a tack.
constexpr float kDragCoefficient = 0.15f;

// Polar sampling: curves at these wind speeds, points every 15 degrees over the whole turn.
constexpr std::array<float, 8> kCurveWinds{4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 16.0f, 20.0f, 25.0f};
constexpr int kPointStepDegrees = 15;
constexpr float kWindScale = 8.0f;

// The genoa's shape: nothing within 10 degrees of the wind, a rise (25 degrees to 63 % of it) to a
// broad maximum across the wind, easing off to 0.75 dead downwind.
constexpr float kGenoaDeadAngle = 10.0f;
constexpr float kGenoaRise = 25.0f;
// The spinnaker's: a tenth of its best until 55 degrees, full from 135 to 150, easing off
// downwind. Both are 0 head to wind only: a run of zero points before a rise would make the
// curves' spline dip below zero.
constexpr float kSpinnakerFirst = 55.0f;
constexpr float kSpinnakerFull = 135.0f;
constexpr float kSpinnakerTop = 1.15f;
constexpr float kSpinnakerFloor = 0.1f;

float SmoothStep(float edge0, float edge1, float x) {
  if (x <= edge0) return 0.0f;
  if (x >= edge1) return 1.0f;
  const float u = (x - edge0) / (edge1 - edge0);
  return u * u * (3.0f - 2.0f * u);
}

// The angle off the wind in degrees, 0 to 180 on either side.
float OffTheWind(float angle) {
  const float degrees = angle * 180.0f / kPi;
  return degrees > 180.0f ? 360.0f - degrees : degrees;
}

float GenoaShape(float degrees) {
  if (degrees <= kGenoaDeadAngle) return 0.0f;
  const float rise = 1.0f - std::exp(-(degrees - kGenoaDeadAngle) / kGenoaRise);
  return rise * (0.85f + 0.15f * SmoothStep(40.0f, 100.0f, degrees)) *
         (1.0f - 0.25f * SmoothStep(110.0f, 180.0f, degrees));
}

float SpinnakerShape(float degrees) {
  if (degrees <= 0.0f) return 0.0f;
  const float shape = kSpinnakerTop * SmoothStep(kSpinnakerFirst, kSpinnakerFull, degrees) *
                      (1.0f - 0.35f * SmoothStep(150.0f, 180.0f, degrees));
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
  const float shape = config == CBateau::kConfigSpinnaker ? SpinnakerShape(degrees) : GenoaShape(degrees);
  return boatClass.speedScale * (1.0f - std::exp(-wind / kWindScale)) * shape;
}

NodRef<CBateau> MakeBoat(const BoatClass& boatClass) {
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->SetName(std::string(boatClass.name));
  boat->SetInertia(boatClass.inertia);
  boat->SetTurnScale(boatClass.turnScale);
  boat->SetDragCoefficient(kDragCoefficient);
  boat->SetBroachFactor(boatClass.broachFactor);
  for (const int config : {CBateau::kConfigGenoa, CBateau::kConfigSpinnaker}) {
    boat->AddPolar(MakePolar(boatClass, config).Get());
  }
  boat->BuildVmgTable();
  return boat;
}

}  // namespace basegen
