// Fuzz target of the boat's chunk family and of its sails' and crew's: the first byte picks the
// class (boat with its polars, polar alone, sail, crew, crew member), the rest is read as that
// object's embedded chunks, with a factory making the frames and the simulation's classes. Every
// input must give 0, 0x10010012 or 0x10010013, never a crash, an overrun or a leak; an object
// that reads is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "simulation/fuzz/detail/KindTable.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/polars/CVPP.h"

namespace {

// The classes read by the input's first byte (the polar has no id of its own: 0) and made for
// the ids their files name.
constexpr FuzzKind kKinds[] = {{framework::ClassIdOf("CBateau"), &MakeFuzzKind<CBateau>},
                           {0, &MakeFuzzKind<CVPP>},
                           {framework::ClassIdOf("CVoile"), &MakeFuzzKind<CVoile>},
                           {framework::ClassIdOf("CEquipe"), &MakeFuzzKind<CEquipe>},
                           {framework::ClassIdOf("CEquipier"), &MakeFuzzKind<CEquipier>},
                           {framework::ClassIdOf("CRepere"), &MakeFuzzKind<CGMRepere>},
                           {framework::ClassIdOf("CBhvShipMovement"), &MakeFuzzKind<CBhvShipMovement>}};
constexpr std::size_t kReadKinds = 5;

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
  const std::size_t kind = data[0] % kReadKinds;
  NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(kKinds[kind].make());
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
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
