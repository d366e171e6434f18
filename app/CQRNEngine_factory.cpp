// CQRNEngine: the object factory: the table of every class the game creates by class id, with
// the aliases older files carry. A class's create function is filled in here once its code
// exists; referring to it also links its object file, and with it its class record. Frames,
// cameras, lights and the render manager are made as their engine-side classes.
#include "app/CQRNEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine3d/graphics/C3DSObjGFX.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/graphics/CObjBounds.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CGMAmbientLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMDirectionalLight.h"
#include "engine3d/scene/CGMOmniLight.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CGMSpotLight.h"
#include "engine3d/scene/CPick.h"
#include "engine3d/textures/CTexture.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ResultCodes.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNPath.h"
#include "motion/CQRNTrack.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundEngine.h"

namespace {

using K = FactoryKind;

// Boats and game sounds are the classes a peer's engine message may create.
constexpr auto kFactoryTable = std::to_array<FactoryRow>({
    {0x000d0000, 0, "CSoundEngine", &CreateClassInstance<CSoundEngine>, K::kSoundEngine, false},
    {0x80000007, 0, "CBhvShipMovement", &CreateClassInstance<CBhvShipMovement>, K::kOrdinary, false},
    {0x80000008, 0, "CBhvMer", nullptr, K::kOrdinary, false},
    {0x80000009, 0, "CBhvVoile", nullptr, K::kOrdinary, false},
    {0x8000000a, 0, "CBhvCameraLinked", nullptr, K::kOrdinary, false},
    {0x8000000b, 0, "CBhvAssiette", nullptr, K::kOrdinary, false},
    {0x8000000c, 0, "CBhvMeteo", nullptr, K::kOrdinary, false},
    {0x8000000d, 0x80002017, "CBhvBoundingBox", nullptr, K::kOrdinary, false},
    {0x8000000e, 0, "CBhvTimer", nullptr, K::kOrdinary, false},
    {0x80000011, 0, "CBhvStartSound", nullptr, K::kOrdinary, false},
    {0x80000012, 0, "CBhvAnimation", nullptr, K::kOrdinary, false},
    {0x80000013, 0, "CBhvISAFRule", nullptr, K::kOrdinary, false},
    {0x80000014, 0, "CBhvCollision", nullptr, K::kOrdinary, false},
    {0x80000015, 0, "CBhvIA", nullptr, K::kOrdinary, false},
    {0x80000016, 0, "CBhvEcume", nullptr, K::kOrdinary, false},
    {0x80000017, 0, "CBhvTraine", nullptr, K::kOrdinary, false},
    {0x80000018, 0, "CBhvAvoid", nullptr, K::kOrdinary, false},
    {0x800000c9, 0, "CDecors", nullptr, K::kOrdinary, false},
    {0x800000ca, 0, "CBateau", &CreateClassInstance<CBateau>, K::kOrdinary, true},
    {0x800000cb, 0, "CBouee", nullptr, K::kOrdinary, false},
    {0x800000cc, 0, "CMer", nullptr, K::kOrdinary, false},
    {0x800000cd, 0, "CVoile", &CreateClassInstance<CVoile>, K::kOrdinary, false},
    {0x800000ce, 0x8000201c, "CParcours", nullptr, K::kOrdinary, false},
    {0x800000cf, 0x8000201d, "CEltParcours", nullptr, K::kOrdinary, false},
    {0x800000d0, 0, "CMerTraine", nullptr, K::kOrdinary, false},
    {0x800000d1, 0, "CEquipe", &CreateClassInstance<CEquipe>, K::kOrdinary, false},
    {0x800000d2, 0, "CEquipier", &CreateClassInstance<CEquipier>, K::kOrdinary, false},
    {0x80000190, 0x80002014, "CMeteoElt", nullptr, K::kOrdinary, false},
    {0x80000191, 0x80002016, "CMeteoPoint", nullptr, K::kOrdinary, false},
    {0x80000192, 0x80002015, "CMeteoView", nullptr, K::kOrdinary, false},
    {0x80000259, 0, "CPartie", nullptr, K::kOrdinary, false},
    {0x80000321, 0x80002001, "CGMCamera", &CreateClassInstance<CGMCamera>, K::kOrdinary, false},
    {0x80000324, 0x80002006, "CGMAmbientLight", &CreateClassInstance<CGMAmbientLight>, K::kOrdinary, false},
    {0x80000325, 0x80002007, "CGMDirectionalLight", &CreateClassInstance<CGMDirectionalLight>, K::kOrdinary, false},
    {0x80000326, 0x80002008, "CGMSpotLight", &CreateClassInstance<CGMSpotLight>, K::kOrdinary, false},
    {0x80000327, 0x80002005, "CGMOmniLight", &CreateClassInstance<CGMOmniLight>, K::kOrdinary, false},
    {0x80000328, 0x80002009, "CObjGFX", &CreateClassInstance<CObjGFX>, K::kOrdinary, false},
    {0x80000329, 0x80002002, "CGMRender", &CreateClassInstance<CGMRender>, K::kOrdinary, false},
    {0x8000032a, 0x80002003, "CGMRepere", &CreateClassInstance<CGMRepere>, K::kOrdinary, false},
    {0x8000032d, 0x8000200e, "CTexture", nullptr, K::kDeviceTexture, false},
    {0x8000032f, 0, "CPick", &CreateClassInstance<CPick>, K::kOrdinary, false},
    {0x80000330, 0x8000200b, "CObjBounds", &CreateClassInstance<CObjBounds>, K::kOrdinary, false},
    {0x80000331, 0x8000200c, "CGenericSound", &CreateClassInstance<CGenericSound>, K::kOrdinary, true},
    {0x80000333, 0x8000200d, "C3DSound", &CreateClassInstance<C3DSound>, K::kOrdinary, true},
    {0x80000335, 0x8000200f, "CBoneGFX", &CreateClassInstance<CBoneGFX>, K::kNoExtraRef, false},
    {0x80000336, 0, "CCorvaneGFX", &CreateClassInstance<CCorvaneGFX>, K::kOrdinary, false},
    {0x80000338, 0x80002010, "C3DSObjGFX", &CreateClassInstance<C3DSObjGFX>, K::kOrdinary, false},
    {0x80000339, 0x80002012, "CScene", nullptr, K::kOrdinary, false},
    {0x8000034d, 0x8000201b, "CPrimitiveBox", nullptr, K::kOrdinary, false},
    {0x8000034e, 0x8000201e, "CPrimitivePoint", nullptr, K::kOrdinary, false},
    {0x80000579, 0x80002018, "CQRNTrack", &CreateClassInstance<CQRNTrack>, K::kOrdinary, false},
    {0x8000057a, 0x80002019, "CQRNKey", &CreateClassInstance<CQRNKey>, K::kOrdinary, false},
    {0x8000057b, 0x8000201a, "CQRNPath", &CreateClassInstance<CQRNPath>, K::kOrdinary, false},
    {CQRNMainEngine::kNetworkEngineClassId, 0, "CDPlayQRNEngine", &CreateClassInstance<CDPlayQRNEngine>,
     K::kNetworkEngine, false},
});

}  // namespace

