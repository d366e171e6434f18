// BoatPlace: a boat's place in the water plane as the computer pilot reads it.
#pragma once

#include <optional>

#include "engine3d/scene/CRepere.h"
#include "framework/math/CVect2.h"
#include "framework/math/CVect3.h"
#include "simulation/boat/CBateau.h"

namespace race::detail {

// x and z of the boat's frame's world position; nothing for a null boat or one without a frame.
inline std::optional<framework::CVect2> BoatPlace(const CBateau* boat) {
  CRepere* frame = boat != nullptr ? boat->GetBoatFrame() : nullptr;
  if (frame == nullptr) return std::nullopt;
  framework::CVect3 at;
  frame->GetPosition(&at, framework::kWorldFrame);
  return framework::CVect2(at.x, at.z);
}

}  // namespace race::detail
