// CBhvMer: the chunk "BHVM" and its sub-chunks.
#include "framework/io/StreamResultCodes.h"
#include "simulation/detail/BehaviourSection.h"
#include "simulation/sea/CBhvMer.h"

using simulation::detail::ReadFloats;
using simulation::detail::WriteFloats;
using simulation::detail::WriteSubChunk;

namespace {

// Saves and restores the sea behaviour's colours, texture wobble and wave parameters as tagged
// sub-chunks inside one section. The shared section helpers call back into ReadSubChunk and
// WriteSubChunks, which both work on the behaviour's own stream. The values are bare floats
// without names, so each read list has to keep the same order as its write list. Reading the noise
// parameters also rebuilds the height field, because the field depends on them.
constexpr char kSectionTag[] = "BHVM";
constexpr char kUnusedTag[] = "BMDA";
constexpr char kColourTag[] = "BMCO";
constexpr char kWobbleTag[] = "BMTA";
constexpr char kNoiseTag[] = "BMNE";
constexpr std::uint16_t kSubVersion = 1;
constexpr int kUnusedWords = 11;
constexpr float kByteScale = 255.0f;

// A colour as four floats: the components in 0..1 and a fourth written 0 and ignored.
bool ReadColour(framework::CChunkStream& stream, CBhvMer::Colour& colour) {
  float values[4] = {};
  if (!ReadFloats(stream, {&values[0], &values[1], &values[2], &values[3]})) {
    return false;
  }
  for (int k = 0; k < 3; ++k) {
    // The cast truncates: 0.5 gives 127.5 and is stored as 127, while 1.2 gives 306 and is held to
    // 255. A NaN fails the first comparison and becomes 0.
    const float scaled = values[k] * kByteScale;
    // Out-of-range values from a file are held to a byte instead of wrapping.
    colour[static_cast<std::size_t>(k)] =
        static_cast<std::uint8_t>(scaled > 0.0f ? (scaled < kByteScale ? scaled : kByteScale) : 0.0f);
  }
  return true;
}

bool WriteColour(framework::CChunkStream& stream, const CBhvMer::Colour& colour) {
  return WriteFloats(stream, {static_cast<float>(colour[0]) / kByteScale, static_cast<float>(colour[1]) / kByteScale,
                              static_cast<float>(colour[2]) / kByteScale, 0.0f});
}

}  // namespace

std::uint32_t CBhvMer::ReadChunk() {
  return simulation::detail::ReadBehaviourSection(*this, kSectionTag,
                                                  [this](framework::ChunkHeader& chunk) { return ReadSubChunk(chunk); });
}

std::uint32_t CBhvMer::ReadSubChunk(framework::ChunkHeader& chunk) {
  framework::CChunkStream& s = *GetStream();
  bool read = true;
  // A tag without a branch here, "BMDA" included, leaves read true and takes nothing from the
  // stream, so it counts as success.
  if (chunk.HasTag(kColourTag)) {
    // The chain stops at the first failed read, and colours read before it keep their new values.
    read = ReadColour(s, troughColour) && ReadColour(s, crestColour) && ReadColour(s, glintColour) &&
           ReadFloats(s, {&blendLow, &blendHigh});
  } else if (chunk.HasTag(kWobbleTag)) {
    read = ReadFloats(s, {&wobbleAmplitude, &wobbleSpeed});
  } else if (chunk.HasTag(kNoiseTag)) {
    // The amplitude sits between the two noise scales in the file. The rebuild waits until all
    // four floats have arrived, so a short chunk never triggers it.
    read = ReadFloats(s, {&noiseScaleX, &m_amplitude, &noiseScaleZ, &driftSpeed});
    if (read) {
      BuildHeightField();
    }
  }
  return read ? 0 : framework::kErrChunkRead;
}

std::uint32_t CBhvMer::WriteChunk() {
  return simulation::detail::WriteBehaviourSection(*this, kSectionTag, [this] { return WriteSubChunks(); });
}

std::uint32_t CBhvMer::WriteSubChunks() {
  framework::CChunkStream& s = *GetStream();
  const auto unused = [&s] {
    for (int i = 0; i < kUnusedWords; ++i) {
      if (!s.WriteU32(0)) {
        return false;
      }
    }
    return true;
  };
  const auto colours = [&] {
    return WriteColour(s, troughColour) && WriteColour(s, crestColour) && WriteColour(s, glintColour) &&
           WriteFloats(s, {blendLow, blendHigh});
  };
  // The first sub-chunk that fails ends the chain, so the later ones are not attempted, and
  // whatever code it gave is replaced by kErrChunkWrite.
  if (WriteSubChunk(s, kUnusedTag, kSubVersion, unused) != 0 || WriteSubChunk(s, kColourTag, kSubVersion, colours) != 0 ||
      WriteSubChunk(s, kWobbleTag, kSubVersion, [&] { return WriteFloats(s, {wobbleAmplitude, wobbleSpeed}); }) != 0 ||
      WriteSubChunk(s, kNoiseTag, kSubVersion,
                    [&] { return WriteFloats(s, {noiseScaleX, m_amplitude, noiseScaleZ, driftSpeed}); }) != 0) {
    return framework::kErrChunkWrite;
  }
  return 0;
}
