// Steps shared by the class-level chunk readers and writers.
#include "framework/objects/ChunkSteps.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CObjGDB.h"

namespace framework::detail {

// Frames data in tagged, versioned chunks and opens them again. The root functions take the
// object's own stream and run its WriteChunk or ReadChunk; the section functions run a callback
// instead. Both rest on the same header-then-version order, so reader and writer must change
// together. Results are codes with 0 for success, and a stream that failed on the way is turned
// into a code at the end.
std::uint32_t BeginVersionedChunk(CChunkStream& stream, const char* tag, std::uint16_t version) {
  const std::uint32_t start = stream.GetPosition();
  stream.BeginChunk(tag, 0);
  stream.WriteU16(version);
  return start;
}

bool ReadHeaderAndVersion(CChunkStream& stream, ChunkHeader& header) {
  stream.ReadChunkHeader(&header);
  stream.ReadVersion(&header);
  return !stream.IsFailed();
}

bool FitsInChunk(const CChunkStream& stream, const ChunkHeader& chunk, std::uint32_t n) {
  // The sum is made in 64 bits so that it cannot wrap: position 0xFFFFFFF0 with n = 8 gives
  // 0x100000010, where 32 bits would give 0x10 and seem to fit.
  const std::uint64_t end = static_cast<std::uint64_t>(stream.GetPosition()) + 4ull * n;
  return end <= chunk.end;
}

std::uint32_t WriteSection(CChunkStream& stream, const char* tag, std::uint16_t version,
                           const std::function<std::uint32_t()>& writeBody) {
  const std::uint32_t start = BeginVersionedChunk(stream, tag, version);
  const std::uint32_t result = writeBody();
  if (result != 0) {
    return result;
  }
  stream.EndChunk(start);
  return stream.IsFailed() ? kErrChunkWrite : 0;
}

std::uint32_t ReadSection(CChunkStream& stream, const char* tag,
                          const std::function<std::uint32_t(ChunkHeader&)>& readChild) {
  ChunkHeader section;
  if (!ReadHeaderAndVersion(stream, section)) {
    return kErrChunkRead;
  }
  if (!section.HasTag(tag)) {
    return kErrWrongTag;
  }
  std::uint32_t result = 0;
  const bool walked = stream.ReadNestedChunks(section, [&](ChunkHeader& child) {
    // Once a child has failed, later calls do nothing, so the first error is the one kept.
    if (result == 0 && stream.ReadVersion(&child)) {
      result = readChild(child);
    }
  });
  // Tested before the stream state, so a child's own code is not replaced by kErrChunkRead.
  if (result != 0) {
    return result;
  }
  return walked && !stream.IsFailed() ? 0 : kErrChunkRead;
}

std::uint32_t WriteRootChunk(CObjGDB& object, const char* tag, std::uint16_t version) {
  CChunkStream* stream = object.GetStream();
  if (stream == nullptr) {
    return kErrNoStream;
  }
  return WriteSection(*stream, tag, version, [&object] { return object.WriteChunk() != 0 ? kErrChunkWrite : 0; });
}

std::uint32_t ReadRootChunk(CObjGDB& object, const char* tag) {
  CChunkStream* stream = object.GetStream();
  if (stream == nullptr) {
    return kErrNoStream;
  }
  ChunkHeader root;
  if (!ReadHeaderAndVersion(*stream, root) || (tag != nullptr && !root.HasTag(tag))) {
    return kErrChunkRead;
  }
  // Unlike the write side, the object's own code is passed on unchanged.
  return object.ReadChunk();
}

}  // namespace framework::detail
