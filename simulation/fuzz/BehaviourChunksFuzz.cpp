// Fuzz target of the sailing world's behaviour files: the first byte picks the class (bits 1 and
// up) and whether the rest is read as a whole object file through the class's root chunk (bit 0
// set) or as its embedded chunks. Every input must give 0 or a read error, never a crash, an
// overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/fuzz/detail/RootReader.h"

namespace {

template <class T>
std::unique_ptr<CObjGDB> Reader(bool root) {
  if (root) return std::make_unique<RootReader<T>>();
  return std::make_unique<T>();
}

std::unique_ptr<CObjGDB> MakeReader(std::uint8_t selector) {
  const bool root = (selector & 1) != 0;
  switch ((selector >> 1) % 4) {
    case 0: return Reader<CBhvTimer>(root);
    case 1: return Reader<CBhvAnimation>(root);
    case 2: return Reader<CBhvCollision>(root);
    default: return Reader<CBhvVoile>(root);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) return 0;
  const std::uint32_t result = MakeReader(data[0])->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) std::abort();
  return 0;
}
