// Fuzz target of the key and track chunk readers: the first byte picks a key, a track or a path
// (whose set-up makes interpolation nodes in a live key-framer), the rest is read as its
// embedded chunks. Every input must give 0, a read error or a wrong tag, never a crash, an
// overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNKeyFramer.h"
#include "motion/CQRNPath.h"
#include "motion/CQRNTrack.h"

namespace {

CObjQRN* MakeReader(std::uint8_t kind) {
  switch (kind % 3) {
    case 0: return new CQRNKey();
    case 1: return new CQRNTrack();
    default: return new CQRNPath();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  CQRNKeyFramer keyFramer;
  if (!keyFramer.Init()) {
    return 0;
  }
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) {
    return 0;
  }
  CObjQRN* reader = MakeReader(data[0]);
  reader->AddRef();
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  reader->Release();
  return 0;
}
