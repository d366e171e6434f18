// CDecors: the scenery's graphics and its chunk.
#include "simulation/sea/CDecors.h"

#include <string>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"

DEFINE_CLASS_RECORD(CDecors, CObjQRN)

namespace {

constexpr char kChunkTag[] = "DECO";
constexpr std::uint16_t kVersion = 1;

}  // namespace

CDecors::CDecors() = default;

CDecors::~CDecors() {
  ReleaseGraphics();
  CObjQRN::Clear();
}

int CDecors::Init(const char* name, framework::FrameLink* frame) {
  int kind = 0;
  std::string path;
  if (CNod* graphic = framework::CreateGraphicObject(name != nullptr ? name : "", &kind, path)) {
    // Its build result is not looked at: a graphic that failed to build draws nothing.
    if (graphic->IsKindOf(CObjBhv::ClassRecord()->classId) != 0) {
      static_cast<CObjBhv*>(graphic)->CreateFromName(path.c_str());
    }
    AddGraphic(graphic);
  }
  return CObjQRN::Init(name, frame);
}

std::uint32_t CDecors::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  framework::CChunkStream& stream = *GetStream();
  if (stream.GetPosition() < stream.GetLimit()) {
    framework::ChunkHeader header;
    framework::detail::ReadHeaderAndVersion(stream, header);
  }
  return 0;
}

std::uint32_t CDecors::WriteChunk() {
  if (CObjQRN::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  return framework::detail::WriteSection(*GetStream(), kChunkTag, kVersion, [] { return 0u; });
}
