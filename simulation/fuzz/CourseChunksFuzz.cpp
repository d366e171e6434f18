// Fuzz target of the course element's and the AI behaviour's files: the first byte picks the class
// (bit 1) and whether the rest is read as a whole object file through the class's root chunk (bit
// 0 set) or as its embedded chunks. Every input must give 0 or a read error, never a crash, an
// overrun or a leak.
#include <cstdint>

#include "simulation/behaviours/CBhvIA.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/fuzz/detail/RootReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ReadFuzzedChunks(data, size, [](std::uint8_t selector) {
    const bool root = (selector & 1) != 0;
    return ((selector >> 1) & 1) != 0 ? ChunkReader<CBhvIA>(root) : ChunkReader<CEltParcours>(root);
  });
}
