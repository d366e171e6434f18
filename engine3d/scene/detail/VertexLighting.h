// VertexLighting: the walk the engine-side point and directional lights share over a bone mesh's
// vertices, adding a light's colour to the front or back sum of each vertex it reaches.
#pragma once

#include "engine3d/mesh/CBoneMesh.h"
#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"

namespace scene::detail {

// How a light reaches one vertex: the cosine between the normal and the direction to the light,
// and the factor the colour is scaled by besides it. Unlit vertices give reached false.
struct VertexLight {
  bool reached = false;
  float cosine = 0.0f;
  float scale = 1.0f;
};

// For every vertex not in shadow and used by a visible face: `reach(position, normal)` (mesh
// coordinates) says how the light gets there; the front sum gains colour x cosine x scale when
// the vertex is seen from the front and the cosine is positive, the back sum colour x -cosine x
// scale when it is seen from the back and the cosine is negative.
template <class Reach>
void LightVertices(CBoneMesh& mesh, const framework::CVect4& colour, Reach reach) {
  const auto vertices = mesh.GetVertices();
  const auto flags = mesh.VertexFlags();
  const auto front = mesh.FrontColours();
  const auto back = mesh.BackColours();
  const auto add = [&colour](framework::CVect4& sum, float f) {
    sum = framework::CVect4(sum.x + colour.x * f, sum.y + colour.y * f, sum.z + colour.z * f, sum.w + colour.w * f);
  };
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const std::uint8_t f = flags[i];
    if ((f & CBoneMesh::kInShadow) != 0 || (f & (CBoneMesh::kFrontSeen | CBoneMesh::kBackSeen)) == 0) continue;
    const CBoneMesh::Vertex& v = vertices[i];
    const VertexLight light = reach(framework::CVect3(v.x, v.y, v.z), framework::CVect3(v.nx, v.ny, v.nz));
    if (!light.reached) continue;
    if ((f & CBoneMesh::kFrontSeen) != 0 && light.cosine > 0.0f) add(front[i], light.cosine * light.scale);
    if ((f & CBoneMesh::kBackSeen) != 0 && -light.cosine > 0.0f && i < back.size()) {
      add(back[i], -light.cosine * light.scale);
    }
  }
}

}  // namespace scene::detail
