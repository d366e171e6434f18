// Racing-rules frames: microseconds per frame of the referee for eight generated "acup" boats
// (24 m, polars of both sail configurations) sailing a tight circle round a mark on both tacks,
// within two lengths of one another: every boat in the mark's zone, overlapped and within the
// rules radius of the others, so the tack, overlap, mark-zone, course, rule 10, rule 18 and
// penalties rules all work on every pair. One frame is the boats' frames fed to the rules through
// their rules-feed behaviours and the rules' frame step. Goal: well under a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/objects/CObjBhv.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/weather/CMeteoView.h"
#include "tools/basegen/BoatClasses.h"
#include "bench/HullBox.h"

namespace {

using framework::CVect3;

constexpr int kBoats = 8;
constexpr int kFrameMs = 20;
constexpr float kPi = 3.1415927f;
const CVect3 kMark{0.0f, 0.0f, 500.0f};

using bench_support::HullBox;

// The race as the referee sees it: started, nobody's boat the player's.
class StartedRace : public simulation::RaceLink {
 public:
  CBateau* GetPlayerBoat() override { return nullptr; }
  std::optional<SessionState> GetSessionState() override { return SessionState{1, 60000.0f, false, true}; }
};

// A course (start line, marks 1 and 2) and eight boats with their rules feed on a circle round
// mark 1, started; a steady wind; the rules manager.
struct TightFleet {
  TightFleet() {
    CreateMessageGroups();
    framework::TheGameClock().GameTime = 100000;
    framework::TheGameClock().FrameTime = kFrameMs;
    wind = NodRef<CMeteoView>::Adopt(new CMeteoView());
    wind->SetKind(CMeteoView::kKindWind);
    wind->SetBaseDirection(kPi);
    wind->SetBaseSpeed(12.0f);
    rules->CreateRules();
    simulation::Install<simulation::RulesLink>(rules.Get());
    simulation::Install<simulation::RaceLink>(&race);
    MakeCourse();
    rules->Start();
    const basegen::BoatClass& acup = *basegen::FindBoatClass("acup");
    for (int i = 0; i < kBoats; ++i) {
      CBateau* boat = basegen::MakeBoat(acup).GiveUp();
      auto* frame = new CGMRepere();
      frame->AddRef();
      frame->SetAttachedObject(boat);
      // The boat lists its graphics without holding them: the bench does, as the 3-D engine would.
      hulls.push_back(NodRef<HullBox>::Adopt(new HullBox(acup.length, 0.3f * acup.length)));
      boat->AddGraphic(hulls.back().Get());
      root->AddChildFrame(frame);
      frame->Release();
      auto* feed = new CBhvISAFRule();
      feed->AddRef();
      boat->AddBehaviour(feed);
      boat->ActivateBehaviour(feed);
      boats.push_back(boat);
    }
    Move();
    for (CBateau* boat : boats) boat->ProcessBehaviours();
    rules->UpdateRules();
    for (CBateau* boat : boats) rules->FindBoatCache(boat)->SetStartState(CISAFDataCache::kStarted);
  }
  ~TightFleet() {
    root->RemoveAllChildFrames();
    courseFrame->RemoveAllChildFrames();
    simulation::Install<simulation::RaceLink>(nullptr);
    simulation::Install<simulation::RulesLink>(nullptr);
    rules.Reset();
    hulls.clear();
    CBateau::ClearBoats();
    ClearMessageGroups();
  }
  void MakeCourse() {
    course->AddRef();
    course->Init("Parcours", courseFrame.Get());
    const struct {
      CVect3 at;
      int end;
      int mark;
    } elements[] = {
        {{100.0f, 0.0f, 0.0f}, 0, 0}, {{-100.0f, 0.0f, 0.0f}, 1, 0}, {kMark, -1, 1}, {{0.0f, 0.0f, -200.0f}, -1, 2}};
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
    course->SetLaps(2);
  }
  // Every boat a step further round the mark, heading along the circle; the fleet packed in one
  // arc, alternately a little inside and outside.
  void Move() {
    phase += 0.004f;
    for (int i = 0; i < kBoats; ++i) {
      const float a = phase + 0.09f * static_cast<float>(i);
      const float radius = 40.0f + (i % 2 == 0 ? 0.0f : 9.0f);
      CRepere* frame = boats[static_cast<std::size_t>(i)]->GetBoatFrame();
      const float heading = a + kPi / 2.0f;
      frame->SetAngles(0.0f, heading, 0.0f, -1, true);
      frame->SetPosition(kMark + CVect3(radius * std::sin(a), 0.0f, radius * std::cos(a)), framework::kWorldFrame,
                         true);
      boats[static_cast<std::size_t>(i)]->SetHeading(heading);
    }
    framework::TheGameClock().GameTime += kFrameMs;
  }

  NodRef<CGMRepere> root = NodRef<CGMRepere>::Adopt(new CGMRepere());
  NodRef<CGMRepere> courseFrame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  CParcours* course = new CParcours();
  NodRef<CMeteoView> wind;
  NodRef<CISAFRuleManager> rules = NodRef<CISAFRuleManager>::Adopt(new CISAFRuleManager());
  StartedRace race;
  std::vector<NodRef<HullBox>> hulls;
  std::vector<CBateau*> boats;
  float phase = 0.0f;
};

void BM_RulesFrameEightBoatsTightAtAMark(benchmark::State& state) {
  TightFleet fleet;
  int inZone = 0;
  int relations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fleet.Move();
    state.ResumeTiming();
    for (CBateau* boat : fleet.boats) boat->ProcessBehaviours();
    fleet.rules->UpdateRules();
  }
  for (CBateau* boat : fleet.boats) {
    const CISAFDataCache* cache = fleet.rules->FindBoatCache(boat);
    inZone += cache->GetMarkZone() != nullptr ? 1 : 0;
    relations += cache->RightOfWay().GetCount() + cache->Overlapped().GetCount();
  }
  state.counters["boats in the zone"] = inZone;
  state.counters["relations"] = relations;
  state.SetLabel("8 acup boats round a mark, within 2 lengths of each other");
}

BENCHMARK(BM_RulesFrameEightBoatsTightAtAMark)->Unit(benchmark::kMicrosecond);

}  // namespace
