// Fuzz target of the chunks of the game's sounds: the first byte picks the class (plain, generic
// or placed sound), the rest is read as its embedded chunks. Every input must give 0, 1 (a plain
// sound has nothing to load) or a read error, never a crash, an overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "sound/CSound.h"

namespace {

CSound* MakeReader(std::uint8_t kind) {
  switch (kind % 3) {
    case 0: return new CSound();
    case 1: return new CGenericSound();
    default: return new C3DSound();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) {
    return 0;
  }
  CSound* reader = MakeReader(data[0]);
  reader->AddRef();
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result > 1 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  reader->Release();
  CSound::ClearRegistry();
  return 0;
}
