// CBoneMesh: the game-side copy of one Corvane mesh object (vertices, faces, texture, colour and
// settings) and the software pipeline that turns it into lit screen vertices for the render
// device: box test, back faces, projection, clip tests, lights, shadows, clipping, perspective.
// Global state: the bone-mesh registry and the pipeline's scaling switch.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CorvaneVertex.h"
#include "framework/math/CMat4.h"
#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"
#include "platform/os/ScratchArray.h"

namespace framework {
class CChunkStream;
}

class CCorvaneEngine;
class CCorvaneModel;
class CGMCamera;
class CTexRAM;
class CTreeMesh;

// Mirrors the mesh object (node) it was built on: UpdateVertices and UpdateFaces copy the node's
// grid, SyncFromNode and SyncToNode exchange the settings both sides keep. The tree mesh that owns
// it (CTreeMesh) runs the pipeline once per frame, stage by stage, each a profiled section named
// after it; a stage that returns false ends the mesh's turn. Opaque meshes then go to the render
// device, translucent ones to the sort list (BoneMeshSort.h).
//
// Flags: vertex flags hold the clip code (values 1..32) from ProjPts, reduced to 32 (outside) by
// LightAmbiant; then 1 = in shadow, 2 = in the volume of the caster tested last; 64 = used by a
// visible front face, 128 = by a visible back face. Face flags hold the union of their vertices'
// clip codes, 64 = culled (a flag word of exactly 64 is a dropped face), 128 = back face of a
// two-sided mesh.
//
// Colours are 0..255; the light routines add factors (the light colours) to the front and back
// sums, which LightPostShadow multiplies by the mesh colour and clamps. The mesh holds one
// reference on its texture. Arrays only grow; the clip pool is sized from the face count and the
// saved colours from the vertex count, so any node fits. Game thread only.
class CBoneMesh : public CObjBhv {
 public:
  // Vertex flag values besides the clip codes of mesh_math.
  static constexpr std::uint8_t kOutside = 32;
  static constexpr std::uint8_t kInShadow = 1;
  static constexpr std::uint8_t kInVolume = 2;
  static constexpr std::uint8_t kFrontSeen = 64;
  static constexpr std::uint8_t kBackSeen = 128;
  // Face flag values.
  static constexpr std::uint16_t kFaceCulled = 64;
  static constexpr std::uint16_t kFaceBack = 128;
  // Node flags the mesh reads or writes.
  static constexpr std::uint32_t kNodeTwoSided = 0x400;
  static constexpr std::uint32_t kNodePlanarXZ = 0x8000;
  // Clipping: pool entries a face may need (two per plane), vertices of a clipped polygon, and
  // the bit that marks a pool entry among a polygon's vertex indices.
  static constexpr int kPoolPerFace = 12;
  static constexpr int kMaxPolygonVertices = 18;
  static constexpr std::uint32_t kPoolIndex = 0x80000000u;
  static constexpr int kMaxShadowPlanes = 9;

  using Vertex = CorvaneVertex;  // x, y, z, s (u), nx, ny, nz, t (v)
  using Face = std::array<std::int32_t, 3>;
  // A face cut by the view volume: vertex indices (mesh vertices, or pool entries with kPoolIndex
  // set) and the face's flag word.
  struct ClippedPolygon {
    std::int32_t indices[kMaxPolygonVertices] = {};
    std::uint32_t count = 0;
    std::uint32_t flags = 0;
  };
  // A vertex made by clipping: projected x, y, z, w (after Perspective screen x, screen y,
  // scaled depth, 1/w), texture s and t, colour.
  struct ClipVertex {
    framework::CVect4 position;
    float s = 0.0f;
    float t = 0.0f;
    framework::CVect4 colour;
  };

  // An empty mesh (no node).
  CBoneMesh();
  // A mesh mirroring node, owned by tree (either may be null): takes the node's texture and
  // joins the registry.
  CBoneMesh(CCorvaneObject* node, CTreeMesh* tree);
  // Leaves the registry and the sort list, and takes the node off its texture record.
  ~CBoneMesh() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The pipeline's scaling switch, set by the engine's start: from then on UpdateVertices scales
  // and moves the vertices and UpdateFaces computes planes and bounds.
  static void SetPipelineStarted(bool started);
  static bool IsPipelineStarted();

