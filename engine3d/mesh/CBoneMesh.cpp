// CBoneMesh: life, registry, the copies from and to the node, settings and texture.
#include "engine3d/mesh/CBoneMesh.h"

#include <algorithm>
#include <new>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/mesh/BoneMeshSort.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjectRegistry.h"

// Keeps a mesh's own copy of an engine node's vertices, faces and settings, and writes changed
// settings back to the node. A rebuild lets the engine render the subtree, then copies vertices,
// faces and settings in that order, since faces are checked against the new vertex count. It runs
// at once through RebuildFromEngine, or is marked by UpdateFromEngine and done later by
// FinishDueRebuilds, which walks the registry of meshes. The arrays may be larger than the counts
// in use, so loops must go by the counts.
DEFINE_CLASS_RECORD(CBoneMesh, CObjBhv)

namespace {

// The node update the mesh asks of the engine: the render pass, forced.
constexpr std::uint32_t kNodeUpdate = 4;
// The mesh holds colours as 0..255 where the node has 0..1; the next constant leads back.
constexpr float kColourScale = 255.0f;
constexpr float kToUnit = 0.003921569f;  // 1 / 255

// While false, the copies from the node stay plain: no scale or pivot, no face planes, no flipping
// and no bounds.
bool g_pipelineStarted = false;

CObjectRegistry<CBoneMesh>& Meshes() {
  // Never destroyed: meshes that outlive main still leave it.
  static auto* registry = new CObjectRegistry<CBoneMesh>();
  return *registry;
}

// The count is held to the buffer's capacity so that the copy stays inside it: 100 vertices with
// room for 80 give 80. A missing buffer or a count of 0 or less gives none.
std::uint32_t NodeVertexCount(const CCorvaneObject& node) {
  if (node.vertexBuffer == nullptr || node.vertexCount <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(node.vertexCount, node.vertexCapacity));
}

std::uint32_t NodeFaceCount(const CCorvaneObject& node) {
  if (node.triangleList == nullptr || node.triangleCount <= 0) return 0;
  return static_cast<std::uint32_t>(std::min(node.triangleCount, node.triangleCapacity));
}

CTexRAM* NodeTexture(const CCorvaneObject& node) {
  // Only bone meshes put textures in a node's record, always as CTexRAM.
  return node.textureTable != nullptr ? static_cast<CTexRAM*>(node.textureTable->texture) : nullptr;
}

}  // namespace

CBoneMesh::CBoneMesh() = default;

// Without a node the mesh is not registered, and the refreshes do nothing and report success.
CBoneMesh::CBoneMesh(CCorvaneObject* node, CTreeMesh* tree) : m_node(node), m_owner(tree) {
  if (m_node == nullptr) return;
  // The node's texture is looked up before SetTexture replaces the node's table with this mesh's
  // record.
  SetTexture(NodeTexture(*m_node));
  // The settings start as the node's: a change made before the first refresh writes them back
  // unchanged instead of wiping the node's tessellation.
  ReadNodeSettings();
  m_twoSided = (m_node->flags & kNodeTwoSided) != 0;
  Meshes().Register(this);
}

// The registry and the sort list hold plain pointers to the mesh, so it must leave both. The
// node's table is cleared only while it still points at this mesh's record; one set by somebody
// else is left in place.
CBoneMesh::~CBoneMesh() {
  Meshes().Unregister(this);
  DropFromSortList(this);
  if (m_node != nullptr && m_node->textureTable == &m_textureRecord) m_node->textureTable = nullptr;
}

void CBoneMesh::SetPipelineStarted(bool started) { g_pipelineStarted = started; }
bool CBoneMesh::IsPipelineStarted() { return g_pipelineStarted; }

int CBoneMesh::GetBoneMeshCount() { return static_cast<int>(Meshes().GetCount()); }
CBoneMesh* CBoneMesh::GetBoneMesh(int index) { return Meshes().GetByIndex(index); }

// Only the counts go to zero; the arrays keep their size for the next refresh.
void CBoneMesh::ResetCounts() {
  m_vertexCount = m_faceCount = 0;
  m_gridColumns = m_gridRows = 0;
  m_visibleFaces = m_polygonCount = m_insideVertices = m_newClipVertices = 0;
  m_anyVisible = false;
  m_shadowPlaneCount = 0;
}

