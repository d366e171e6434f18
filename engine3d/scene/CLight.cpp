// CLight: settings, registration and the light file.
#include "engine3d/scene/CLight.h"

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CGMAmbientLight.h"
#include "engine3d/scene/SceneChunks.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjectRegistry.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"

// Holds what the kinds of light share: their settings, the light file and one registry of active
// lights. Attach and detach messages add and remove a light, and IlluminateAll walks the registry
// to light a mesh in two separate passes, one ambient and one for the rest. Derived kinds plug in
// through RootTag and Illuminate. The file's section layout is the same for them all.
DEFINE_CLASS_RECORD(CLight, CObjQRN)

using framework::CVect3;

namespace {

constexpr char kRootTag[] = "LIGH";
constexpr char kSectionTag[] = "SLIG";
constexpr char kColourTag[] = "CLIG";
constexpr char kRangeTag[] = "RLIG";
constexpr char kMultiplierTag[] = "MLIG";
constexpr char kScaleTag[] = "ALIG";
constexpr int kLightFolder = 2;

// The registry is created on first use, so it does not depend on the order in which static objects
// are set up.
CObjectRegistry<CLight>& Lights() {
  // Never destroyed: lights that outlive main still leave it.
  static auto* registry = new CObjectRegistry<CLight>();
  return *registry;
}

}  // namespace

CLight::CLight() = default;

// Covers a light destroyed without a detach message, which would otherwise leave a dangling
// pointer for IlluminateAll.
CLight::~CLight() { Unregister(this); }

void CLight::SetColour(float red, float green, float blue, float alpha) {
  m_colour = framework::CVect4(red, green, blue, alpha);
}

int CLight::OnInit(const char*, framework::FrameLink*) {
  SetRange(m_range);
  return 0;
}

// The registry is updated before the base handles the message, and the base gets every message,
// including these two.
int CLight::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_ATTACH) {
    Register(this);
  } else if (id == EMSG_DETACH) {
    Unregister(this);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

std::uint32_t CLight::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kLightFolder, out); }

const char* CLight::RootTag() const { return kRootTag; }

// RootTag is virtual, so a directional light writes LIDR here while sharing the WriteChunk below.
std::uint32_t CLight::WriteFile() { return framework::detail::WriteRootChunk(*this, RootTag()); }

std::uint32_t CLight::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CVect3 scale;
  GetScale(&scale);
  const framework::CVect4 colour = GetColour();
  return scene::WriteFloatSection(*GetStream(), kSectionTag,
                                  {{kColourTag, {colour.x, colour.y, colour.z, colour.w}},
                                   {kRangeTag, {m_range}},
                                   {kMultiplierTag, {m_multiplier}},
                                   {kScaleTag, {scale.x, scale.y, scale.z}}});
}

std::uint32_t CLight::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Comes before the section is read, so that the range and other values from the file are set
  // last.
  OnInit(GetName().c_str(), nullptr);
  // Stored values that would leave a light without effect are replaced: a range of exactly 0
  // becomes kDefaultRange, and a multiplier of 0 or less becomes kDefaultMultiplier. A negative
  // range is passed on as it is.
  const scene::FloatReader readers[] = {
      {kColourTag, 4, [this](const float* v) { SetColour(v[0], v[1], v[2], v[3]); }},
      {kRangeTag, 1, [this](const float* v) { SetRange(v[0] == 0.0f ? kDefaultRange : v[0]); }},
      {kMultiplierTag, 1, [this](const float* v) { SetMultiplier(v[0] <= 0.0f ? kDefaultMultiplier : v[0]); }},
      {kScaleTag, 3, [this](const float* v) { SetScale(CVect3(v[0], v[1], v[2])); }}};
  return scene::ReadFloatSection(*GetStream(), kSectionTag, readers);
}

bool CLight::Register(CLight* light) { return Lights().Register(light); }

bool CLight::Unregister(CLight* light) { return Lights().Unregister(light); }

void CLight::ClearRegistry() { Lights().Clear(); }

int CLight::GetLightCount() { return static_cast<int>(Lights().GetCount()); }

CLight* CLight::GetLight(int index) { return Lights().GetByIndex(index); }

// A kind that does not override this adds no light, yet can still be registered and visited.
void CLight::Illuminate(CBoneMesh&) {}

void CLight::IlluminateAll(CBoneMesh& mesh, bool ambientPass) {
  constexpr std::uint32_t kAmbientClass = framework::ClassIdOf("CGMAmbientLight");
  for (int i = 0; i < GetLightCount(); ++i) {
    CLight* light = GetLight(i);
    // Compares the exact class, not IsKindOf. A class derived from CGMAmbientLight would count as
    // non-ambient and go through Illuminate in the other pass.
    const bool ambient = light->GetClassRecord()->classId == kAmbientClass;
    // Each light acts in just one of the two passes, so running both counts no light twice.
    if (!ambientPass && !ambient) {
      light->Illuminate(mesh);
    } else if (ambientPass && ambient) {
      auto* kind = static_cast<CGMAmbientLight*>(light);
      // The one-sided form is called directly because Illuminate would add the colour to every
      // front sum, including vertices no front face uses.
      if (mesh.IsTwoSided()) {
        kind->AddAmbientTwoSided(mesh);
      } else {
        kind->AddAmbientOneSided(mesh);
      }
    }
  }
}
