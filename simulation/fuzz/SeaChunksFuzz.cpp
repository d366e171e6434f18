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
#include "framework/objects/CGroupMsg.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"

namespace {

struct Kind {
  std::uint32_t classId;
  CObjGDB* (*make)();
};
template <class T>
CObjGDB* MakeOf() {
  return new T();
}
// The classes read by the input's first byte, and made for the ids their files name.
constexpr Kind kKinds[] = {{framework::ClassIdOf("CMer"), &MakeOf<CMer>},
                           {framework::ClassIdOf("CBhvMer"), &MakeOf<CBhvMer>},
                           {framework::ClassIdOf("CMerTraine"), &MakeOf<CMerTraine>},
                           {framework::ClassIdOf("CBouee"), &MakeOf<CBouee>},
                           {framework::ClassIdOf("CBhvAssiette"), &MakeOf<CBhvAssiette>},
                           {framework::ClassIdOf("CBhvEcume"), &MakeOf<CBhvEcume>},
                           {framework::ClassIdOf("CBhvTraine"), &MakeOf<CBhvTraine>},
                           {framework::ClassIdOf("CBhvCameraLinked"), &MakeOf<CBhvCameraLinked>},
                           {framework::ClassIdOf("CRepere"), &MakeOf<CGMRepere>}};
constexpr std::size_t kReadKinds = 8;

class Factory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t classId, CNod** out) override {
    for (const Kind& kind : kKinds) {
      if (kind.classId == classId) {
        *out = kind.make();
        (*out)->AddRef();
        return 0;
      }
    }
    return -1;
  }
};

void SetUpOnce() {
  static Factory factory;
  static const bool ready = [] {
    framework::InstallObjectFactory(&factory);
    CreateMessageGroups();
    platform::SetLogSink([](std::string_view, std::string_view) {});
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  SetUpOnce();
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
