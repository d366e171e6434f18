// Fuzz target of the avoidance behaviour's chunks (its "BHVV" section with the margin and the
// embedded avoid set): bit 0 of the first byte reads the rest as a whole behaviour file through its
// root chunk, else as the behaviour's embedded chunks. Every input must give 0 or a read error,
// never a crash, an overrun or a leak.
#include <cstdint>

#include "simulation/behaviours/CBhvAvoid.h"
#include "simulation/fuzz/detail/RootReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ReadFuzzedChunks(data, size,
                          [](std::uint8_t selector) { return ChunkReader<CBhvAvoid>((selector & 1) != 0); });
}
