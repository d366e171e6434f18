// CRenderOpenGL: bone meshes after their pipeline (grid bands as strips, clipped polygons as fans)
// and the translucent faces of the sort array.
#include <algorithm>

#include "engine3d/mesh/BoneMeshSort.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/render/CRenderOpenGL.h"
#include "framework/time/ProfileSection.h"
#include "platform/gl/GlCalls.h"

namespace {

// How a mesh vertex's transparency is sent: opaque meshes send 255 (alpha 0, drawn with blending
// off); the sort array sends the colour's transparency (alpha 255 minus it) or, with alpha as
// stored, 255 minus it (alpha the transparency itself).
constexpr int kAlphaOpaqueMesh = -1;
constexpr int kAlphaFromTransparency = 0;
constexpr int kAlphaAsStored = 1;
constexpr float kColourMax = 255.0f;
// A strip run is sent once it holds this many triangles (255 vertices, inside the batch).
constexpr int kRunTriangles = 253;
// Blend modes of the sort array: a translucent colour, a texture with alpha, both.
constexpr std::uint8_t kBlendColour = 2;
constexpr std::uint8_t kBlendTexture = 1;

// Colour floats held to 0..255 before they become bytes (not-a-number gives 0).
float Channel(float value) { return value > 0.0f ? std::min(value, kColourMax) : 0.0f; }

}  // namespace

ScreenVertex CRenderOpenGL::MeshVertex(const CBoneMesh& mesh, std::int32_t index, bool back, bool textured,
                                       int alphaMode) const {
  ScreenVertex out;
  framework::CVect4 colour;
  if (index < 0) {
    const CBoneMesh::ClipVertex& made = mesh.GetClipPool()[static_cast<std::uint32_t>(index) & ~CBoneMesh::kPoolIndex];
    out = {made.position.x, made.position.y, 0, 0, 0, 0, made.position.w, made.s, made.t};
    colour = made.colour;
  } else {
    const auto i = static_cast<std::size_t>(index);
    const framework::CVect4& p = mesh.GetProjected()[i];
    out = {p.x, p.y, 0, 0, 0, 0, p.w, 0, 0};
    if (textured) {
      out.s = mesh.GetVertices()[i].u;
      out.t = mesh.GetVertices()[i].v;
    }
    const auto backs = mesh.GetBackColours();
    colour = back && i < backs.size() ? backs[i] : mesh.GetFrontColours()[i];
  }
  out.red = Channel(colour.x);
  out.green = Channel(colour.y);
  out.blue = Channel(colour.z);
  const float transparency = Channel(colour.w);
  out.transparency = alphaMode == kAlphaOpaqueMesh ? kColourMax
                     : alphaMode == kAlphaAsStored ? kColourMax - transparency
                                                   : transparency;
  return out;
}

// Each triangle after the first of a run adds its third vertex to the strip; a culled triangle,
// a full run or (two-sided meshes, whose neighbours may take other colours) every triangle ends
// the run.
void CRenderOpenGL::DrawMeshBand(const CBoneMesh& mesh, std::uint32_t firstFace, std::uint32_t faces, bool textured) {
  const auto faceList = mesh.GetFaces();
  const auto flags = mesh.GetFaceFlags();
  std::size_t run = 0;
  const auto flush = [&] {
    SendBatch(GL_TRIANGLE_STRIP, run);
    m_primitiveCount += static_cast<std::int32_t>(run - 2);
    run = 0;
  };
  for (std::uint32_t f = firstFace; f < firstFace + faces; ++f) {
    const bool culled = (flags[f] & CBoneMesh::kFaceCulled) != 0;
    if (!culled) {
      const bool back = (flags[f] & CBoneMesh::kFaceBack) != 0;
      for (int k = run == 0 ? 0 : 2; k < 3; ++k) {
        m_batch[run++] = MeshVertex(mesh, faceList[f][k], back, textured, kAlphaOpaqueMesh);
      }
    }
    if (run != 0 && (culled || mesh.IsTwoSided() || run - 2 >= kRunTriangles)) flush();
  }
  if (run != 0) flush();
}

void CRenderOpenGL::DrawClippedPolygon(const CBoneMesh& mesh, std::uint32_t polygon, bool textured, int alphaMode) {
  const CBoneMesh::ClippedPolygon& p = mesh.GetPolygons()[polygon];
  const bool back = (p.flags & CBoneMesh::kFaceBack) != 0;
  for (std::uint32_t k = 0; k < p.count; ++k) m_batch[k] = MeshVertex(mesh, p.indices[k], back, textured, alphaMode);
  SendBatch(GL_TRIANGLE_FAN, p.count);
  m_primitiveCount += static_cast<std::int32_t>(p.count) - 2;
}

void CRenderOpenGL::RenderBoneMesh(const CBoneMesh& mesh) {
  QRN_PROFILE_SECTION("CRenderOpenGL::RenderBoneMesh");
  BindTexture(mesh.GetTexture());
  const bool textured = mesh.GetTexture() != nullptr;
  const std::uint32_t perBand = 2 * static_cast<std::uint32_t>(std::max(mesh.GetGridColumns() - 1, 0));
  for (std::int32_t band = 0; band + 1 < mesh.GetGridRows(); ++band) {
    const std::uint32_t first = static_cast<std::uint32_t>(band) * perBand;
    if (first >= mesh.GetFaceCount()) break;
    DrawMeshBand(mesh, first, std::min(perBand, mesh.GetFaceCount() - first), textured);
  }
  const auto polygons = mesh.GetPolygons();
  for (std::uint32_t i = 0; i < polygons.size(); ++i) {
    if (polygons[i].flags != CBoneMesh::kFaceCulled) DrawClippedPolygon(mesh, i, textured, kAlphaOpaqueMesh);
  }
}

void CRenderOpenGL::DrawSortArray(std::uint8_t alphaAsStored) {
  QRN_PROFILE_SECTION("CRenderOpenGL::DrawSortArray");
  const std::uint8_t remembered = m_blendMode;
  const int alphaMode = alphaAsStored == 1 ? kAlphaAsStored : kAlphaFromTransparency;
  for (const SortArrayEntry& entry : GetSortArray()) {
    const CBoneMesh& mesh = *entry.mesh;
    const std::uint32_t faces = mesh.GetFaceCount();
    if (entry.face >= faces && entry.face - faces >= mesh.GetPolygons().size()) continue;
    BindTexture(mesh.GetTexture());
    const bool textured = mesh.GetTexture() != nullptr;
    SetBlendMode(static_cast<std::uint8_t>((mesh.GetTransparency() > 0.0f ? kBlendColour : 0) +
                                           (mesh.TextureHasAlpha() ? kBlendTexture : 0)));
    if (entry.face >= faces) {
      DrawClippedPolygon(mesh, entry.face - faces, textured, alphaMode);
      continue;
    }
    const std::uint16_t flag = mesh.GetFaceFlags()[entry.face];
    if ((flag & CBoneMesh::kFaceCulled) != 0) continue;
    const bool back = (flag & CBoneMesh::kFaceBack) != 0;
    for (int k = 0; k < 3; ++k)
      m_batch[k] = MeshVertex(mesh, mesh.GetFaces()[entry.face][k], back, textured, alphaMode);
    SendBatch(GL_TRIANGLE_STRIP, 3);
    m_primitiveCount += 1;
  }
  SetBlendMode(remembered);
}
