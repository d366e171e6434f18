// LensFlare: the sun's corners and the flare's quads.
#include "app/detail/LensFlare.h"

#include <array>
#include <cstdint>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/overlay2d/ClipQuad2D.h"
#include "engine3d/render/CRenderVirtual.h"

namespace app::detail {
namespace {

// One quad of the flare: where on the line from the sun to its mirror point (0 the sun, 1 the
// mirror), its side (pixels), its part of the flare texture and its colour.
struct FlareQuad {
  float along;
  float side;
  float u0, v0, u1, v1;
  std::uint8_t red, green, blue;
};

constexpr std::array<FlareQuad, 6> kFlare{{
    {0.05f, 32.0f, 0.0f, 0.5f, 0.49f, 0.99f, 255, 196, 196},
    {0.1f, 64.0f, 0.0f, 0.0f, 0.49f, 0.49f, 255, 255, 196},
    {0.15f, 48.0f, 0.0f, 0.5f, 0.49f, 0.99f, 196, 196, 255},
    {0.25f, 64.0f, 0.5f, 0.5f, 0.99f, 0.99f, 255, 225, 212},
    {0.75f, 32.0f, 0.0f, 0.0f, 0.49f, 0.49f, 212, 255, 212},
    {0.95f, 64.0f, 0.0f, 0.0f, 0.49f, 0.49f, 224, 255, 224},
}};
constexpr std::uint8_t kFlareAlpha = 128;
constexpr std::uint8_t kTexturedShading = 2;
constexpr std::uint8_t kTranslucentTexture = 3;
constexpr std::uint8_t kBlendingOff = 0;
// The low six bits of a vertex flag are its clip code.
constexpr std::uint8_t kClipCodes = 0x3F;
constexpr std::uint32_t kSunCorners = 4;

}  // namespace

std::optional<SunOnScreen> ProjectedSun(CBoneMesh& mesh) {
  if (mesh.GetVertexCount() < kSunCorners) {
    return std::nullopt;
  }
  const auto projected = mesh.GetProjected();
  SunOnScreen sun;
  sun.x = (projected[0].x + projected[3].x) * 0.5f;
  sun.y = (projected[0].y + projected[3].y) * 0.5f;
  sun.depth = (projected[0].z + projected[3].z) * 0.5f;
  const auto flags = mesh.VertexFlags();
  for (std::uint32_t i = 0; i < kSunCorners; ++i) {
    sun.clipped = sun.clipped || (flags[i] & kClipCodes) != 0;
  }
  return sun;
}

int DrawLensFlare(CRenderVirtual& device, CTexRAM* texture, const SunOnScreen& sun) {
  const auto width = static_cast<float>(device.GetWidth());
  const auto height = static_cast<float>(device.GetHeight());
  if (!(sun.x > 0.0f && sun.x < width && sun.y > 0.0f && sun.y < height && sun.depth > 0.0f) || sun.clipped) {
    return 0;
  }
  device.SetShadeMode(kTexturedShading);
  device.BindTexture(texture);
  device.SetBlendMode(kTranslucentTexture);
  const float dx = width - 2.0f * sun.x;
  const float dy = height - 2.0f * sun.y;
  int drawn = 0;
  for (const FlareQuad& flare : kFlare) {
    const float x = sun.x + flare.along * dx;
    const float y = sun.y + flare.along * dy;
    const float half = flare.side * 0.5f;
    CVertex2D quad[2];
    quad[0].x = x - half;
    quad[0].y = y - half;
    quad[0].u = flare.u0;
    quad[0].v = flare.v0;
    quad[1].x = x + half;
    quad[1].y = y + half;
    quad[1].u = flare.u1;
    quad[1].v = flare.v1;
    if (ClipQuad2D(device, quad)) {
      device.DrawQuad2D(quad, flare.red, flare.green, flare.blue, kFlareAlpha);
      ++drawn;
    }
  }
  device.SetBlendMode(kBlendingOff);
  return drawn;
}

}  // namespace app::detail
