// CTreeMesh: one loaded Corvane model with one bone mesh per mesh object, the frame it is drawn
// in, and the per-frame render path (camera, whole-model box test, each mesh's pipeline, then the
// device or the sort list). Global state: the per-frame render statistics.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/math/CMat4.h"
#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"

namespace framework {
class CChunkStream;
}

class CBoneMesh;
class CCorvaneModel;
class CGMCamera;
class CRenderVirtual;
class CRepere;

// What the render path saw since the statistics were last reset (the render pass resets them
// each frame).
struct TreeMeshStats {
  std::uint32_t meshesConsidered = 0;
  std::uint32_t vertices = 0;
  std::uint32_t faces = 0;
  std::uint32_t meshesPassed = 0;  // through their own box test
};

// Owns its model (given back to the game's Corvane engine, which deletes it, when the tree goes)
// and its meshes, one per mesh object in model order. The frame is not owned: whoever sets it
// keeps it alive while the tree may be drawn (the graphics object's frame). Without a frame the
// model stands at the world origin. Game thread only.
class CTreeMesh : public CObjBhv {
 public:
  CTreeMesh();
  // A tree on the model (registered with the game's engine): one mesh per mesh object, or none at
  // all when one of them cannot be made.
  explicit CTreeMesh(CCorvaneModel* model);
  ~CTreeMesh() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Meshes remade when the model's object count changed (false when that fails, the tree then
  // holding none), then every mesh's UpdateVertices, UpdateFaces and SyncFromNode.
  bool Refresh();
  // The box over the meshes' boxes (from +1e10 / -1e10).
  void ComputeBounds();
  // The tree's box seen through the camera's view-projection from the frame: false only when all
  // eight corners lie beyond one plane. A profiled section.
  bool BoxVisibility(const framework::CMat4& camera);
  // The render path through the current camera; false without one (nothing drawn), else true.
  bool Render(CRenderVirtual& device);

  CCorvaneModel* GetModel() const { return m_model; }
  std::uint32_t GetMeshCount() const { return static_cast<std::uint32_t>(m_meshes.size()); }
  CBoneMesh* GetMesh(std::uint32_t index) const;
  CRepere* GetFrame() const { return m_frame; }
  void SetFrame(CRepere* frame) { m_frame = frame; }
  // The frame's object-to-world and world-to-object matrices; the identity without an engine-side
  // frame.
  framework::CMat4 GetWorldMatrix() const;
  framework::CMat4 GetInverseWorldMatrix() const;
  const framework::CVect3& GetBoxMin() const { return m_boxMin; }
  const framework::CVect3& GetBoxMax() const { return m_boxMax; }

  // Its part of the model object's file: the mesh count, then each mesh's part. Reading takes the
  // stored count and every stored part in, whatever the loaded model holds. 0, 0x10010011 or
  // 0x10010012.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // Reads one tree's part from the stream, taking its meshes' parts in. 0 or 0x10010012.
  static std::uint32_t ReadPart(framework::CChunkStream& stream);

  static TreeMeshStats& Stats();

 private:
  // One mesh per object of the model; false (and none) when one cannot be made.
  bool MakeMeshes();
  // The pipeline of one mesh, stage by stage; false when a stage ends its turn.
  static bool RunPipeline(CBoneMesh& mesh, const framework::CMat4& camera, const framework::CVect3& eye,
                          const CGMCamera& view);

  CCorvaneModel* m_model = nullptr;
  std::vector<NodRef<CBoneMesh>> m_meshes;
  CRepere* m_frame = nullptr;
  framework::CVect3 m_boxMin;
  framework::CVect3 m_boxMax;
};
