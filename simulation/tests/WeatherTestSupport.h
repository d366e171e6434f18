// Test support of the weather tests: the simulation's scene fixture with the factory rows of the
// weather classes, the weather folder, frames placed in a tree the test holds, and the game clock
// stepped by hand.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "simulation/weather/CBhvMeteo.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"

namespace weather_test {

using framework::CVect3;

using simulation_test::kPi;
inline constexpr float kTwoPi = 2.0f * kPi;

inline float Degrees(float d) { return d * kPi / 180.0f; }

// The difference a − b brought into (−π, π].
inline float AngleDifference(float a, float b) {
  float d = std::fmod(a - b, kTwoPi);
  if (d > kPi) d -= kTwoPi;
  if (d <= -kPi) d += kTwoPi;
  return d;
}

// A new frame holding `object` (a fresh object, whose first reference the frame takes), added
// below `parent` and then placed at world (x, 0, z).
template <class T>
T* PlaceOnNewFrame(T* object, CRepere* parent, float x, float z) {
  auto* frame = new CGMRepere();
  frame->AddRef();
  object->AddRef();
  frame->SetAttachedObject(object);
  parent->AddChildFrame(frame);
  frame->Release();
  frame->SetPosition(CVect3(x, 0.0f, z), framework::kWorldFrame, false);
  return object;
}

// The simulation fixture with the weather folder, the factory rows of the weather classes, a root
// frame at the origin, and the clock's frame time and race start set by hand. The tree goes and
// the clock is reset afterwards.
class WeatherFixture : public simulation_test::SimulationFixture {
 protected:
  void SetUp() override {
    SimulationFixture::SetUp();
    std::filesystem::create_directories(Base() / "atom" / "weather");
    folders.folders[5] = "atom/weather/";
    Make<CBhvMeteo>(framework::ClassIdOf("CBhvMeteo"));
    Make<CMeteoElt>(framework::ClassIdOf("CMeteoElt"));
    Make<CMeteoPoint>(framework::ClassIdOf("CMeteoPoint"));
    Make<CMeteoView>(framework::ClassIdOf("CMeteoView"));
    m_root = NodRef<CGMRepere>::Adopt(new CGMRepere());
    SetClock(0, 0);
  }
  void TearDown() override {
    m_root.Reset();
    SetClock(0, 0);
    SimulationFixture::TearDown();
  }

  CGMRepere* Root() { return m_root.Get(); }

  template <class T>
  T* Place(T* object, CRepere* parent, float x, float z) {
    return PlaceOnNewFrame(object, parent, x, z);
  }
  // A view of that kind, base wind and size below the root, its corner at (x, z).
  CMeteoView* PlaceView(int kind, float speed, float direction, float size = 4000.0f, float x = -2000.0f,
                        float z = -2000.0f) {
    auto* view = new CMeteoView();
    view->SetKind(kind);
    view->SetBaseSpeed(speed);
    view->SetBaseDirection(direction);
    view->SetSizeX(size);
    view->SetSizeZ(size);
    return Place(view, Root(), x, z);
  }
  // A zone of that mode, base wind and size below `parent`, its corner at (x, z).
  CMeteoElt* PlaceZone(CRepere* parent, int mode, float speed, float direction, float x, float z, float size = 100.0f) {
    auto* zone = new CMeteoElt();
    zone->SetMode(mode);
    zone->SetBaseSpeed(speed);
    zone->SetBaseDirection(direction);
    zone->SetSizeX(size);
    zone->SetSizeZ(size);
    return Place(zone, parent, x, z);
  }
  // The frame time the next steps read and the race time now, in milliseconds.
  static void SetClock(int frameMs, int raceMs) {
    framework::GameClock& clock = framework::TheGameClock();
    clock.FrameTime = frameMs;
    clock.RaceStartTime = 0;
    clock.GameTime = raceMs;
  }

 private:
  NodRef<CGMRepere> m_root;
};

}  // namespace weather_test
