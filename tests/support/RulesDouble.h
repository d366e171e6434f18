// RulesDouble: test helper: the racing rules as the collision code, the rules feed and the course
// see them, one state node per boat, recording the exit reasons and out-of-race calls it
// receives, the keep-clear pairs the test lists and the boat frames fed, with the reference boat
// length the test gives, and the remote penalties and turns it is told of. Shared by the
// simulation tests and the generator's running-engine tests.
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
  bool AddRemoteActivePenalty(CObjQRN* boat) override { return remotePenalties.push_back({boat, 1}), true; }
  bool AddRemotePendingPenalty(CObjQRN* boat, int kind) override {
    return remotePenalties.push_back({boat, kind}), true;
  }
  bool SetRemotePenaltyTurn(CObjQRN* boat, int kind, bool aborted) override {
    return remoteTurns.push_back({boat, aborted ? -kind : kind}), true;
  }

  std::map<CObjQRN*, NodRef<CNod>> states;
  std::vector<CNod*> resets;
  std::map<CObjQRN*, framework::CVect3> framesFed;
  std::set<std::pair<CNod*, CNod*>> keepClear;
  std::map<CNod*, int> exitReasons;
  std::set<CNod*> out;
  float boatLength = 20.0f;
  // The remote penalties applied (boat, kind) and turns begun (boat, kind) or aborted (boat, -kind).
  std::vector<std::pair<CObjQRN*, int>> remotePenalties;
  std::vector<std::pair<CObjQRN*, int>> remoteTurns;
};

}  // namespace test_support
