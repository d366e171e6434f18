// CBhvVoile: the sail animation settings' chunks.
#include "simulation/behaviours/CBhvVoile.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Reads and writes the sail animation settings as one section with two child sections, one for the
// wind deformer and one for the flap. The fields have no names in the stream, so the order of the
// reads must equal the order of the writes. Values are read into locals and checked before they
// reach the members, except the side threshold, which is read straight into its member.
constexpr char kSectionTag[] = "BHVV";
constexpr char kDeformerTag[] = "BVDA";
constexpr char kFlapTag[] = "BVFA";
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kDeformerVersion = 2;
// Deformer settings of this version and later carry the weight and both angles.
constexpr std::int16_t kFirstFullDeformerVersion = 2;

// Whether the degrees' angle units fit in 32 bits.
bool InDegreeRange(std::int32_t degrees) { return degrees >= CBhvVoile::kMinDegrees && degrees <= CBhvVoile::kMaxDegrees; }

}  // namespace

std::uint32_t CBhvVoile::ReadChunk() {
  if (CBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  CChunkStream& stream = *GetStream();
  // With no room left for another header the stream carries no such section, and the current
  // settings stand.
  if (stream.GetPosition() + framework::kChunkHeaderSize > stream.GetLimit()) return 0;
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& child) -> std::uint32_t {
    if (child.HasTag(kDeformerTag)) {
      stream.ReadF32(m_sideThreshold);
      if (child.version >= kFirstFullDeformerVersion) {
        // Locals keep the weight and both angles together: one angle out of range leaves all three
        // as they were.
        float weight = 0.0f;
        std::int32_t angleX = 0;
        std::int32_t angleY = 0;
        stream.ReadF32(weight);
        stream.ReadI32(angleX);
        if (stream.ReadI32(angleY)) {
          if (!InDegreeRange(angleX) || !InDegreeRange(angleY)) return framework::kErrChunkRead;
          // The setters also hand the angles to a wind deformer that already exists.
          SetDeformerWeight(weight);
          SetDeformerAngleX(angleX);
          SetDeformerAngleY(angleY);
        }
      }
    } else if (child.HasTag(kFlapTag)) {
      std::int32_t period = 0;
      float reserved = 0.0f;
      float base = 0.0f;
      std::int32_t phaseStep = 0;
      float push = 0.0f;
      stream.ReadI32(period);
      stream.ReadF32(reserved);
      stream.ReadF32(base);
      stream.ReadI32(phaseStep);
      if (stream.ReadF32(push)) {
        // KickFlapPoint multiplies the step by 8 in 32-bit integers, so a larger value would
        // overflow there.
        if (!InDegreeRange(phaseStep)) return framework::kErrChunkRead;
        m_flapPeriod = period;
        m_reservedFlapValue = reserved;
        m_flapBase = base;
        m_flapPhaseStep = phaseStep;
        m_flapPush = push;
      }
    }
    // A child with another tag matches neither branch and is no error in itself.
    return stream.IsFailed() ? framework::kErrChunkRead : 0;
  });
}

// Writes the full deformer form, whose version makes ReadChunk expect the weight and angles. A
// field added here needs a new version and a matching read.
std::uint32_t CBhvVoile::WriteChunk() {
  if (CBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    const std::uint32_t deformer = framework::detail::WriteSection(stream, kDeformerTag, kDeformerVersion, [&] {
      stream.WriteF32(m_sideThreshold);
      stream.WriteF32(m_deformerWeight);
      stream.WriteI32(m_deformerAngleX);
      return stream.WriteI32(m_deformerAngleY) ? 0u : framework::kErrChunkWrite;
    });
    // The flap section is written only if the deformer section succeeded; otherwise that error is
    // passed on.
    return deformer != 0 ? deformer : framework::detail::WriteSection(stream, kFlapTag, kVersion, [&] {
      stream.WriteI32(m_flapPeriod);
      stream.WriteF32(m_reservedFlapValue);
      stream.WriteF32(m_flapBase);
      stream.WriteI32(m_flapPhaseStep);
      return stream.WriteF32(m_flapPush) ? 0u : framework::kErrChunkWrite;
    });
  });
}
