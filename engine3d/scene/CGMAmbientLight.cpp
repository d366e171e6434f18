// CGMAmbientLight: the ambient sums.
#include "engine3d/scene/CGMAmbientLight.h"

#include "engine3d/mesh/CBoneMesh.h"
#include "framework/nod/CNodClassRecord.h"

// Adds one flat colour to a mesh's vertex sums, whatever the normals, and then once per call to
// its ambient total. AddTo runs the vertex loop; the public forms differ in the sums and the flag
// they hand it.
DEFINE_CLASS_RECORD(CGMAmbientLight, CAmbientLight)

using framework::CVect4;

namespace {

void Add(CVect4& sum, const CVect4& colour) {
  sum = CVect4(sum.x + colour.x, sum.y + colour.y, sum.z + colour.z, sum.w + colour.w);
}

}  // namespace

void CGMAmbientLight::AddTo(CBoneMesh& mesh, std::span<CVect4> sums, std::uint8_t seen) {
  const CVect4 colour = GetColour();
  const std::span<const std::uint8_t> flags = mesh.VertexFlags();
  // The loop ends at the shorter span, so a sum without a matching flag entry is left alone even
  // when seen is 0.
  for (std::size_t i = 0; i < sums.size() && i < flags.size(); ++i) {
    if (seen == 0 || (flags[i] & seen) != 0) Add(sums[i], colour);
  }
}

void CGMAmbientLight::Illuminate(CBoneMesh& mesh) {
  // The early return matters: the two-sided form has already added to the ambient total, and
  // falling through would count the colour twice.
  if (mesh.IsTwoSided()) {
    AddAmbientTwoSided(mesh);
    return;
  }
  AddTo(mesh, mesh.FrontColours(), 0);
  Add(mesh.AmbientTotal(), GetColour());
}

void CGMAmbientLight::AddAmbientOneSided(CBoneMesh& mesh) {
  AddTo(mesh, mesh.FrontColours(), CBoneMesh::kFrontSeen);
  Add(mesh.AmbientTotal(), GetColour());
}

void CGMAmbientLight::AddAmbientTwoSided(CBoneMesh& mesh) {
  AddTo(mesh, mesh.FrontColours(), CBoneMesh::kFrontSeen);
  AddTo(mesh, mesh.BackColours(), CBoneMesh::kBackSeen);
  Add(mesh.AmbientTotal(), GetColour());
}
