// DataSection: the chunk shape of the simulation's small sections: a versioned section holding
// one data sub-chunk, other sub-chunks skipped.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/io/CChunkStream.h"

namespace simulation::detail {

// Reads the section `tag` (version not checked) and hands its `dataTag` sub-chunk to readData,
// positioned after the sub-chunk's version; other sub-chunks are skipped. Another section tag
// gives 0x10010013, a stream failure 0x10010012, else readData's result (0 when there is none).
std::uint32_t ReadDataSection(framework::CChunkStream& stream, const char* tag, const char* dataTag,
                              const std::function<std::uint32_t(framework::ChunkHeader&)>& readData);
// Writes the section `tag` (version 1) around the sub-chunk `dataTag` (version 1) that writeData
// fills; 0x10010011 when the stream fails, else writeData's error.
std::uint32_t WriteDataSection(framework::CChunkStream& stream, const char* tag, const char* dataTag,
                               const std::function<std::uint32_t()>& writeData);

}  // namespace simulation::detail
