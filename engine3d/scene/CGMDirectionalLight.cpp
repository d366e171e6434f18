// CGMDirectionalLight: the directional light's per-vertex lighting.
#include "engine3d/scene/CGMDirectionalLight.h"

#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/detail/VertexLighting.h"
#include "framework/nod/CNodClassRecord.h"

// Lights vertices by the angle between their normal and the frame's direction, the same for the
// whole mesh, so position plays no part.
DEFINE_CLASS_RECORD(CGMDirectionalLight, CDirectionalLight)

using framework::CVect3;

void CGMDirectionalLight::Illuminate(CBoneMesh& mesh) {
  CRepere* frame = CRepere::FromLink(GetFrame());
  if (frame == nullptr) return;
  CVect3 world;
  CVect3 up;
  frame->GetAxes(&world, &up, framework::kWorldFrame);
  CVect3 d;
  // Turning the direction into mesh coordinates once lets the loop use the mesh's normals as they
  // are.
  framework::MatRotateVect3(&d, &mesh.GetInverseWorld(), &world);
  scene::detail::LightVertices(mesh, GetColour(), [&d](const CVect3&, const CVect3& n) {
    return scene::detail::VertexLight{true, framework::DotProduct(d, n), 1.0f};
  });
}
