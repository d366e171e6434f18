// LensFlare: the sun's place on the screen as its mesh was last projected, and the six flare
// quads drawn along the line from the sun through the screen's centre.
#pragma once

#include <optional>

class CBoneMesh;
class CRenderVirtual;
class CTexRAM;

namespace app::detail {

// The sun sheet's centre on the screen (device pixels), its depth, and whether any of its four
// corners carries a clip code.
struct SunOnScreen {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  bool clipped = false;
};

// From the projected corners 0 and 3 of the sun's mesh (a sheet of 2 x 2 vertices) and the clip
// codes of corners 0 to 3; nullopt for a mesh of fewer than four vertices.
std::optional<SunOnScreen> ProjectedSun(CBoneMesh& mesh);

// With the sun on the screen (inside it, in front of the camera, no corner clipped): textured
// shading with the flare texture, blending mode 3, the six quads (each cut to the screen, drawn
// when any of it is on it, alpha 128), then blending off. The number of quads drawn.
int DrawLensFlare(CRenderVirtual& device, CTexRAM* texture, const SunOnScreen& sun);

}  // namespace app::detail
