// CPrimitiveBox: the box's file ("PTBX") and its section ("SPTX" holding the corners "PTDB").
#include "engine3d/primitives/CPrimitiveBox.h"

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

// Stores the box as its two local corners, smallest first, after the base class's chunks. Reading
// passes them through SetBox, so the world box is set too and the bounds become dirty. The chunk's
// version decides whether HandleMessage must still shift the corners when the box is attached to a
// frame.
constexpr char kRootTag[] = "PTBX";
constexpr char kSectionTag[] = "SPTX";
constexpr char kCornersTag[] = "PTDB";
constexpr std::uint16_t kSectionVersion = 1;
// Version 1 held world corners; version 2 corners in the box's frame.
constexpr std::uint16_t kWorldCornersVersion = 1;
constexpr std::uint16_t kCornersVersion = 2;

}  // namespace

std::uint32_t CPrimitiveBox::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CPrimitiveBox::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CPrimitiveBox::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  return framework::detail::ReadSection(*GetStream(), kSectionTag, [this](ChunkHeader& chunk) {
    // Chunks with other tags return 0 and so are not errors.
    return chunk.HasTag(kCornersTag) ? ReadCorners(chunk) : 0;
  });
}

std::uint32_t CPrimitiveBox::ReadCorners(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  CVect3 min;
  CVect3 max;
  // The six floats are checked against the chunk first and read into locals, so a short chunk
  // leaves the present box untouched.
  if (!framework::detail::FitsInChunk(stream, chunk, 6) || !stream.ReadVect3(&min) || !stream.ReadVect3(&max)) {
    return framework::kErrChunkRead;
  }
  SetBox(max, min);
  // The flag is written for both outcomes, so reading a newer chunk into a box clears a mark left
  // by an earlier read.
  m_fromWorld = chunk.version == kWorldCornersVersion ? 1 : 0;
  OnInit(GetName().c_str(), nullptr);
  return 0;
}

std::uint32_t CPrimitiveBox::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kSectionVersion, [&] {
    // Bringing the bounds up to date can replace the corner pair with the graphics' box, so it
    // must happen before the corners are written.
    UpdateBounds();
    return framework::detail::WriteSection(stream, kCornersTag, kCornersVersion, [&]() -> std::uint32_t {
      stream.WriteVect3(m_minCorner);
      stream.WriteVect3(m_maxCorner);
      return 0;
    });
  });
}
