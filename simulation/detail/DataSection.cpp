// DataSection: the data-section walk and writer.
#include "simulation/detail/DataSection.h"

#include "framework/objects/ChunkSteps.h"

namespace simulation::detail {

namespace {

// Reads and writes a section with a single data sub-chunk inside, leaving the contents to the
// caller's function.
constexpr std::uint16_t kVersion = 1;

}  // namespace

std::uint32_t ReadDataSection(framework::CChunkStream& stream, const char* tag, const char* dataTag,
                              const std::function<std::uint32_t(framework::ChunkHeader&)>& readData) {
  // Returning 0 for a foreign tag reports no error, so an unknown sub-chunk does not fail the
  // read.
  return framework::detail::ReadSection(
      stream, tag, [&](framework::ChunkHeader& child) { return child.HasTag(dataTag) ? readData(child) : 0u; });
}

std::uint32_t WriteDataSection(framework::CChunkStream& stream, const char* tag, const char* dataTag,
                               const std::function<std::uint32_t()>& writeData) {
  // The inner section is the outer one's body, so writeData's error passes out through both.
  return framework::detail::WriteSection(
      stream, tag, kVersion, [&] { return framework::detail::WriteSection(stream, dataTag, kVersion, writeData); });
}

}  // namespace simulation::detail
