// BoatLabels: where the HUD puts the names and country flags over the boats: a world point
// projected through the engine camera to device pixels, and the flag's place just after a name.
#pragma once

#include <cstddef>
#include <optional>

#include "framework/math/CVect3.h"

class CGMCamera;

namespace app::detail {

// The height of a flag sprite, a fraction of the screen height.
inline constexpr float kFlagHeight = 0.02666666666666667f;

// A point on the screen in device pixels, with its depth in front of the camera (the projected w).
struct ScreenPoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
};

// The current camera as the engine-side kind every camera is made as; null without one.
CGMCamera* CurrentEngineCamera();

// The point through the camera's last built view-projection and its viewport; nullopt at depth 0.
std::optional<ScreenPoint> ProjectToScreen(const CGMCamera& camera, const framework::CVect3& point);

// A flag sprite's top-left corner, fractions of the screen.
struct FlagPlace {
  float u = 0.0f;
  float v = 0.0f;
};

// Just after a name of nameLength characters drawn at the point, on a screen of width x height
// device pixels.
FlagPlace FlagAfterName(const ScreenPoint& at, std::size_t nameLength, float width, float height);

// The sprite lies wholly on the screen: 0 <= u <= 1 - spriteWidth and 0 <= v <= 1 - kFlagHeight.
bool FlagFits(const FlagPlace& place, float spriteWidth);

}  // namespace app::detail