  // --- the node -------------------------------------------------------------------------------
  // Copy the node's grid (true without a node); false when memory runs out, the mesh then being
  // emptied.
  bool UpdateVertices();
  bool UpdateFaces();
  // The bytes of the arrays UpdateVertices and UpdateFaces make for a node of that many vertices
  // and faces (with the back colours of a two-sided mesh).
  static std::uint64_t BufferBytes(std::uint32_t vertices, std::uint32_t faces, bool twoSided);
  // Settings from the node (texture, placement, colour, tessellation, two-sided, silhouette) and
  // to it. Nothing without a node; true.
  bool SyncFromNode();
  bool SyncToNode();
  // The engine's update of the node (render pass with flags 4), then UpdateVertices,
  // UpdateFaces and SyncFromNode; true when the engine returned 0. RebuildFromEngine uses the
  // game's engine and the owner tree's model.
  bool Rebuild(CCorvaneEngine& engine, CCorvaneModel* model, CCorvaneObject* node);
  bool RebuildFromEngine();
  // RebuildFromEngine in two halves, for a node shaped every frame but not drawn every frame:
  // the engine's update of the node now (its shape and cloth move on), the rest of the rebuild
  // (the node drawn, then UpdateVertices, UpdateFaces and SyncFromNode) left due until
  // FinishRebuild, which the drawing calls for every mesh (FinishDueRebuilds). True when the
  // engine returned 0.
  bool UpdateFromEngine();
  void FinishRebuild();
  static void FinishDueRebuilds();
  bool IsRebuildDue() const { return m_rebuildDue; }

  // Plane of every face from the normal (b - a) x (c - b), negated when flip normals is set;
  // with normalize a unit normal, and (0, 0, 0, 0) for a face without area. False without faces.
  bool ComputeFacePlanes(bool normalize);
  // Swaps the first two indices of faces 1, 3, 5 ..., so every face of a strip has one winding.
  bool FlipOddFaces();
  // Texture s and t from x and z over the mesh's extent and the placement; a flat extent maps to
  // the placement's start, never to a number that is not one.
  bool MapTexturePlanarXZ();
  // The box over all vertices (from +1e10 / -1e10), its centre and bounding radius.
  bool ComputeBounds();

  // --- settings -------------------------------------------------------------------------------
  // Colour 0..255 and transparency 0..255 (alpha = 255 - transparency); then SyncToNode.
  void SetColor(float red, float green, float blue, float transparency);
  void SetScale(float x, float y, float z);
  // Stores the pivot, then RebuildFromEngine and UpdateVertices.
  void SetPivot(float x, float y, float z);
  // The two-sided switch: stored, SyncToNode, and the back colours made (zeroed) or freed.
  void SetGeometryFlag(bool twoSided);
  // The mesh's texture (a reference is taken, the previous one dropped); the node is pointed at
  // the mesh's texture record and the alpha byte follows the texture's format. Null clears it.
  void SetTexture(CTexRAM* texture);

  bool IsTwoSided() const { return m_twoSided; }
  bool GetFlipNormals() const { return m_flipNormals; }
  void SetFlipNormals(bool flip) { m_flipNormals = flip; }
  bool GetVisibility() const { return m_visibility; }
  void SetVisibility(bool visible) { m_visibility = visible; }
  // Non-null vertex colours: the front colours hold the mesh's own colours, which the light
  // multiplies.
  void SetVertexColours(bool own) { m_ownVertexColours = own; }
  bool HasOwnVertexColours() const { return m_ownVertexColours; }
  const std::array<float, 4>& GetPlacement() const { return m_placement; }
  void SetPlacement(const std::array<float, 4>& placement) { m_placement = placement; }
  float GetSilhouette() const { return m_silhouette; }
  void SetSilhouette(float value) { m_silhouette = value; }
  float GetTessellationU() const { return m_tessellation[0]; }
  float GetTessellationV() const { return m_tessellation[1]; }
  void SetTessellation(float u, float v) { m_tessellation = {u, v}; }
  framework::CVect4 GetColour() const { return m_colour; }
  float GetTransparency() const { return m_colour.w; }
  CTexRAM* GetTexture() const { return m_texture.Get(); }
  bool TextureHasAlpha() const { return m_textureAlpha; }
  void SetReceivesShadows(bool on) { m_receivesShadows = on; }
  void SetCastsShadows(bool on) { m_castsShadows = on; }
  bool ReceivesShadows() const { return m_receivesShadows; }
  bool CastsShadows() const { return m_castsShadows; }
  CCorvaneObject* GetNode() const { return m_node; }
  CTreeMesh* GetOwnerTree() const { return m_owner; }

