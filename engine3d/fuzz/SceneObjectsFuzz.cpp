// Fuzz target of the scene object files: the first byte picks the class (frame, camera, one of the
// four lights, the scene root of a composite, the box primitive or the bounding-box behaviour),
// the rest is read as that object's file (root chunk, then its chunks), with a
// factory making the real frames, cameras and lights for the files' class ids. Every input must
// give 0, kErrChunkRead (0x10010012) or kErrWrongTag (0x10010013), never a crash, an overrun or a leak; a frame that
// reads is written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine3d/primitives/CBhvBoundingBox.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CAmbientLight.h"
#include "engine3d/scene/CDirectionalLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/COmniLight.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/scene/CSpotLight.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

namespace {

// The classes the files are read into, by the input's first byte, and made for their ids.
struct Kind {
  std::uint32_t classId;
  CObjGDB* (*make)();
};
template <class T>
CObjGDB* MakeOf() {
  return new T();
}
constexpr Kind kKinds[] = {{framework::ClassIdOf("CRepere"), &MakeOf<CGMRepere>},
                           {framework::ClassIdOf("CCamera"), &MakeOf<CGMCamera>},
                           {framework::ClassIdOf("CAmbientLight"), &MakeOf<CAmbientLight>},
                           {framework::ClassIdOf("CDirectionalLight"), &MakeOf<CDirectionalLight>},
                           {framework::ClassIdOf("CSpotLight"), &MakeOf<CSpotLight>},
                           {framework::ClassIdOf("COmniLight"), &MakeOf<COmniLight>},
                           {framework::ClassIdOf("CScene"), &MakeOf<CScene>},
                           {framework::ClassIdOf("CPrimitiveBox"), &MakeOf<CPrimitiveBox>},
                           {framework::ClassIdOf("CBhvBoundingBox"), &MakeOf<CBhvBoundingBox>}};
constexpr std::size_t kKindCount = std::size(kKinds);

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
    // The frame reader's notices would flood the fuzzer's output.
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
  const std::size_t kind = data[0] % kKindCount;
  NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(kKinds[kind].make());
  framework::ChunkHeader root;
  std::uint32_t result = framework::kErrChunkRead;
  if (stream.ReadChunkHeader(&root) && stream.ReadVersion(&root)) {
    result = reader->ReadChunkFrom(&stream);
  }
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  if (result == 0 && kind == 0) {
    framework::CMemChunkStream out;
    out.OpenWrite();
    reader->WriteChunkTo(&out);
  }
  reader.Reset();
  ClearCameraRegistry();
  CLight::ClearRegistry();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
