// RacePlayDouble: test helper: the race session's play side with no boats, chat, run or penalty,
// recording the referee's calls ("start", "stop", "match", "fleet", "arcade", "not arcade"). Shared
// by the race session's and the menus' tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "race/RacePublic.h"

namespace test_support {

class RecordingRacePlay : public race::RacePlayLink {
 public:
  CObjQRN* AddBoat(CPartie&, std::uint32_t, int) override { return nullptr; }
  CBateau* GetPlayerBoat(CPartie&) override { return nullptr; }
  void Tick(CPartie&) override {}
  int SendNetMessage(CPartie&, std::uint32_t, int, std::intptr_t) override { return 0; }
  void EndFlyBy(CPartie&) override {}
  ChatLink* GetChat(CPartie&) override { return nullptr; }
  void ReceiveChatLine(CPartie&, const std::string&, const std::string&, std::uint32_t) override {}
  void SetIndicatorsVisible(CPartie&, bool) override {}
  void AnimateGhostColours(CPartie&, CBateau&) override {}
  std::optional<race::RunState> GetPlayerRun(CPartie&) override { return std::nullopt; }
  bool TakePenaltyTurn(CPartie&) override { return false; }
  void StartRules() override { calls.push_back("start"); }
  void StopRules() override { calls.push_back("stop"); }
  void SetMatchRace(bool matchRace) override { calls.push_back(matchRace ? "match" : "fleet"); }
  void SetArcade(bool arcade) override { calls.push_back(arcade ? "arcade" : "not arcade"); }

  std::vector<std::string> calls;
};

}  // namespace test_support
