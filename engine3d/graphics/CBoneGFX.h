// CBoneGFX: one part of a graphics object: it binds one bone mesh and keeps the values the mesh is
// drawn with (scale, pivot, rotation, colour, texture, visibility, priority, quality levels and
// the mesh's settings), pushes each change into the mesh and stores them in its "BONE" chunk.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"
#include "framework/services/SceneLinks.h"

class CBoneMesh;
class CObjGFX;
class CTexRAM;

// The mesh belongs to its model, not to the part. The part holds one reference on its texture
// (SetTexture takes it, RemoveTexture and Clear drop it) and is listed as one of the texture's
// members meanwhile; its owner lists the texture too. Owner and frames are not held: the owner's
// part list holds the part, and a frame holding the owner detaches it before it goes.
//
// "BONE" chunk (after the behaviour owner's chunks): version 1, then "BCAP" caps (u32), "BPIV",
// "BROT", "BSCA" (three floats each), "BCOL" (four floats 0..1), "BTEX" (texture id, with a
// texture), "BMAP" (four placement floats), "BSIL" (float), "BGEO" (two-sided and flip-normals
// bytes) (these three with a mesh), "BQUA" (quality2U, quality2V, quality0U, quality0V), "BPRI"
// (priority u16), each with version 1 first.
class CBoneGFX : public CObjBhv {
 public:
  // Caps bit 0: the part may be drawn.
  static constexpr std::uint32_t kCapDrawable = 1;
  static constexpr std::int32_t kDefaultPriority = 5;
  // A part whose priority weight (priority x 0.1) is below this is hidden when a race loads.
  static constexpr float kPriorityWeightStep = 0.1f;

  CBoneGFX();
  // Clear.
  ~CBoneGFX() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Binds the mesh (null unbinds): the mesh rebuilt from the engine, its faces and settings read;
  // quality values still 0 take the mesh's first tessellation value; the colour becomes the
  // mesh's (divided by 255). Then the name, when not empty.
  void BindToNode(CBoneMesh* mesh, std::string_view name);
  CBoneMesh* GetMesh() const { return m_mesh; }
  // Copies position, scale and rotation of another part, leaving the mesh alone.
  void CopyTransform(const CBoneGFX& other);

  // The graphics object whose part list holds the part. SetOwner leaves a different owner first.
  void SetOwner(CObjGFX* owner);
  // Forgets the owner, then has it take the part off its list: the list's reference goes, which
  // may end the part; nothing of it may be touched afterwards.
  void ReleaseOwner();
  CObjGFX* GetOwner() const { return m_owner; }
  // Only forgets the owner, whose list is being emptied anyway.
  void ForgetOwner() { m_owner = nullptr; }

  void AttachToFrame(framework::FrameLink* frame);
  void DetachFromFrame(framework::FrameLink* frame);

  // DrawNode when the part is visible; false otherwise.
  bool Draw();
  // The mesh rebuilt from the engine (the pipeline runs in the tree mesh's Render); false without
  // a mesh.
  bool DrawNode();
  // The node's shape moved on without drawing it (CBoneMesh::UpdateFromEngine): the mesh follows
  // when the frame is drawn. False without a mesh.
  bool UpdateNode();
  // Visible, bound to a mesh and drawable.
  bool IsVisible() const;
  // 0: the level-0 pair, 1: the means of both pairs, 2: the level-2 pair become the mesh's
  // tessellation values; other levels change nothing.
  void SetQuality(int level);
  // With a mesh: its tessellation values, written to its node.
  void SetNodeRange(float u, float v);
  // With a mesh: its tessellation values as the node has them; else both untouched.
  void GetNodeRange(float* u, float* v);
  // The mesh's vertex count, face count, visible faces, clipped polygons and vertices inside the
  // view; 0 without a mesh.
  std::uint32_t GetMeshCount1() const;
  std::uint32_t GetMeshCount2() const;
  std::uint32_t GetMeshCount3() const;
  std::uint32_t GetMeshCount4() const;
  std::uint32_t GetMeshCount5() const;
  // The mesh's flip-normals byte (false without a mesh).
  bool GetNodeFlag() const;
  void SetNodeFlag(bool flip);

