// Computer pilots' frames: microseconds per pilot per frame beside the whole simulation frame, for
// seven generated "acup" boats (24 m, polars of both sail configurations) sailing in a close fleet
// under their pilots, once before the start (waiting and timing behind the line) and once racing
// up the first leg. One frame is every boat's behaviours (ship movement, collision measure, rules
// feed), the seven pilots' frames, the collision manager's pass and the rules' frame step; the
// pilots' share is timed on its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CObjBhv.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"
#include "race/CPartie.h"
#include "race/ai/CIAPilot.h"
#include "race/ai/PilotMaker.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/weather/CMeteoView.h"
#include "tools/basegen/BoatClasses.h"
#include "bench/HullBox.h"

namespace {

using framework::CVect3;
using Clock = std::chrono::steady_clock;

constexpr int kBoats = 7;
constexpr int kFrameMs = 20;
constexpr float kPi = 3.1415927f;
// The wind from +z: mark 1 lies upwind of the line.
constexpr float kWindDirection = kPi;
constexpr float kWindSpeed = 12.0f;

using bench_support::HullBox;

// The race as the pilots and the referee see it: started, its time given, nobody's boat the
// player's.
class RunningRace : public simulation::RaceLink {
 public:
  CBateau* GetPlayerBoat() override { return nullptr; }
  std::optional<SessionState> GetSessionState() override { return SessionState{1, elapsed, false, true}; }
  float elapsed = 0.0f;
};

// A course (a 300 m line, mark 1 900 m upwind, mark 2 below the line), a steady wind, the
// collision and rules managers, a fleet race session, and seven boats under their pilots packed
// in a row, every boat's behaviours started.
struct CloseFleet {
  explicit CloseFleet(bool racing) {
    CreateMessageGroups();
    framework::TheGameClock().GameTime = 100000;
    framework::TheGameClock().FrameTime = kFrameMs;
    simulation::Install<simulation::PilotMakerLink>(&maker);
    session->SetRaceMode(kFleetRace);
    wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
    wind->SetKind(CMeteoView::kKindWind);
    wind->SetBaseDirection(kWindDirection);
    wind->SetBaseSpeed(kWindSpeed);
    rules->CreateRules();
    simulation::Install<simulation::RulesLink>(rules.Get());
    simulation::Install<simulation::RaceLink>(&race);
    collisions->SetStarted(true);
    MakeCourse(racing ? 1000 : 600000);
    rules->Start();
    const basegen::BoatClass& acup = *basegen::FindBoatClass("acup");
    for (int i = 0; i < kBoats; ++i) AddBoat(acup, i, racing);
    race.elapsed = racing ? 2000.0f : 0.0f;
    session->SetElapsedRaceTime(race.elapsed);
    // The referee's first frame: the boats' tacks, the course's start when racing. Until it the
    // pilots cannot read a tack, so their failures are counted from the next frame.
    Frame();
    failures = 0;
    if (racing) {
      for (CBateau* boat : boats) rules->FindBoatCache(boat)->SetStartState(CISAFDataCache::kStarted);
    }
  }
  ~CloseFleet() {
    root->RemoveAllChildFrames();
    courseFrame->RemoveAllChildFrames();
    simulation::Install<simulation::RaceLink>(nullptr);
    simulation::Install<simulation::RulesLink>(nullptr);
    simulation::Install<simulation::PilotMakerLink>(nullptr);
    rules.Reset();
    collisions.Reset();
    hulls.clear();
    CBateau::ClearBoats();
    ClearMessageGroups();
  }
  void MakeCourse(std::int32_t startDelay) {
    course->AddRef();
    course->Init("Parcours", courseFrame.Get());
    const struct {
      CVect3 at;
      int end;
      int mark;
    } elements[] = {{{150.0f, 0.0f, 0.0f}, 0, 0},
                    {{-150.0f, 0.0f, 0.0f}, 1, 0},
                    {{0.0f, 0.0f, 900.0f}, -1, 1},
                    {{0.0f, 0.0f, -200.0f}, -1, 2}};
    for (const auto& e : elements) {
      auto* element = new CEltParcours();
      element->AddRef();
      element->SetStartEnd(e.end >= 0, e.end);
      element->SetFinishEnd(e.end >= 0, e.end);
      element->SetMark(e.mark > 0, e.mark, 1);
      auto* frame = new CGMRepere();
      frame->SetAttachedObject(element);
      courseFrame->AddChildFrame(frame);
      frame->SetPosition(e.at, framework::kWorldFrame, true);
    }
    course->SetLaps(1);
    course->SetStartDelay(startDelay);
  }
  // Boat i of the row: 40 m apart, close-hauled on starboard, behind the line before the start or
  // 100 m up the first leg.
  void AddBoat(const basegen::BoatClass& boatClass, int i, bool racing) {
    CBateau* boat = basegen::MakeBoat(boatClass).GiveUp();
    auto* frame = new CGMRepere();
    frame->AddRef();
    frame->SetAngles(0.0f, 0.8f, 0.0f, -1, false);
    const float x = -120.0f + 40.0f * static_cast<float>(i);
    frame->SetPosition(CVect3(x, 0.0f, racing ? 100.0f : -80.0f), framework::kWorldFrame, false);
    frame->SetAttachedObject(boat);
    hulls.push_back(NodRef<HullBox>::Adopt(new HullBox(boatClass.length, 0.3f * boatClass.length)));
    boat->AddGraphic(hulls.back().Get());
    root->AddChildFrame(frame);
    frame->Release();
    boat->SetSpeed(7.0f);
    for (CBhv* behaviour :
         std::initializer_list<CBhv*>{new CBhvShipMovement(), new CBhvCollision(), new CBhvISAFRule(), new CBhvIA()}) {
      behaviour->AddRef();
      boat->AddBehaviour(behaviour);
      boat->ActivateBehaviour(behaviour);
    }
    // The pilots are stepped by the bench, to time them on their own.
    auto* ai = static_cast<CBhvIA*>(boat->FindBehaviour(CBhvIA::ClassRecord()->classId));
    boat->DeactivateBehaviour(ai);
    pilots.push_back(static_cast<CIAPilot*>(ai->GetPilot()));
    boats.push_back(boat);
  }
  // One frame; the pilots' share of it in `pilotTime`.
  void Frame(Clock::duration* pilotTime = nullptr) {
    framework::TheGameClock().GameTime += kFrameMs;
    race.elapsed += static_cast<float>(kFrameMs);
    session->SetElapsedRaceTime(race.elapsed);
    for (CBateau* boat : boats) boat->ProcessBehaviours();
    const Clock::time_point start = Clock::now();
    for (CIAPilot* pilot : pilots) {
      try {
        pilot->Update();
      } catch (const IAexception&) {
        ++failures;
      }
    }
    if (pilotTime != nullptr) *pilotTime += Clock::now() - start;
    collisions->Update();
    rules->UpdateRules();
  }

