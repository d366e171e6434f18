// CDecors: the scenery's graphics and its chunk.
#include "simulation/sea/CDecors.h"

#include <string>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/detail/ModelGraphic.h"

// Builds a scenery object's graphic from its model name, and saves or loads the object as the base
// game object's chunks followed by one small chunk of its own. Both directions run the base step
// first and stop on its error, so the order of writing matches the order of reading.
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
  simulation::detail::AddModelGraphic(*this, name);
  return CObjQRN::Init(name, frame);
}

std::uint32_t CDecors::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  framework::CChunkStream& stream = *GetStream();
  // A stream that ends after the base chunks is accepted, so data without the trailing chunk still
  // loads.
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
