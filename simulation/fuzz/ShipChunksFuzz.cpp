// Fuzz target of the boat's chunk family and of its sails' and crew's: the first byte picks the
// class (boat with its polars, polar alone, sail, crew, crew member), the rest is read as that
// object's embedded chunks, with a factory making the frames and the simulation's classes. Every
// input must give 0, 0x10010012 or 0x10010013, never a crash, an overrun or a leak; an object
// that reads is written again, and a boat that reads sails a few hundred frames on a frame of its
// own (helm over both ways, spinnaker, eased sheets, fresh wind) without a position, an angle or a
// speed that is not finite.
#include <cmath>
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
#include "framework/time/GameClock.h"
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

constexpr int kFrameMs = 20;
constexpr int kFrames = 300;
constexpr float kPi = 3.1415927f;

bool Finite(const framework::CVect3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the helm, the sails and the wind do from a frame on.
struct Leg {
  int from;
  int rudder;
  int sailConfig;
  bool eased;
  float windDirection;
  float windSpeed;
};
constexpr Leg kLegs[] = {{0, 0, 1, false, kPi, 12.0f},     {60, 30, 1, false, kPi, 12.0f},
                         {120, -70, 1, true, 2.0f, 25.0f}, {180, 10, 2, false, 0.5f, 25.0f},
                         {240, -40, 2, false, 0.0f, 40.0f}};

// The boat sails on a frame of its own; any value that is not finite aborts.
void Sail(CBateau& boat) {
  const NodRef<CGMRepere> frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
  // The frame takes over a reference of its own.
  boat.AddRef();
  frame->SetAttachedObject(&boat);
  framework::GameClock& clock = framework::TheGameClock();
  clock.FrameTime = kFrameMs;
  const Leg* leg = kLegs;
  for (int step = 0; step < kFrames; ++step) {
    for (const Leg& next : kLegs) {
      if (next.from == step) {
        leg = &next;
        boat.SetRudder(leg->rudder, false);
        boat.SetSailConfig(leg->sailConfig);
        boat.SetSheetsEased(leg->eased);
      }
    }
    clock.GameTime += kFrameMs;
    boat.StepPhysics(leg->windDirection, leg->windSpeed);
    framework::CVect3 position;
    framework::CVect3 angles;
    frame->GetPosition(&position, framework::kWorldFrame);
    frame->GetAngles(&angles, -1);
    if (!Finite(position) || !Finite(angles) || !std::isfinite(boat.GetSpeed()) ||
        !std::isfinite(boat.GetHeading()) || !std::isfinite(boat.GetHeel())) {
      std::abort();
    }
  }
  frame->SetAttachedObject(nullptr);
}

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
    if (auto* boat = dynamic_cast<CBateau*>(reader.Get())) Sail(*boat);
  }
  reader.Reset();
  CBateau::ClearBoats();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
