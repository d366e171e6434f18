// CMdt: the model object: one Corvane model file (".MDX") loaded into the game's Corvane engine as
// a tree mesh, prepared, placed and drawn each frame, and its own object file (".MDT": the model
// path and the meshes' texture references).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjBhv.h"

class CRenderVirtual;
class CRepere;
class CTreeMesh;

// Paths are relative to the base folder (the working folder while the archive manager works) and
// never leave it: an absolute path outside the base, a drive or a ".." is refused, whether it
// comes from a caller or from a ".MDT" file. The model path ends in ".MDX"; the object's name is
// the same path ending in ".MDT", and its object file lies there. The object file holds, after
// the name chunk and with no tag of its own: the model's id in the name index (u32), the model
// path (text), the tree count (u32) and each tree's part (CTreeMesh). Game thread only.
class CMdt : public CObjBhv {
 public:
  CMdt();
  ~CMdt() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Sets the model path (path with ".MDX") and the name (".MDT"), reads the model file, has the
  // engine load and register it and makes it the one tree (the earlier trees go). False for an
  // unsafe path, a file that cannot be read or is not a model (shorter than 12 bytes, magic other
  // than 0xFF00, unknown version, corrupt body), a full model registry, or no memory; on a read
  // failure the earlier trees stay.
  bool LoadMeshFile(const char* path);
  // Writes every tree's model (version 0xFF04) to path with ".MDX", then makes that the model
  // path and the name; false for a null or unsafe path, no tree, or a write that fails.
  bool SaveMeshFile(const char* path);
  // Prepares the loaded models for drawing: the first one's objects drawn with their world poses,
  // every model's render pass, every tree refreshed. False without a tree.
  bool Build();
  // The frame every tree is drawn in (not owned); false without a tree.
  bool SetFrame(CRepere* frame);
  // The trees drawn in that frame forget it: the graphic left it, which may be going.
  void ForgetFrame(const CRepere* frame);
  // Every tree's render path; true.
  bool Render(CRenderVirtual& device);

  const std::string& GetModelPath() const { return m_modelPath; }
  std::uint32_t GetTreeCount() const { return static_cast<std::uint32_t>(m_trees.size()); }
  CTreeMesh* GetTree(std::uint32_t index) const;

  // The name is the ".MDT" path as given (folders kept).
  const std::string& GetName() const override { return m_fileName; }
  void SetName(std::string_view text) override;

  // The object file at the name. Load: read, then the id the name index gives the name (a new one
  // when it has none), registered; the read's code, 0x10010012 for an unsafe name. Save:
  // 0x1001000F without a name, 0x10010012 for an unsafe one; a failing write leaves the old file
  // and returns its code; then the name is indexed under the id (drawn when 0), the object
  // registered and the name index and runtime catalogue written (their codes).
  std::uint32_t Load(std::string_view name) override;
  std::uint32_t Save() override;
  // The name chunk, the model id and path, then the trees. Write: 2 without a model path,
  // 0x10010012 for an unsafe one, 0x10010011 when a write or the model file fails. Read: 1 when
  // the model cannot be loaded, 0x10010012 for an unsafe path or a short file; every stored tree
  // and mesh part is taken in whatever the model holds.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  std::string m_modelPath;
  std::string m_fileName;
  std::vector<NodRef<CTreeMesh>> m_trees;
};
