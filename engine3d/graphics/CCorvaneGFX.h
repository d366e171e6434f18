// CCorvaneGFX: the graphics object of a model file: it loads the model into its model object
// (CMdt) and makes one part per bone mesh, bound to it; in a composite it keeps only the model's
// name and, per part, the values the game changed ("SMEN").
#pragma once

#include <cstdint>

#include "engine3d/graphics/CObjGFX.h"
#include "framework/nod/NodRef.h"

class CBoneGFX;
class CMdt;

// Parts are named "Bone 1", "Bone 2", ... in each tree mesh of the model, drawable, with the
// mesh's texture. "SMEN" chunk (after the behaviour owner's chunks, the model object saving its
// own file first): version 1; "MSCA" (the scale: three floats); "MLBO" holding one "MBON" per
// part in order, each with "MMAP" (placement), "MSIL" (silhouette), "MGEO" (two bytes) when the
// part has a mesh, "MPIV" (pivot), "MCOL" (colour), "MTEX" (texture id, with a texture), "MQUA"
// (quality2V, quality2U, quality0V, quality0U) and "MPRI" (priority u16), every chunk with
// version 1 first. Reading loads the model again by the object's name and applies the stored
// values to the new parts in order; stored parts beyond the model's are passed over.
class CCorvaneGFX : public CObjGFX {
 public:
  // Load failures of CreateFromName (the model file missing, unreadable, not a model, or one
  // whose extension is neither ".mdx" nor ".mdt").
  static constexpr int kLoadFailed = 1;

  CCorvaneGFX();
  ~CCorvaneGFX() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Named after the path's file title; a model object is made and loaded from the path (".mdx":
  // the model file, ".mdt": the model object's file; the extension in any case), prepared, and a
  // part made per bone mesh. Any earlier model and parts go first. 0; kLoadFailed with no model
  // and no parts.
  int CreateFromName(const char* path) override;
  // The parts and the model go.
  void Clear() override;
  // The parts leave the frame, and the model no longer draws in it (a frame may go once its
  // graphics have left it, and the shadow pass reads every tree's frame).
  void DetachFromFrame(framework::FrameLink* frame) override;
  // Read: 0x10010010 when no model file carries the object's name, 0x10010012 when it does not
  // load or a value is cut short, 0x10010013 for a missing "SMEN" or a stranger in "MLBO". Write:
  // 0x10010011 when a write, the model's or a texture's own save fails.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  CMdt* GetModel() const { return m_model.Get(); }

 private:
  void UnbindParts();
  bool LoadModel(const char* path);
  void MakeParts();
  std::uint32_t ReadSettings(framework::CChunkStream& s);
  std::uint32_t ReadPartList(framework::CChunkStream& s, framework::ChunkHeader& list);
  std::uint32_t ReadPartSettings(framework::CChunkStream& s, framework::ChunkHeader& chunk, CBoneGFX& part);
  std::uint32_t WriteSettings(framework::CChunkStream& s);
  std::uint32_t WritePartSettings(framework::CChunkStream& s, CBoneGFX& part);

  NodRef<CMdt> m_model;
};