std::span<const FactoryRow> CQRNEngine::FactoryTable() { return kFactoryTable; }

void CQRNEngine::SetUpNetworkEngine(CDPlayQRNEngine& network) {
  network.Init();
  network.SetApplicationGuid(*platform::Guid::Parse(kApplicationGuid));
  // QUARNEL_SIDE_PORT moves the side channel's port, so that several games on one machine (tests)
  // stay apart.
  if (const char* text = std::getenv("QUARNEL_SIDE_PORT")) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (end != text && *end == '\0' && port > 0 && port <= 65535) network.SetSidePort(static_cast<std::uint16_t>(port));
  }
}

const FactoryRow* CQRNEngine::FindFactoryRow(std::uint32_t classId) {
  for (const FactoryRow& row : kFactoryTable) {
    if (row.classId == classId || (row.alias != 0 && row.alias == classId)) return &row;
  }
  return nullptr;
}

CNod* CQRNEngine::MakeInstance(const FactoryRow& row) { return row.create != nullptr ? row.create() : nullptr; }

int CQRNEngine::CreateObject(std::uint32_t classId, CNod** out, int retain) {
  return Create(classId, out, retain, true);
}

int CQRNEngine::LoaderFactory::CreateObject(std::uint32_t classId, CNod** out) {
  const int result = m_engine.Create(classId, out, 1, false);
  // Loaders always get one reference, also for the rows that give none of their own (device
  // textures, bone graphics).
  if (result == 0 && *out != nullptr && (*out)->GetRefCount() == 0) (*out)->AddRef();
  return result;
}

int CQRNEngine::ReportUnknownClass(std::uint32_t classId, std::string_view detail, bool mayShowBox) {
  std::fprintf(stderr, "[engine] class 0x%08x: %.*s\n", classId, static_cast<int>(detail.size()), detail.data());
  if (mayShowBox && m_messageBox) m_messageBox(std::string(kUnknownClassMessage));
  return kUnknownClass;
}

int CQRNEngine::Create(std::uint32_t classId, CNod** out, int retain, bool mayShowBox) {
  if (out == nullptr) return framework::kErrNullOrNoMemory;
  *out = nullptr;
  const FactoryRow* row = FindFactoryRow(classId);
  if (row == nullptr) return ReportUnknownClass(classId, kUnknownClassMessage, mayShowBox);
  if (row->kind == K::kDeviceTexture) {
    if (m_device == nullptr) {
      std::fprintf(stderr, "[engine] a texture was asked for before the render device exists\n");
      return framework::kErrNullOrNoMemory;
    }
    *out = m_device->CreateTexture();
    return 0;
  }
  CNod* object = MakeInstance(*row);
  if (object == nullptr) {
    if (row->create != nullptr) return 0;
    // The class is in the table but its code does not exist yet: an error, never the box.
    return ReportUnknownClass(classId, std::string(row->name) + " is not built yet", false);
  }
  if (retain != 0 && row->kind != K::kNoExtraRef) object->AddRef();
  if (auto* sound = dynamic_cast<CSoundEngine*>(object); row->kind == K::kSoundEngine && sound) {
    sound->SetOutputMode(CSoundEngine::kMode3D);
    sound->Init();
  }
  if (row->kind == K::kNetworkEngine) SetUpNetworkEngine(*static_cast<CDPlayQRNEngine*>(object));
  *out = object;
  return 0;
}