  // r, g, b and transparency a, 0..1; the mesh takes them x 255.
  void SetColour(float r, float g, float b, float a);
  const framework::CVect4& GetColour() const { return m_colour; }
  // The mesh's box and true; (0, 0, 0) twice and false without a mesh.
  bool GetBoundingBox(framework::CVect3* min, framework::CVect3* max) const;
  // The flag's low byte; the mesh's visibility byte follows it.
  void SetVisible(int flag, int arg);
  bool GetVisibleFlag() const { return m_visible != 0; }
  // Ignored unless every component is at least 0.001 and one differs from the stored scale.
  void SetScale(const framework::CVect3& scale);
  const framework::CVect3& GetScale() const { return m_scale; }
  // The pivot, moving the mesh's vertices.
  void SetPosition(const framework::CVect3& position);
  const framework::CVect3& GetPosition() const { return m_pivot; }
  // Stored and reported only.
  void SetRotation(float a, float b, float c) { m_rotation.Set(a, b, c); }
  const framework::CVect3& GetRotation() const { return m_rotation; }

  // Nothing for null or the texture already set; else the part takes a reference, joins the
  // texture's members and its owner's linked list, and the mesh takes the texture.
  void SetTexture(CTexRAM* texture);
  // The texture leaves the owner's list and its members, the mesh drops it, the reference goes.
  void RemoveTexture();
  CTexRAM* GetTexture() const { return m_texture.Get(); }
  // Re-applies the colour when the byte changes.
  void SetColourFlag(std::uint8_t flag);
  std::uint8_t GetColourFlag() const { return m_colourFlag; }

  // Settings read from a file: placement and silhouette reach the mesh and its node, the
  // geometry bytes the mesh; each is dropped without a mesh.
  void SetMeshPlacement(const std::array<float, 4>& placement);
  void SetMeshSilhouette(float silhouette);
  void SetMeshGeometry(bool twoSided, bool flipNormals);
  // The texture the name index records under the id, loaded through the data-file lookup, set
  // when found; 0, or 0x10010012 when loading throws.
  std::uint32_t SetTextureById(std::int32_t id);
  // A stored priority: the priority and its weight (priority x 0.1).
  void SetStoredPriority(std::uint16_t priority);

  std::uint32_t GetCaps() const { return m_caps; }
  void SetCaps(std::uint32_t caps) { m_caps = caps; }
  std::int32_t GetPriority() const { return m_priority; }
  void SetPriority(std::int32_t priority) { m_priority = priority; }
  float GetPriorityWeight() const { return m_priorityWeight; }
  // quality2U, quality0U, quality2V, quality0V.
  const std::array<float, 4>& GetQualityValues() const { return m_quality; }
  void SetQualityValues(float q2U, float q2V, float q0U, float q0V);

  // The name given, or "Bone" for null; set when not empty.
  int CreateFromName(const char* name) override;
  // The mesh unbound, the texture dropped (members and owner's list left), the owner left, the
  // frames forgotten; then the behaviour owner's Clear.
  void Clear() override;
  // "BONE" read: the part's name must name a data file (0x10010012 otherwise), which becomes its
  // name; a sub-chunk cut short gives 0x10010012, a missing "BONE" 0x10010013, a texture whose
  // loading throws 0x10010012. Write: 0x10010011 when a write or the texture's own save fails.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Folder and extension of the data file named like the part (0x10010010 when none is found).
  std::uint32_t GetDirectory(std::string& out) override;
  std::uint32_t GetExtension(std::string& out) override;

 private:
  // Takes the texture off the owner's list and its members and drops the reference.
  void DropTexture();
  std::uint32_t ReadBoneChunk(framework::ChunkHeader& chunk);
  std::uint32_t WriteBoneChunks(framework::CChunkStream& s);

  framework::CVect3 m_scale{1.0f, 1.0f, 1.0f};
  framework::CVect3 m_pivot;
  framework::CVect3 m_rotation;
  framework::CVect4 m_colour{1.0f, 1.0f, 1.0f, 0.0f};
  std::int32_t m_visible = 1;
  std::int32_t m_priority = kDefaultPriority;
  CBoneMesh* m_mesh = nullptr;
  CObjGFX* m_owner = nullptr;
  std::vector<framework::FrameLink*> m_frames;
  std::uint32_t m_caps = 0;
  NodRef<CTexRAM> m_texture;
  std::array<float, 4> m_quality{};  // quality2U, quality0U, quality2V, quality0V
  float m_priorityWeight = 1.0f;
  std::uint8_t m_colourFlag = 0;
};
