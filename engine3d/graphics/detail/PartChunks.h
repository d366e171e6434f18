// PartChunks: the sub-chunks a graphics part's settings are stored in, shared by the part's own
// "BONE" chunk and the model graphics object's "MBON" chunks: writers of floats, whole numbers,
// the mesh's geometry bytes and a texture reference, and their bounded readers.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/io/CChunkStream.h"

class CBoneGFX;
class CBoneMesh;
class CObjGDB;
class CTexRAM;

namespace graphics::detail {

// Each writes one sub-chunk (tag, version 1, body); 0 or 0x10010011.
std::uint32_t WriteFloats(framework::CChunkStream& s, const char* tag, std::initializer_list<float> values);
std::uint32_t WriteU16Chunk(framework::CChunkStream& s, const char* tag, std::uint16_t value);
std::uint32_t WriteU32Chunk(framework::CChunkStream& s, const char* tag, std::uint32_t value);
// The mesh's two-sided byte, then its flip-normals byte.
std::uint32_t WriteGeometry(framework::CChunkStream& s, const char* tag, const CBoneMesh& mesh);
// The texture's id (drawn when it has none) written by `writer` (whose stream s is), then the
// texture saves its own file; a failure of either gives 0x10010011.
std::uint32_t WriteTextureReference(CObjGDB& writer, framework::CChunkStream& s, const char* tag, CTexRAM& texture);

// Each reads a sub-chunk's version and body, which must lie inside it; false otherwise.
bool ReadU16Body(framework::CChunkStream& s, framework::ChunkHeader& chunk, std::uint16_t& value);
bool ReadU32Body(framework::CChunkStream& s, framework::ChunkHeader& chunk, std::uint32_t& value);
bool ReadGeometryBody(framework::CChunkStream& s, framework::ChunkHeader& chunk, bool& twoSided, bool& flip);

// The tags under which a part's settings are stored ("BONE" and "MBON" name them differently).
struct PartSettingTags {
  const char* pivot;
  const char* colour;
  const char* placement;
  const char* silhouette;
  const char* geometry;
  const char* texture;
  const char* priority;
};

// Applies the sub-chunk to the part when its tag is one of `tags` (its version unread): the pivot
// and colour to the part, placement, silhouette and geometry to its mesh, the texture id and the
// priority. 0, or 0x10010012 when the body is cut short or the texture's loading throws; -1 for
// another tag, which the caller reads itself.
std::int64_t ReadPartSetting(framework::CChunkStream& s, framework::ChunkHeader& chunk, CBoneGFX& part,
                             const PartSettingTags& tags);

}  // namespace graphics::detail
