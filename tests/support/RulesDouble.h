// RulesDouble: test helper: the racing rules as the collision code, the rules feed and the course
// see them, one state node per boat, recording the exit reasons and out-of-race calls it
// receives, the keep-clear pairs the test lists and the boat frames fed, with the reference boat
// length the test gives. Shared by the simulation tests and the generator's running-engine tests.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/SimulationLinks.h"

namespace test_support {

class RulesDouble : public simulation::RulesLink {
 public:
  void AddBoatCache(CObjQRN* boat) override {
    if (states.count(boat) == 0) states[boat] = NodRef<CNod>::Adopt(new CNod());
  }
  void RemoveBoatCache(CObjQRN* boat) override { states.erase(boat); }
  CNod* FindBoatCache(CObjQRN* boat) override {
    const auto it = states.find(boat);
    return it == states.end() ? nullptr : it->second.Get();
  }
  void ResetBoatCache(CNod* state) override { resets.push_back(state); }
  void SetBoatFrame(CObjQRN* boat, const framework::CVect3& position, const framework::CVect3&,
                    const framework::CVect3&, const framework::CVect3&) override {
    framesFed[boat] = position;
  }
  bool MustKeepClear(CNod* state, CNod* other) override { return keepClear.count({state, other}) != 0; }
  void SetExitReason(CNod* state, int reason) override { exitReasons[state] = reason; }
  void SetOutOfRace(CNod* state) override { out.insert(state); }
  float GetReferenceBoatLength() override { return boatLength; }

  std::map<CObjQRN*, NodRef<CNod>> states;
  std::vector<CNod*> resets;
  std::map<CObjQRN*, framework::CVect3> framesFed;
  std::set<std::pair<CNod*, CNod*>> keepClear;
  std::map<CNod*, int> exitReasons;
  std::set<CNod*> out;
  float boatLength = 20.0f;
};

}  // namespace test_support
