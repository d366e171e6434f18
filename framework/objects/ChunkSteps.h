// ChunkSteps: steps every class-level chunk reader and writer of the persistent classes repeats: versioned
// chunk headers, a class's section with its nested chunks, and the root chunk of an object file.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/io/CChunkStream.h"

class CObjGDB;

namespace framework::detail {

// Notes the position, writes the header (size patched later by EndChunk) and the version; the
// start to hand to EndChunk.
std::uint32_t BeginVersionedChunk(CChunkStream& stream, const char* tag, std::uint16_t version);

// Reads a chunk header and its version; false when the stream has failed.
bool ReadHeaderAndVersion(CChunkStream& stream, ChunkHeader& header);

// True when n more 32-bit values fit between the position and the chunk's end.
bool FitsInChunk(const CChunkStream& stream, const ChunkHeader& chunk, std::uint32_t n);

// Writes a chunk (tag, version) around what writeBody writes. writeBody's error comes back at
// once (the chunk's size then stays unpatched); kErrChunkWrite (0x10010011) when the stream has failed; else 0.
std::uint32_t WriteSection(CChunkStream& stream, const char* tag, std::uint16_t version,
                           const std::function<std::uint32_t()>& writeBody);

// Reads the header of a class's section: another tag gives kErrWrongTag (0x10010013) (with the stream left
// after the header). Then each nested chunk is handed to readChild after its version, until one
// returns an error, which comes back; kErrChunkRead (0x10010012) when the stream fails; else 0.
std::uint32_t ReadSection(CChunkStream& stream, const char* tag,
                          const std::function<std::uint32_t(ChunkHeader&)>& readChild);

// The object file: root chunk tag, its version (1 unless a class says otherwise), then the object's
// chunks (WriteChunk). A failing WriteChunk gives kErrChunkWrite (0x10010011) with the root's size
// unpatched.
std::uint32_t WriteRootChunk(CObjGDB& object, const char* tag, std::uint16_t version = 1);
// Reads the root header and version, then the object's chunks (ReadChunk). With a tag, another
// root tag gives kErrChunkRead (0x10010012); with null any root is taken.
std::uint32_t ReadRootChunk(CObjGDB& object, const char* tag);

}  // namespace framework::detail
