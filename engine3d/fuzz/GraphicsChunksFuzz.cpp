// Fuzz target of the graphics chunks: the first byte picks the reader (a graphics object's "GFX "
// with its parts' "BONE" chunks, a part's "BONE" alone, or a model-file graphics object's
// "SMEN"), the rest is read as that object's chunks. Every input must give 0, 0x10010010,
// 0x10010012 or 0x10010013, never a crash, an overrun or a leak; what reads is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine3d/fuzz/GraphicsFuzzSupport.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/NodRef.h"

namespace {

CObjGDB* MakeReader(std::uint8_t kind) {
  switch (kind % 3) {
    case 0: return new CObjGFX();
    case 1: return new CBoneGFX();
    default: return new CCorvaneGFX();
  }
}

bool Expected(std::uint32_t result) {
  return result == 0 || result == framework::kErrNoCategoryFolder || result == framework::kErrChunkRead ||
         result == framework::kErrWrongTag;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const graphics_fuzz::InBase inBase;
  framework::CMemChunkStream in;
  if (in.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) return 0;
  NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(MakeReader(data[0]));
  const std::uint32_t result = reader->ReadChunkFrom(&in);
  if (!Expected(result)) std::abort();
  if (result == 0) {
    framework::CMemChunkStream out;
    out.OpenWrite();
    reader->WriteChunkTo(&out);
  }
  reader.Reset();
  CObjGDB::ClearRegistry();
  return 0;
}
