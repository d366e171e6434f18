// Fuzz target of the sea's readers: the first byte picks the object (the sea with its surface
// behaviour, the surface behaviour alone, the wake, the buoy, the floating, foam and wake
// behaviours, the linked camera), the rest is read as that object's chunks, with a factory making
// the frames and the sea's classes. Every input must give 0, 0x10010012 or 0x10010013, never a
// crash, an overrun or a leak; an object that reads is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "simulation/fuzz/detail/KindTable.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"

namespace {

// The classes read by the input's first byte, and made for the ids their files name.
constexpr FuzzKind kKinds[] = {{framework::ClassIdOf("CMer"), &MakeFuzzKind<CMer>},
                           {framework::ClassIdOf("CBhvMer"), &MakeFuzzKind<CBhvMer>},
                           {framework::ClassIdOf("CMerTraine"), &MakeFuzzKind<CMerTraine>},
                           {framework::ClassIdOf("CBouee"), &MakeFuzzKind<CBouee>},
                           {framework::ClassIdOf("CBhvAssiette"), &MakeFuzzKind<CBhvAssiette>},
                           {framework::ClassIdOf("CBhvEcume"), &MakeFuzzKind<CBhvEcume>},
                           {framework::ClassIdOf("CBhvTraine"), &MakeFuzzKind<CBhvTraine>},
                           {framework::ClassIdOf("CBhvCameraLinked"), &MakeFuzzKind<CBhvCameraLinked>},
                           {framework::ClassIdOf("CRepere"), &MakeFuzzKind<CGMRepere>}};
constexpr std::size_t kReadKinds = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  SetUpKindTableOnce(kKinds);
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) {
    return 0;
  }
  NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(kKinds[data[0] % kReadKinds].make());
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  if (result == 0) {
    framework::CMemChunkStream out;
    out.OpenWrite();
    reader->WriteChunkTo(&out);
  }
  reader.Reset();
  CBouee::Registry().Clear();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