  // --- geometry and per-frame results -------------------------------------------------------
  std::uint32_t GetVertexCount() const { return m_vertexCount; }
  std::uint32_t GetFaceCount() const { return m_faceCount; }
  std::int32_t GetGridColumns() const { return m_gridColumns; }
  std::int32_t GetGridRows() const { return m_gridRows; }
  std::uint32_t GetVisibleFaceCount() const { return m_visibleFaces; }
  std::uint32_t GetPolygonCount() const { return m_polygonCount; }
  std::uint32_t GetInsideVertexCount() const { return m_insideVertices; }
  std::uint32_t GetNewClipVertexCount() const { return m_newClipVertices; }
  bool IsAnyVisible() const { return m_anyVisible; }
  std::span<const Vertex> GetVertices() const { return {m_vertices.data(), m_vertexCount}; }
  // The vertices for the objects that move them themselves between rebuilds (the sea's heights, a
  // wake's strip); a rebuild from the node overwrites them.
  std::span<Vertex> Vertices() { return {m_vertices.data(), m_vertexCount}; }
  std::span<const Face> GetFaces() const { return {m_faces.data(), m_faceCount}; }
  std::span<const framework::CVect4> GetFacePlanes() const { return {m_planes.data(), m_faceCount}; }
  std::span<const std::uint16_t> GetFaceFlags() const { return {m_faceFlags.data(), m_faceCount}; }
  std::span<const framework::CVect4> GetProjected() const { return {m_projected.data(), m_vertexCount}; }
  std::span<const ClippedPolygon> GetPolygons() const;
  std::span<const ClipVertex> GetClipPool() const { return m_pool; }
  const framework::CVect3& GetBoxMin() const { return m_boxMin; }
  const framework::CVect3& GetBoxMax() const { return m_boxMax; }
  const framework::CVect3& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }

  // What the light routines read and add to (CLight::Illuminate).
  std::span<std::uint8_t> VertexFlags() { return {m_vertexFlags.data(), m_vertexCount}; }
  std::span<framework::CVect4> FrontColours() { return {m_front.data(), m_vertexCount}; }
  // Empty unless the mesh is two-sided.
  std::span<framework::CVect4> BackColours();
  framework::CVect4& AmbientTotal() { return m_ambient; }
  std::span<const framework::CVect4> GetFrontColours() const { return {m_front.data(), m_vertexCount}; }
  std::span<const framework::CVect4> GetBackColours() const;

  // Object to world and world to object, copied from the owner tree's frame.
  void SetFrameMatrices(const framework::CMat4& world, const framework::CMat4& inverseWorld);
  const framework::CMat4& GetWorld() const { return m_world; }
  const framework::CMat4& GetInverseWorld() const { return m_inverseWorld; }

  // --- pipeline stages, in their order (CTreeMesh::Render) -----------------------------------
  // camera: the view-projection (world to clip space) of the camera drawn through.
  bool BoxVisibility(const framework::CMat4& camera);
  bool BackFaceCulling(const framework::CVect3& cameraPosition);
  bool ProjPts(const framework::CMat4& camera);
  bool ClipTestFaces();
  bool LightAmbiant();
  bool Lighting();
  bool Shadows(const framework::CMat4& camera);
  bool LightPostShadow();
  bool ClipFaces();
  bool Perspective(const CGMCamera& camera);

  // --- shadows (CBoneMesh_shadows.cpp) --------------------------------------------------------
  // The mesh centre in shadow space and the shadow direction in object space.
  void SetShadowCentre(const framework::CVect3& centre) { m_shadowCentre = centre; }
  const framework::CVect3& GetShadowCentre() const { return m_shadowCentre; }
  const framework::CVect3& GetLightDirection() const { return m_lightDirection; }
  // The receiver's shadow prism of the caster's box, seen along the shadow direction.
  static void BuildShadowVolume(CBoneMesh& caster, CBoneMesh& receiver);
  // Planes of the prism (at most 9, further ones ignored), pointing out of it.
  void AddShadowPlane(const framework::CVect3& a, const framework::CVect3& b, const framework::CVect3& c);
  void AddShadowEdgePlane(const framework::CVect3& a, const framework::CVect3& b);
  // Marks the used vertices inside every plane as in shadow.
  void TestShadowVertices();
  std::span<const framework::CVect4> GetShadowPlanes() const { return {m_shadowPlanes.data(), m_shadowPlaneCount}; }

  // The registry of meshes built on a node, in key order.
  static int GetBoneMeshCount();
  static CBoneMesh* GetBoneMesh(int index);

  // The mesh's part of its model object's file: the marker 0xFFFFFFFF, the texture's id (0 for
  // none) and, with a texture, its name. Writing syncs from the node and has the texture save
  // its own file first (0x10010011 when that or a write fails); reading takes nothing in, the
  // model deciding the meshes (0x10010012 when the part is cut short).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Reads one mesh's part from the stream and drops it. 0 or 0x10010012.
  static std::uint32_t ReadPart(framework::CChunkStream& stream);

 private:
  // Frees every array and resets every field.
  void ReleaseBuffers();
  void ResetCounts();
  // Arrays for v vertices and f faces at least; false when memory runs out.
  bool GrowVertexArrays(std::uint32_t v);
  bool GrowFaceArrays(std::uint32_t f);
  void ApplyScaleAndPivot();
  // Placement, colour, tessellation and silhouette as the node has them (the transparency
  // stays, the node keeps none).
  void ReadNodeSettings();
  // The node's texture record points at the mesh's texture, when the node is there.
  void PointNodeAtRecord();
  // The two halves of LightPostShadow.
  void FinishColours(std::span<framework::CVect4> colours, std::uint8_t seen);
  // ClipFaces' steps.
  void ClipFace(std::uint32_t face);
  void ClipPolygon(int axis, float a, float b, float c);
  // The clip-space data of polygon vertex `index` (mesh vertex or pool entry).
  ClipVertex ClipSource(std::int32_t index, bool back) const;
  bool HasArrays() const;

  bool m_ownVertexColours = false;
  CCorvaneObject* m_node = nullptr;  // not owned: the model's
  CTreeMesh* m_owner = nullptr;      // not owned: the tree owns the mesh
  NodRef<CTexRAM> m_texture;
  CorvaneTextureTable m_textureRecord{256.0f, 256.0f, nullptr, nullptr};
  std::array<float, 4> m_placement{};
  framework::CVect4 m_colour{255.0f, 255.0f, 255.0f, 0.0f};  // red, green, blue, transparency
  float m_silhouette = 0.0f;
  framework::CVect3 m_scale{1.0f, 1.0f, 1.0f};
  framework::CVect3 m_pivot;
  framework::CVect3 m_boxMin;
  framework::CVect3 m_boxMax;
  framework::CVect3 m_centre;
  float m_radius = 0.0f;
  std::array<float, 2> m_tessellation{};

  std::vector<Vertex> m_vertices;
  std::vector<Face> m_faces;
  std::vector<framework::CVect4> m_planes;
  std::vector<std::uint16_t> m_faceFlags;
  // Filled from the start by every clipping pass before any entry is read.
  platform::ScratchArray<ClippedPolygon> m_polygons;
  std::vector<framework::CVect4> m_projected;
  std::vector<std::uint8_t> m_vertexFlags;
  std::vector<framework::CVect4> m_front;
  std::vector<framework::CVect4> m_back;   // empty unless two-sided
  std::vector<framework::CVect4> m_saved;  // LightAmbiant's copy of the front colours
  // Entries are made by clipping before a polygon names them.
  platform::ScratchArray<ClipVertex> m_pool;
  std::uint32_t m_vertexCount = 0;
  std::uint32_t m_faceCount = 0;
  std::int32_t m_gridColumns = 0;
  std::int32_t m_gridRows = 0;

  std::uint32_t m_visibleFaces = 0;
  std::uint32_t m_polygonCount = 0;  // faces needing clipping, then the clipped polygons
  std::uint32_t m_insideVertices = 0;
  std::uint32_t m_newClipVertices = 0;
  bool m_anyVisible = false;
  bool m_twoSided = false;
  bool m_visibility = true;
  bool m_flipNormals = false;
  bool m_textureAlpha = false;
  bool m_boxVisible = true;
  bool m_rebuildDue = false;

  framework::CMat4 m_world;
  framework::CMat4 m_inverseWorld;
  framework::CVect3 m_shadowCentre;
  framework::CVect3 m_lightDirection;
  std::array<framework::CVect4, kMaxShadowPlanes> m_shadowPlanes{};
  std::uint32_t m_shadowPlaneCount = 0;
  bool m_receivesShadows = false;
  bool m_castsShadows = false;
  framework::CVect4 m_ambient;
  framework::CVect3 m_cameraInObject;

  // ClipFaces' work polygon: the two index lists the planes clip from one into the other.
  std::array<std::int32_t, kMaxPolygonVertices> m_work[2] = {};
  std::uint32_t m_workCount[2] = {};
  int m_workIn = 0;
  std::uint32_t m_workFlags = 0;
};
