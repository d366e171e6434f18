// CGMOmniLight: the point light's per-vertex lighting.
#include "engine3d/scene/CGMOmniLight.h"

#include <cmath>

#include "engine3d/mesh/MeshMath.h"
#include "engine3d/scene/detail/VertexLighting.h"
#include "framework/nod/CNodClassRecord.h"

// Lights vertices from a point: the frame's position is brought into mesh coordinates once, then
// each vertex gets a cosine and a strength that depends on its distance.
DEFINE_CLASS_RECORD(CGMOmniLight, COmniLight)

using framework::CVect3;

void CGMOmniLight::Illuminate(CBoneMesh& mesh) {
  if (GetFrame() == nullptr) return;
  CVect3 world;
  GetFrame()->GetPosition(&world, framework::kWorldFrame);
  const framework::CVect4 at = mesh_math::MulPoint(mesh.GetInverseWorld(), world);
  const CVect3 light(at.x, at.y, at.z);
  const float range = GetRange();
  const float multiplier = GetMultiplier();
  scene::detail::LightVertices(mesh, GetColour(), [&](const CVect3& p, const CVect3& n) {
    CVect3 v = p - light;
    const float d2 = v.LengthSquared();
    // Written as a negated less-than so that a NaN distance is also rejected; a range of 0 leaves
    // here too, before the division by range.
    if (!(d2 < range * range)) return scene::detail::VertexLight{};
    // The multiplier is added to this, not multiplied: range 10, distance 4 and multiplier 1 give
    // 0.6 + 1 = 1.6.
    const float atten = (range - std::sqrt(d2)) * (1.0f / range);
    v.Normalize(1.0f);
    return scene::detail::VertexLight{true, framework::DotProduct(n * -1.0f, v), atten + multiplier};
  });
}
