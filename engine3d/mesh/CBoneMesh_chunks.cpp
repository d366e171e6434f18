// CBoneMesh: the mesh's part of its model object's file.
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"

namespace {

// What starts every mesh part of the files this program writes.
constexpr std::uint32_t kPartMarker = 0xFFFFFFFFu;

}  // namespace

std::uint32_t CBoneMesh::WriteChunk() {
  SyncFromNode();
  framework::CChunkStream* stream = GetStream();
  CTexRAM* texture = m_texture.Get();
  if (stream == nullptr || (texture != nullptr && texture->Save() != 0)) return framework::kErrChunkWrite;
  stream->WriteU32(kPartMarker);
  if (!WriteObjectRef(texture)) return framework::kErrChunkWrite;
  if (texture != nullptr) stream->WriteString(texture->GetName());
  return stream->IsFailed() ? framework::kErrChunkWrite : 0;
}

std::uint32_t CBoneMesh::ReadChunk() {
  framework::CChunkStream* stream = GetStream();
  return stream != nullptr ? ReadPart(*stream) : framework::kErrChunkRead;
}

// The texture reference is read past: the loaded model and the composite decide the textures.
std::uint32_t CBoneMesh::ReadPart(framework::CChunkStream& stream) {
  std::uint32_t marker = 0;
  if (!stream.ReadU32(marker)) return framework::kErrChunkRead;
  if (marker != kPartMarker) return 0;
  std::uint32_t textureId = 0;
  std::string name;
  if (!stream.ReadU32(textureId) || (textureId != 0 && !stream.ReadString(name))) return framework::kErrChunkRead;
  return 0;
}
