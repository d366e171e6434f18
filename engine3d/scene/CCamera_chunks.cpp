// CCamera: the camera file: "CAME" root, the behaviour owner's chunks, then "SCAM" holding
// "CCAM" (near, far), "FCAM" (fov), "RCAM" (roll), "LCAM" (heading, pitch) and "ACAM" (scale),
// each sub-chunk version 1 and 32-bit floats.
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/StreamResultCodes.h"
#include "framework/detail/ChunkSteps.h"

using framework::ChunkHeader;
using framework::CChunkStream;
using framework::CVect3;

namespace {

constexpr char kRootTag[] = "CAME";
constexpr char kSectionTag[] = "SCAM";
constexpr char kDistancesTag[] = "CCAM";
constexpr char kFovTag[] = "FCAM";
constexpr char kRollTag[] = "RCAM";
constexpr char kAnglesTag[] = "LCAM";
constexpr char kScaleTag[] = "ACAM";
constexpr std::uint16_t kVersion = 1;

}  // namespace

std::uint32_t CCamera::WriteFile() {
  return framework::detail::WriteRootChunk(*this, kRootTag);
}

std::uint32_t CCamera::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&]() -> std::uint32_t {
    CVect3 scale;
    GetScale(&scale);
    const float distances[2] = {m_near, m_far};
    const float angles[2] = {m_heading, m_pitch};
    const float scaleValues[3] = {scale.x, scale.y, scale.z};
    std::uint32_t result = scene::WriteFloatChunk(stream, kDistancesTag, distances, 2);
    result = result != 0 ? result : scene::WriteFloatChunk(stream, kFovTag, &m_fov, 1);
    result = result != 0 ? result : scene::WriteFloatChunk(stream, kRollTag, &m_roll, 1);
    result = result != 0 ? result : scene::WriteFloatChunk(stream, kAnglesTag, angles, 2);
    return result != 0 ? result : scene::WriteFloatChunk(stream, kScaleTag, scaleValues, 3);
  });
}

std::uint32_t CCamera::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  OnInit(GetName().c_str(), nullptr);
  return scene::ReadSection(*GetStream(), kSectionTag,
                            [this](ChunkHeader& chunk) { return ReadSetting(chunk); });
}

std::uint32_t CCamera::ReadSetting(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  float values[3];
  bool read = true;
  if (chunk.HasTag(kDistancesTag) && (read = scene::ReadFloatBody(stream, chunk, values, 2))) {
    m_near = values[0];
    m_far = values[1];
  } else if (chunk.HasTag(kFovTag) && (read = scene::ReadFloatBody(stream, chunk, values, 1))) {
    m_fov = values[0];
  } else if (chunk.HasTag(kRollTag) && (read = scene::ReadFloatBody(stream, chunk, values, 1))) {
    m_roll = values[0];
  } else if (chunk.HasTag(kAnglesTag) && (read = scene::ReadFloatBody(stream, chunk, values, 2))) {
    m_heading = values[0];
    m_pitch = values[1];
  } else if (chunk.HasTag(kScaleTag) && (read = scene::ReadFloatBody(stream, chunk, values, 3))) {
    SetScale(CVect3(values[0], values[1], values[2]));
  }
  return read ? 0 : framework::kErrChunkRead;
}
