// Fuzz target of the weather objects' chunks: the first byte picks the reader (view "METE", zone
// "ELTM", point "PTME"), the rest is read as that object's embedded chunks. Every input must give
// 0, 0x10010012 or 0x10010013, never a crash, an overrun, a hang or a leak; an object that reads is
// written again, and a view that reads is stepped and asked for the wind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/time/GameClock.h"
#include "platform/log/Log.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/CMeteoView.h"

namespace {

template <class T>
CObjGDB* MakeOf() {
  return new T();
}
constexpr CObjGDB* (*kReaders[])() = {&MakeOf<CMeteoView>, &MakeOf<CMeteoElt>, &MakeOf<CMeteoPoint>};
constexpr std::size_t kViewReader = 0;

void SetUpOnce() {
  static const bool ready = [] {
    CreateMessageGroups();
    platform::SetLogSink([](std::string_view, std::string_view) {});
    framework::TheGameClock().FrameTime = 20;
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SetUpOnce();
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) return 0;
  const std::size_t kind = data[0] % std::size(kReaders);
  NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(kReaders[kind]());
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) std::abort();
  if (result == 0) {
    framework::CMemChunkStream out;
    out.OpenWrite();
    reader->WriteChunkTo(&out);
    if (kind == kViewReader) {
      auto* view = static_cast<CMeteoView*>(reader.Get());
      view->Step();
      float direction = 0.0f;
      float speed = 0.0f;
      view->GetWindAt(1.0f, 2.0f, &direction, &speed);
    }
  }
  reader.Reset();
  CObjQRN::ClearRegistry();
  CObjGDB::ClearRegistry();
  return 0;
}
