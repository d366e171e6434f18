// SimulationLinkDoubles: test helpers: the race session and the race-message overlay as the sailing
// world and the racing rules reach them (simulation::RaceLink, simulation::FrontEndLink), holding
// what the test gives and noting what they are told. Shared by the simulation and race tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "simulation/SimulationLinks.h"

class CBateau;

namespace test_support {

// A race session holding one player boat, in the state the test gives it (none: no session).
class RaceDouble : public simulation::RaceLink {
 public:
  CBateau* GetPlayerBoat() override { return player; }
  std::optional<SessionState> GetSessionState() override { return session; }
  CBateau* player = nullptr;
  std::optional<SessionState> session;
};

// The race-message overlay: the text keys of the boats' messages, the race messages posted whole,
// and the boats given flags; its language table holds the texts the test gives.
class OverlayDouble : public simulation::FrontEndLink {
 public:
  void PostBoatMessage(const char* textKey) override { messages.emplace_back(textKey); }
  void PostContextMessage(const simulation::RaceMessage& message) override { raceMessages.push_back(message); }
  void AssignFlag(CBateau* boat) override { flagged.push_back(boat); }
  std::string ResolveText(const std::string& key) override {
    const auto found = texts.find(key);
    return found != texts.end() ? found->second : std::string();
  }
  // The texts of the race messages posted, in order.
  std::vector<std::string> RaceTexts() const {
    std::vector<std::string> texts;
    for (const simulation::RaceMessage& message : raceMessages) texts.push_back(message.text);
    return texts;
  }
  std::vector<std::string> messages;
  std::vector<simulation::RaceMessage> raceMessages;
  std::vector<CBateau*> flagged;
  std::map<std::string, std::string> texts;
};

// Installs a link for the length of a scope.
template <class Link>
class ScopedLink {
 public:
  explicit ScopedLink(Link* link) { simulation::Install<Link>(link); }
  ~ScopedLink() { simulation::Install<Link>(nullptr); }
  ScopedLink(const ScopedLink&) = delete;
  ScopedLink& operator=(const ScopedLink&) = delete;
};

}  // namespace test_support