void CBoneMesh::ReleaseBuffers() {
  // Swapping with an empty vector really frees the memory. The counts are cleared at the end so
  // that none is left reaching into an empty array.
  for (auto* v : {&m_planes, &m_projected, &m_front, &m_back, &m_saved}) std::vector<framework::CVect4>().swap(*v);
  std::vector<Vertex>().swap(m_vertices);
  std::vector<Face>().swap(m_faces);
  std::vector<std::uint16_t>().swap(m_faceFlags);
  m_polygons.Release();
  std::vector<std::uint8_t>().swap(m_vertexFlags);
  m_pool.Release();
  ResetCounts();
}

// The size of m_vertices stands for all the vertex arrays, and a smaller request changes nothing.
// If memory runs out half way, m_vertices may already be large while the others are short, and a
// second call would then report success; the caller must therefore release everything after false.
bool CBoneMesh::GrowVertexArrays(std::uint32_t v) {
  if (v <= m_vertices.size()) return true;
  try {
    m_vertices.resize(v);
    m_projected.resize(v);
    m_vertexFlags.resize(v);
    m_front.resize(v);
    m_saved.resize(v);
    if (m_twoSided) m_back.resize(v);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Works like GrowVertexArrays with m_faces as the measure, so a failure again calls for
// ReleaseBuffers.
bool CBoneMesh::GrowFaceArrays(std::uint32_t f) {
  if (f <= m_faces.size()) return true;
  try {
    m_faces.resize(f);
    m_planes.resize(f);
    m_faceFlags.resize(f);
    m_polygons.Reallocate(f);
    m_pool.Reallocate(static_cast<std::size_t>(f) * kPoolPerFace);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::uint64_t CBoneMesh::BufferBytes(std::uint32_t vertices, std::uint32_t faces, bool twoSided) {
  // Vertices, projected vertices, flags, front and saved colours (and back colours); faces,
  // planes, flags, clipped polygons and the clip-vertex pool.
  const std::uint64_t perVertex =
      sizeof(Vertex) + sizeof(framework::CVect4) * (twoSided ? 4 : 3) + sizeof(std::uint8_t);
  const std::uint64_t perFace = sizeof(Face) + sizeof(framework::CVect4) + sizeof(std::uint16_t) +
                                sizeof(ClippedPolygon) + sizeof(ClipVertex) * kPoolPerFace;
  // Both factors are 64 bits wide, so large counts do not wrap at 4 GB.
  return perVertex * vertices + perFace * faces;
}

bool CBoneMesh::UpdateVertices() {
  if (m_node == nullptr) return true;
  const std::uint32_t v = NodeVertexCount(*m_node);
  if (!GrowVertexArrays(v)) {
    ReleaseBuffers();
    return false;
  }
  // Each refresh starts from the node's own vertices, so scale and pivot are applied to a fresh
  // copy and do not add up over repeated calls.
  std::copy_n(m_node->vertexBuffer, v, m_vertices.begin());
  m_vertexCount = v;
  // One more line of vertices than tessellation steps: 4 steps give 5.
  m_gridColumns = m_node->tessColumns + 1;
  m_gridRows = m_node->tessRows + 1;
  if (g_pipelineStarted) ApplyScaleAndPivot();
  if ((m_node->flags & kNodePlanarXZ) != 0) MapTexturePlanarXZ();
  return true;
}

// Scale comes first and the pivot is not scaled: x = 2 with scale 3 and pivot 1 gives 7, not 9. It
// works in place, so it may run only once per copy.
void CBoneMesh::ApplyScaleAndPivot() {
  const bool scaled = m_scale.x != 1.0f || m_scale.y != 1.0f || m_scale.z != 1.0f;
  const bool moved = m_pivot.x != 0.0f || m_pivot.y != 0.0f || m_pivot.z != 0.0f;
  for (Vertex& v : std::span(m_vertices.data(), m_vertexCount)) {
    if (scaled) {
      v.x *= m_scale.x;
      v.y *= m_scale.y;
      v.z *= m_scale.z;
    }
    if (moved) {
      v.x += m_pivot.x;
      v.y += m_pivot.y;
      v.z += m_pivot.z;
    }
  }
}

bool CBoneMesh::UpdateFaces() {
  if (m_node == nullptr) return true;
  // Faces naming vertices the mesh lacks would read outside its arrays: none without vertices,
  // and any such face reduced to a point.
  const std::uint32_t f = m_vertexCount == 0 ? 0 : NodeFaceCount(*m_node);
  if (!GrowFaceArrays(f)) {
    // Drops the vertices as well, leaving an empty mesh rather than new vertices with missing
    // faces.
    ReleaseBuffers();
    return false;
  }
  const auto valid = [this](std::int32_t i) { return i >= 0 && static_cast<std::uint32_t>(i) < m_vertexCount; };
  for (std::uint32_t i = 0; i < f; ++i) {
    const std::int32_t* source = m_node->triangleList + 3 * static_cast<std::size_t>(i);
    const bool ok = valid(source[0]) && valid(source[1]) && valid(source[2]);
    // A bad face is replaced rather than skipped, so face i stays the node's triangle i. Vertex 0
    // exists here, because without vertices f is 0.
    m_faces[i] = ok ? Face{source[0], source[1], source[2]} : Face{0, 0, 0};
  }
  m_faceCount = f;
  if (g_pipelineStarted) {
    ComputeFacePlanes(false);
    FlipOddFaces();
    ComputeBounds();
  }
  return true;
}

bool CBoneMesh::SyncFromNode() {
  if (m_node == nullptr) return true;
  // The node decides: if its table is gone or holds another texture, the mesh follows, even to no
  // texture.
  if (NodeTexture(*m_node) != m_texture.Get()) SetTexture(NodeTexture(*m_node));
  // All read before the two-sided switch writes the mesh's settings back into the node.
  ReadNodeSettings();
  SetGeometryFlag((m_node->flags & kNodeTwoSided) != 0);
  return true;
}

// Brightness is folded into the colour: red 0.5 at brightness 0.5 becomes 63.75, which SyncToNode
// writes back as red 0.25 at brightness 1, the same product. The colour's fourth value has no
// source in the node and is kept.
void CBoneMesh::ReadNodeSettings() {
  m_placement = {m_node->texUOffset, m_node->texVOffset, m_node->texUScale, m_node->texVScale};
  const float scale = m_node->brightness * kColourScale;
  m_colour = framework::CVect4(m_node->red * scale, m_node->green * scale, m_node->blue * scale, m_colour.w);
  m_tessellation = {m_node->detailU, m_node->detailV};
  m_silhouette = m_node->transparency;
}

bool CBoneMesh::SyncToNode() {
  if (m_node == nullptr) return true;
  PointNodeAtRecord();
  m_node->SetTextureMapping(m_placement[0], m_placement[1], m_placement[2], m_placement[3]);
  m_node->red = m_colour.x * kToUnit;
  m_node->green = m_colour.y * kToUnit;
  m_node->blue = m_colour.z * kToUnit;
  m_node->brightness = 1.0f;
  // The settings come back unchanged on every rebuild and every texture shift: a level of detail
  // already applied is only marked for drawing again, not rebuilt.
  if (m_node->IsLevelOfDetailApplied(m_tessellation[0], m_tessellation[1])) {
    m_node->dirty = 1;
  } else {
    m_node->SetLevelOfDetail(m_tessellation[0], m_tessellation[1]);
  }
  m_node->flags = m_twoSided ? (m_node->flags | kNodeTwoSided) : (m_node->flags & ~kNodeTwoSided);
  // The node's transparency carries the silhouette; the colour's fourth value stays in the mesh.
  m_node->transparency = m_silhouette;
  return true;
}

// Clearing the mark first also settles a rebuild put off earlier. The copies are made even when
// the engine's pass fails, always from m_node, and the result reports that pass alone.
bool CBoneMesh::Rebuild(CCorvaneEngine& engine, CCorvaneModel* model, CCorvaneObject* node) {
  m_rebuildDue = false;
  const int result = engine.RenderSubtree(kNodeUpdate, model, node);
  UpdateVertices();
  UpdateFaces();
  SyncFromNode();
  return result == 0;
}

bool CBoneMesh::RebuildFromEngine() {
  return Rebuild(TheCorvaneEngine(), m_owner != nullptr ? m_owner->GetModel() : nullptr, m_node);
}

// Only updates the engine's side and marks the mesh; its vertices and faces stay old until
// FinishRebuild. Several calls before that cost a single rebuild.
bool CBoneMesh::UpdateFromEngine() {
  m_rebuildDue = true;
  return TheCorvaneEngine().UpdateSubtree(m_owner != nullptr ? m_owner->GetModel() : nullptr, m_node) == 0;
}

void CBoneMesh::FinishRebuild() {
  if (!m_rebuildDue) return;
  m_rebuildDue = false;
  // UpdateFromEngine has already run the update, so the pass is asked to skip it.
  TheCorvaneEngine().RenderSubtree(kNodeUpdate | CCorvaneModel::kRenderSkipUpdate,
                                   m_owner != nullptr ? m_owner->GetModel() : nullptr, m_node);
  UpdateVertices();
  UpdateFaces();
  SyncFromNode();
}

void CBoneMesh::FinishDueRebuilds() {
  for (int i = 0; i < GetBoneMeshCount(); ++i) GetBoneMesh(i)->FinishRebuild();
}

// Takes 0..255 for the three colours; they reach the node at once, divided by 255.
void CBoneMesh::SetColor(float red, float green, float blue, float transparency) {
  m_colour = framework::CVect4(red, green, blue, transparency);
  SyncToNode();
}

// Just stored: the vertices change at the next UpdateVertices, once the pipeline has started.
void CBoneMesh::SetScale(float x, float y, float z) { m_scale.Set(x, y, z); }

void CBoneMesh::SetPivot(float x, float y, float z) {
  m_pivot.Set(x, y, z);
  RebuildFromEngine();
  // Copies the vertices afresh from the node, so the pivot is not added a second time.
  UpdateVertices();
}

void CBoneMesh::SetGeometryFlag(bool twoSided) {
  m_twoSided = twoSided;
  // Must follow the assignment above, as it writes m_twoSided into the node's flags.
  SyncToNode();
  if (!twoSided) {
    std::vector<framework::CVect4>().swap(m_back);
  } else if (m_back.size() < m_vertices.size()) {
    try {
      // Sized like m_vertices, not by the count in use: GrowVertexArrays returns early while
      // m_vertices is large enough and would not catch up on missing back colours.
      m_back.assign(m_vertices.size(), framework::CVect4());
    } catch (const std::bad_alloc&) {
      // LightAmbiant refuses a two-sided mesh without back colours.
      m_back.clear();
    }
  }
}

// The reference changes hands only for a different texture, but alpha and the node's pointer are
// renewed each time. Null is allowed and leaves the node with a record without texture.
void CBoneMesh::SetTexture(CTexRAM* texture) {
  if (texture != m_texture.Get()) m_texture = NodRef<CTexRAM>::Retain(texture);
  m_textureRecord.texture = m_texture.Get();
  m_textureAlpha = texture != nullptr && texture->HasAlpha();
  PointNodeAtRecord();
}

// The node gets the address of a member, so the mesh must stay where it is in memory while the
// node uses the record.
void CBoneMesh::PointNodeAtRecord() {
  m_textureRecord.texture = m_texture.Get();
  if (m_node != nullptr) m_node->textureTable = &m_textureRecord;
}

// Empty for a one-sided mesh and also when the back colours could not be allocated, so callers
// must check the size before indexing.
std::span<framework::CVect4> CBoneMesh::BackColours() {
  return m_twoSided && m_back.size() >= m_vertexCount ? std::span(m_back.data(), m_vertexCount)
                                                      : std::span<framework::CVect4>();
}

std::span<const framework::CVect4> CBoneMesh::GetBackColours() const {
  return m_twoSided && m_back.size() >= m_vertexCount ? std::span(m_back.data(), m_vertexCount)
                                                      : std::span<const framework::CVect4>();
}

std::span<const CBoneMesh::ClippedPolygon> CBoneMesh::GetPolygons() const {
  // The count is held to the array's size, so the view never reaches past the polygons allocated.
  return {m_polygons.data(), std::min<std::size_t>(m_polygonCount, m_polygons.size())};
}

// The inverse is taken as given, neither computed nor checked, so the caller must pass a matching
// pair.
void CBoneMesh::SetFrameMatrices(const framework::CMat4& world, const framework::CMat4& inverseWorld) {
  m_world = world;
  m_inverseWorld = inverseWorld;
}
