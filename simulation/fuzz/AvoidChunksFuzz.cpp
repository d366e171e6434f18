// Fuzz target of the avoidance behaviour's chunks (its "BHVV" section with the margin and the
// embedded avoid set): bit 0 of the first byte reads the rest as a whole behaviour file through its
// root chunk, else as the behaviour's embedded chunks. Every input must give 0 or a read error,
// never a crash, an overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "simulation/behaviours/CBhvAvoid.h"
#include "simulation/fuzz/detail/RootReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) return 0;
  std::unique_ptr<CBhvAvoid> reader =
      (data[0] & 1) != 0 ? std::make_unique<RootReader<CBhvAvoid>>() : std::make_unique<CBhvAvoid>();
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) std::abort();
  return 0;
}
