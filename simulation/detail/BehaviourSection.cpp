// BehaviourSection: the behaviours' own section after CBhv's chunks.
#include "simulation/detail/BehaviourSection.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/ChunkSteps.h"

namespace simulation::detail {

namespace {

// Wraps a behaviour's own data in one tagged section behind CBhv's chunks, with helpers for the
// sub-chunks and float lists inside it.
constexpr std::uint16_t kSectionVersion = 1;

}  // namespace

std::uint32_t ReadBehaviourSection(CBhv& behaviour, const char* tag,
                                   const std::function<std::uint32_t(framework::ChunkHeader&)>& readChild) {
  // The qualified call runs CBhv's own version; a virtual call would re-enter an override that
  // uses this helper.
  if (behaviour.CBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  framework::CChunkStream* stream = behaviour.GetStream();
  if (stream == nullptr || stream->IsFailed()) {
    return framework::kErrChunkRead;
  }
  // Nothing left before the limit means the section is absent, which counts as success and leaves
  // the behaviour's values untouched.
  if (stream->GetPosition() >= stream->GetLimit()) {
    return 0;
  }
  return framework::detail::ReadSection(*stream, tag, readChild);
}

std::uint32_t WriteBehaviourSection(CBhv& behaviour, const char* tag, const std::function<std::uint32_t()>& writeBody) {
  if (behaviour.CBhv::WriteChunk() != 0 || behaviour.GetStream() == nullptr) {
    return framework::kErrChunkWrite;
  }
  const std::uint32_t result = framework::detail::WriteSection(*behaviour.GetStream(), tag, kSectionVersion, writeBody);
  return result != 0 ? framework::kErrChunkWrite : 0;
}

std::uint32_t WriteSubChunk(framework::CChunkStream& stream, const char* tag, std::uint16_t version,
                            const std::function<bool()>& writeBody) {
  // The lambda turns writeBody's bool into the result code WriteSection expects.
  const std::uint32_t result = framework::detail::WriteSection(
      stream, tag, version, [&] { return writeBody() ? 0u : framework::kErrChunkWrite; });
  return result != 0 ? framework::kErrChunkWrite : 0;
}

// Stops at the first failure: if the third of four floats cannot be read, the first two already
// hold new values and the fourth is not touched.
bool ReadFloats(framework::CChunkStream& stream, std::initializer_list<float*> values) {
  for (float* value : values) {
    if (!stream.ReadF32(*value)) {
      return false;
    }
  }
  return true;
}

bool WriteFloats(framework::CChunkStream& stream, std::initializer_list<float> values) {
  for (float value : values) {
    if (!stream.WriteF32(value)) {
      return false;
    }
  }
  return true;
}

}  // namespace simulation::detail
