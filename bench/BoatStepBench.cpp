// Boats stepped per second: eight generated boats (the "acup" class as the level bases hold it,
// polars of both sail configurations) on frames below one scene root, each driven by its ship
// movement at 50 frames a second, on one core: once in a steady 12-kn wind (a weather view without
// zones, never stepped), once in the generated race site's weather (its wind view stepped every
// frame, with its noise, oscillation and drifting gust). Both wind views slow the wind behind each
// of the eight boats (their shadows). The figure is simulated seconds per wall-clock second for
// the eight boats together (goal: at least 1000; the aim is 2000). One step of one boat includes:
// the weather view's wind query (its zones and the eight shadows), the true wind angle and the
// eased-sheet wind, the spinnaker state step, the wind vector, heel, the polar evaluation and sail
// trim whenever the true wind angle or wind changed (every frame here, the boats turning on their
// rudders), the crew posture choice, the speed lag, the broach check, the arc turn, leeway,
// and the frame's new position and angles (with the rotation message back to the boat).
#include <benchmark/benchmark.h>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/WeatherContent.h"

namespace {

constexpr int kBoats = 8;
constexpr int kFrameMs = 20;

// The id the bench gives the site's drift box.
constexpr std::int32_t kDriftBoxId = 900000;

// Eight boats on frames in a row below the root, on headings from close-hauled to a run, half of
// them with some rudder so their true wind angle changes every frame.
struct Fleet {
  Fleet() {
    CreateMessageGroups();
    for (int i = 0; i < kBoats; ++i) {
      NodRef<CBateau> made = basegen::MakeBoat(*basegen::FindBoatClass("acup"));
      CBateau* boat = made.GiveUp();
      auto* frame = new CGMRepere();
      frame->AddRef();
      frame->SetAngles(0.0f, 2.4f + 0.4f * static_cast<float>(i), 0.0f, -1, false);
      frame->SetPosition(framework::CVect3(30.0f * static_cast<float>(i), 0.0f, 0.0f), framework::kWorldFrame, false);
      frame->SetAttachedObject(boat);
      root->AddChildFrame(frame);
      frame->Release();
      auto* movement = new CBhvShipMovement();
      movement->AddRef();
      boat->AddBehaviour(movement);
      boat->ActivateBehaviour(movement);
      boat->SetRudder(i % 2 == 0 ? 0 : 3, false);
      boats.push_back(boat);
    }
    framework::TheGameClock().FrameTime = kFrameMs;
  }
  ~Fleet() {
    root->RemoveAllChildFrames();
    ClearMessageGroups();
  }

  NodRef<CGMRepere> root = NodRef<CGMRepere>::Adopt(new CGMRepere());
  std::vector<CBateau*> boats;
};

// Each iteration is one frame of all eight boats: 20 ms of simulated time.
void SetCounters(benchmark::State& state, const char* label) {
  state.counters["simulated s per s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrameMs / 1000.0, benchmark::Counter::kIsRate);
  state.counters["boat steps per s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBoats, benchmark::Counter::kIsRate);
  state.SetLabel(label);
}

void BM_EightBoatsInASteadyWind(benchmark::State& state) {
  Fleet fleet;
  const NodRef<CMeteoView> view = NodRef<CMeteoView>::Adopt(new CMeteoView());
  view->SetKind(CMeteoView::kKindWind);
  view->SetBaseDirection(0.8f);
  view->SetBaseSpeed(12.0f);
  for (auto _ : state) {
    for (CBateau* boat : fleet.boats) boat->ProcessBehaviours();
  }
  SetCounters(state, "8 acup boats, steady 12 kn with their shadows");
}

void BM_EightBoatsInTheSiteWeather(benchmark::State& state) {
  Fleet fleet;
  CMeteoView* view = basegen::AddSiteWeather(*fleet.root, kDriftBoxId);
  simulation::SetDriftSeed(1);
  for (auto _ : state) {
    view->Step();
    for (CBateau* boat : fleet.boats) boat->ProcessBehaviours();
  }
  SetCounters(state, "8 acup boats, the site's wind view stepped, gust and shadows");
}

BENCHMARK(BM_EightBoatsInASteadyWind);
BENCHMARK(BM_EightBoatsInTheSiteWeather);

}  // namespace
