// Fuzz target of the sailing world's behaviour files: the first byte picks the class (bits 1 and
// up) and whether the rest is read as a whole object file through the class's root chunk (bit 0
// set) or as its embedded chunks. Every input must give 0 or a read error, never a crash, an
// overrun or a leak.
#include <cstdint>

#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/fuzz/detail/RootReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return ReadFuzzedChunks(data, size, [](std::uint8_t selector) {
    const bool root = (selector & 1) != 0;
    switch ((selector >> 1) % 4) {
      case 0: return ChunkReader<CBhvTimer>(root);
      case 1: return ChunkReader<CBhvAnimation>(root);
      case 2: return ChunkReader<CBhvCollision>(root);
      default: return ChunkReader<CBhvVoile>(root);
    }
  });
}