  NodRef<CGMRepere> root = NodRef<CGMRepere>::Adopt(new CGMRepere());
  NodRef<CGMRepere> courseFrame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  CParcours* course = new CParcours();
  NodRef<CMeteoView> wind;
  NodRef<CCollisionManager> collisions = NodRef<CCollisionManager>::Adopt(new CCollisionManager());
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  NodRef<CPartie> session = NodRef<CPartie>::Adopt(new CPartie());
  race::PilotMaker maker{[this] { return session.Get(); }};
  RunningRace race;
  std::vector<NodRef<HullBox>> hulls;
  std::vector<CBateau*> boats;
  std::vector<CIAPilot*> pilots;
  int failures = 0;
};

void RunFleet(benchmark::State& state, bool racing) {
  CloseFleet fleet(racing);
  Clock::duration pilotTime{};
  for (auto _ : state) fleet.Frame(&pilotTime);
  const double pilotMicroseconds = std::chrono::duration<double, std::micro>(pilotTime).count();
  state.counters["us per pilot"] = benchmark::Counter(pilotMicroseconds / kBoats, benchmark::Counter::kAvgIterations);
  state.counters["us pilots"] = benchmark::Counter(pilotMicroseconds, benchmark::Counter::kAvgIterations);
  int nearby = 0;
  for (const CIAPilot* pilot : fleet.pilots) nearby += static_cast<int>(pilot->GetNearbyBoats().size());
  state.counters["boats near each pilot"] = static_cast<double>(nearby) / kBoats;
  state.counters["pilot failures"] = fleet.failures;
}

void BM_SevenPilotsBeforeTheStart(benchmark::State& state) {
  RunFleet(state, false);
  state.SetLabel("7 acup boats behind the line, 40 m apart; whole simulation frame");
}

void BM_SevenPilotsRacing(benchmark::State& state) {
  RunFleet(state, true);
  state.SetLabel("7 acup boats up the first leg, 40 m apart; whole simulation frame");
}

// A minute of frames each, so the fleet stays close.
BENCHMARK(BM_SevenPilotsBeforeTheStart)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_SevenPilotsRacing)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
