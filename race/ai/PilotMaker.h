// PilotMaker: the maker that gives every computer-steered boat's AI behaviour its pilot
// (simulation::PilotMakerLink), installed by the game engine.
#pragma once

#include <memory>

#include "race/ai/CIAPilot.h"
#include "simulation/behaviours/PilotLink.h"

namespace race {

// Every pilot it makes reads the race session through the source it was given.
class PilotMaker : public simulation::PilotMakerLink {
 public:
  explicit PilotMaker(CIAPilot::SessionSource session) : m_session(std::move(session)) {}
  std::unique_ptr<simulation::PilotLink> MakePilot() override { return std::make_unique<CIAPilot>(m_session); }

 private:
  CIAPilot::SessionSource m_session;
};

}  // namespace race
