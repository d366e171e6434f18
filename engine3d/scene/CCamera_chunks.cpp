// CCamera: the camera file: "CAME" root, the behaviour owner's chunks, then "SCAM" holding
// "CCAM" (near, far), "FCAM" (fov), "RCAM" (roll), "LCAM" (heading, pitch) and "ACAM" (scale),
// each sub-chunk version 1 and 32-bit floats.
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CVect3;

namespace {

// Saves and loads a camera's settings as tagged groups of floats. Writing and reading both run the
// CObjBhv step first and then handle one SCAM section, so the two sides must agree on order, tags
// and float counts. The scale goes through GetScale and SetScale, while the other values are taken
// from and put straight into the members. A failure in the base step ends either method with its
// own error code before the section is touched.
constexpr char kRootTag[] = "CAME";
constexpr char kSectionTag[] = "SCAM";
constexpr char kDistancesTag[] = "CCAM";
constexpr char kFovTag[] = "FCAM";
constexpr char kRollTag[] = "RCAM";
constexpr char kAnglesTag[] = "LCAM";
constexpr char kScaleTag[] = "ACAM";

}  // namespace

std::uint32_t CCamera::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CCamera::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CVect3 scale;
  GetScale(&scale);
  return scene::WriteFloatSection(*GetStream(), kSectionTag,
                                  {{kDistancesTag, {m_near, m_far}},
                                   {kFovTag, {m_fov}},
                                   {kRollTag, {m_roll}},
                                   {kAnglesTag, {m_heading, m_pitch}},
                                   {kScaleTag, {scale.x, scale.y, scale.z}}});
}

std::uint32_t CCamera::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Runs before the section is read, so the floats from the file are stored after it and replace
  // whatever it gave the same members.
  OnInit(GetName().c_str(), nullptr);
  // Each entry gives a tag, its float count and a callback; the count must cover the indexes the
  // callback uses, as LCAM's 2 covers v[0] for heading and v[1] for pitch.
  const scene::FloatReader readers[] = {{kDistancesTag, 2,
                                         [this](const float* v) {
                                           m_near = v[0];
                                           m_far = v[1];
                                         }},
                                        {kFovTag, 1, [this](const float* v) { m_fov = v[0]; }},
                                        {kRollTag, 1, [this](const float* v) { m_roll = v[0]; }},
                                        {kAnglesTag, 2,
                                         [this](const float* v) {
                                           m_heading = v[0];
                                           m_pitch = v[1];
                                         }},
                                        {kScaleTag, 3, [this](const float* v) { SetScale(CVect3(v[0], v[1], v[2])); }}};
  return scene::ReadFloatSection(*GetStream(), kSectionTag, readers);
}
