// CLight: settings, registration and the light file.
#include "engine3d/scene/CLight.h"

#include "engine3d/scene/SceneChunks.h"
#include "framework/ApplicationLinks.h"
#include "framework/CNodClassRecord.h"
#include "framework/CObjectRegistry.h"
#include "framework/StreamResultCodes.h"
#include "framework/detail/ChunkSteps.h"

DEFINE_CLASS_RECORD(CLight, CObjQRN)

using framework::ChunkHeader;
using framework::CChunkStream;
using framework::CVect3;

namespace {

constexpr char kRootTag[] = "LIGH";
constexpr char kSectionTag[] = "SLIG";
constexpr char kColourTag[] = "CLIG";
constexpr char kRangeTag[] = "RLIG";
constexpr char kMultiplierTag[] = "MLIG";
constexpr char kScaleTag[] = "ALIG";
constexpr std::uint16_t kVersion = 1;
constexpr int kLightFolder = 2;

CObjectRegistry<CLight>& Lights() {
  // Never destroyed: lights that outlive main still leave it.
  static auto* registry = new CObjectRegistry<CLight>();
  return *registry;
}

}  // namespace

CLight::CLight() = default;

CLight::~CLight() {
  Unregister(this);
}

void CLight::SetColour(float red, float green, float blue, float alpha) {
  m_colour = framework::CVect4(red, green, blue, alpha);
}

int CLight::OnInit(const char*, framework::FrameLink*) {
  SetRange(m_range);
  return 0;
}

int CLight::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_ATTACH) {
    Register(this);
  } else if (id == EMSG_DETACH) {
    Unregister(this);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

std::uint32_t CLight::GetDirectory(std::string& out) {
  return framework::GetAtomDirectory(kLightFolder, out);
}

const char* CLight::RootTag() const {
  return kRootTag;
}

std::uint32_t CLight::WriteFile() {
  return framework::detail::WriteRootChunk(*this, RootTag());
}

std::uint32_t CLight::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&]() -> std::uint32_t {
    CVect3 scale;
    GetScale(&scale);
    const framework::CVect4 colour = GetColour();
    const float colourValues[4] = {colour.x, colour.y, colour.z, colour.w};
    const float scaleValues[3] = {scale.x, scale.y, scale.z};
    std::uint32_t result = scene::WriteFloatChunk(stream, kColourTag, colourValues, 4);
    result = result != 0 ? result : scene::WriteFloatChunk(stream, kRangeTag, &m_range, 1);
    result = result != 0 ? result : scene::WriteFloatChunk(stream, kMultiplierTag, &m_multiplier, 1);
    return result != 0 ? result : scene::WriteFloatChunk(stream, kScaleTag, scaleValues, 3);
  });
}

std::uint32_t CLight::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  OnInit(GetName().c_str(), nullptr);
  return scene::ReadSection(*GetStream(), kSectionTag,
                            [this](ChunkHeader& chunk) { return ReadSetting(chunk); });
}

std::uint32_t CLight::ReadSetting(ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  float v[4];
  bool read = true;
  if (chunk.HasTag(kColourTag) && (read = scene::ReadFloatBody(stream, chunk, v, 4))) {
    SetColour(v[0], v[1], v[2], v[3]);
  } else if (chunk.HasTag(kRangeTag) && (read = scene::ReadFloatBody(stream, chunk, v, 1))) {
    SetRange(v[0] == 0.0f ? kDefaultRange : v[0]);
  } else if (chunk.HasTag(kMultiplierTag) && (read = scene::ReadFloatBody(stream, chunk, v, 1))) {
    SetMultiplier(v[0] <= 0.0f ? kDefaultMultiplier : v[0]);
  } else if (chunk.HasTag(kScaleTag) && (read = scene::ReadFloatBody(stream, chunk, v, 3))) {
    SetScale(CVect3(v[0], v[1], v[2]));
  }
  return read ? 0 : framework::kErrChunkRead;
}

bool CLight::Register(CLight* light) {
  return Lights().Register(light);
}

bool CLight::Unregister(CLight* light) {
  return Lights().Unregister(light);
}

void CLight::ClearRegistry() {
  Lights().Clear();
}

int CLight::GetLightCount() {
  return static_cast<int>(Lights().GetCount());
}

CLight* CLight::GetLight(int index) {
  return Lights().GetByIndex(index);
}
