// BehaviourSection: the chunk shape the sea's behaviours share: after CBhv's chunks, one section
// of their own holding versioned sub-chunks.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "framework/io/CChunkStream.h"

class CBhv;

namespace simulation::detail {

// CBhv's chunks, then the section `tag` whose sub-chunks go to readChild (positioned after their
// version; it returns 0 for tags it skips). 0 when no chunk follows CBhv's (the defaults stay).
// kErrChunkRead (0x10010012) when CBhv's chunks fail, without a stream or when it fails;
// kErrWrongTag (0x10010013) for another section tag; else readChild's first error.
std::uint32_t ReadBehaviourSection(CBhv& behaviour, const char* tag,
                                   const std::function<std::uint32_t(framework::ChunkHeader&)>& readChild);
// CBhv's chunks, then the section `tag` (version 1) around what writeBody writes;
// kErrChunkWrite (0x10010011) on any failure.
std::uint32_t WriteBehaviourSection(CBhv& behaviour, const char* tag, const std::function<std::uint32_t()>& writeBody);
// A versioned sub-chunk around writeBody; kErrChunkWrite (0x10010011) on any failure.
std::uint32_t WriteSubChunk(framework::CChunkStream& stream, const char* tag, std::uint16_t version,
                            const std::function<bool()>& writeBody);
// Floats in order; false when one cannot be read or written.
bool ReadFloats(framework::CChunkStream& stream, std::initializer_list<float*> values);
bool WriteFloats(framework::CChunkStream& stream, std::initializer_list<float> values);

}  // namespace simulation::detail
