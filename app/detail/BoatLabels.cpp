// BoatLabels: the projection of the boats' labels and the place of their flags.
#include "app/detail/BoatLabels.h"

#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/math/CVect4.h"
#include "framework/nod/CNodClassRecord.h"

namespace app::detail {

namespace {

// The flag's offset after the name: per character and fixed, fractions of the screen width.
constexpr float kFlagCharacterWidth = 0.0175f;
constexpr float kFlagGap = 0.03125f;

}  // namespace

CGMCamera* CurrentEngineCamera() {
  CCamera* current = ::GetCurrentCamera();
  // The kind is checked first because the static_cast itself verifies nothing.
  return current != nullptr && current->IsKindOf(CGMCamera::ClassRecord()->classId) != 0
             ? static_cast<CGMCamera*>(current)
             : nullptr;
}

std::optional<ScreenPoint> ProjectToScreen(const CGMCamera& camera, const framework::CVect3& point) {
  const framework::CMat4& m = camera.GetViewProjection();
  const auto plane = [&point](const framework::CVect4& row) {
    return row.x * point.x + row.y * point.y + row.z * point.z + row.w;
  };
  const float w = plane(m[3]);
  if (w == 0.0f) return std::nullopt;
  // The quotients are scaled straight by the viewport size, so they count as fractions from its
  // origin, not as -1 to 1. A point behind the camera still gets a result, with negative depth,
  // which callers must test.
  return ScreenPoint{plane(m[0]) / w * camera.GetViewWidth() + camera.GetViewX(),
                     plane(m[1]) / w * camera.GetViewHeight() + camera.GetViewY(), w};
}

FlagPlace FlagAfterName(const ScreenPoint& at, std::size_t nameLength, float width, float height) {
  // Ten characters at x 200 on a 1000 pixel wide screen: 175 + 31.25 + 200 = 406.25, so u is
  // 0.40625.
  const float u = (static_cast<float>(nameLength) * width * kFlagCharacterWidth + width * kFlagGap + at.x) / width;
  return FlagPlace{u, (at.y - height * kFlagHeight) / height};
}

bool FlagFits(const FlagPlace& place, float spriteWidth) {
  // Both limits are for the top-left corner, hence the sprite's size taken off the upper ones.
  return place.u >= 0.0f && place.u <= 1.0f - spriteWidth && place.v >= 0.0f && place.v <= 1.0f - kFlagHeight;
}

}  // namespace app::detail
