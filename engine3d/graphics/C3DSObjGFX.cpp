// C3DSObjGFX: the name and scale of a 3DS graphics object.
#include "engine3d/graphics/C3DSObjGFX.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"

// Saves and restores a model resource's name and scale. Both directions name CObjBhv outright, so
// no chunk code of CObjGFX runs, and the scale follows as three bare floats.
DEFINE_CLASS_RECORD(C3DSObjGFX, CObjGFX)

namespace {

constexpr int k3dsKind = 1;

}  // namespace

std::uint32_t C3DSObjGFX::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  std::string path;
  if (!FindDataFilePath(GetName(), k3dsKind, path)) return framework::kErrNoCategoryFolder;
  // The rename waits until a file is found, so a failed lookup returns before it.
  CObjBhv::CreateFromName(path.c_str());
  framework::CVect3 scale;
  if (!GetStream()->ReadVect3(&scale)) return framework::kErrChunkRead;
  SetScale(scale);
  return 0;
}

std::uint32_t C3DSObjGFX::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0 || !GetStream()->WriteVect3(m_scale)) return framework::kErrChunkWrite;
  return 0;
}
