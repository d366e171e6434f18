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
#include "engine3d/primitives/CBhvBoundingBox.h"
#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/primitives/CPrimitivePoint.h"
#include "engine3d/scene/CGMAmbientLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMDirectionalLight.h"
#include "engine3d/scene/CGMOmniLight.h"
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CGMSpotLight.h"
#include "engine3d/scene/CPick.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexture.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/ResultCodes.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNPath.h"
#include "motion/CQRNTrack.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFOverlap.h"
#include "race/rules/CISAFParcours.h"
#include "race/rules/CISAFPenalties.h"
#include "race/rules/CISAFRule.h"
#include "race/rules/CISAFRule10.h"
#include "race/rules/CISAFRule18.h"
#include "race/rules/CISAFRuleManager.h"
#include "race/rules/CISAFRuleMark.h"
#include "race/rules/CISAFSpies.h"
#include "race/rules/CISAFTack.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/behaviours/CBhvAvoid.h"
#include "simulation/behaviours/CBhvCameraLinked.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/CBhvStartSound.h"
#include "simulation/behaviours/CBhvTimer.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/sea/CBhvEcume.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CBhvTraine.h"
#include "simulation/sea/CBouee.h"
#include "simulation/sea/CDecors.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"
#include "simulation/weather/CBhvMeteo.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/CMeteoView.h"
#include "sound/C3DSound.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundEngine.h"

namespace {

using K = FactoryKind;

// A row for the class of that name; its id and its alias come from the class-id table, so a name
// that is not an engine class does not compile.
consteval FactoryRow Row(std::string_view name, CNod* (*create)(), K kind = K::kOrdinary, bool networked = false) {
  // Runs wholly at compile time, so the table holds finished ids and costs no lookup when the
  // program starts. The defaults fit a plain class: ordinary creation, not networked.
  const std::uint32_t id = framework::FactoryIdOf(name);
  // The values fill FactoryRow by position, so their order here has to follow its fields. An alias
  // of 0 stands for no alias; FindFactoryRow relies on that.
  return {id, framework::AliasOfClassId(id), name, create, kind, networked};
}

// A row under the ids of the class idClass whose objects are made as its engine-side class `made`.
consteval FactoryRow EngineSideRow(std::string_view idClass, std::string_view made, CNod* (*create)()) {
  // The ids have to come from idClass, since files and callers ask by that id. For example, the
  // row made from "CCamera" and "CGMCamera" answers to CCamera's id and alias but creates a
  // CGMCamera.
  FactoryRow row = Row(idClass, create);
  // Only the name changes after the lookup; id, alias, kind and the networked flag stay as Row set
  // them. Passing `made` to Row instead would look up the wrong id.
  row.name = made;
  return row;
}

// Boats and game sounds are the classes a peer's engine message may create.
constexpr auto kFactoryTable = std::to_array<FactoryRow>({
    Row("CSoundEngine", &CreateClassInstance<CSoundEngine>, K::kSoundEngine),
    Row("CBhvShipMovement", &CreateClassInstance<CBhvShipMovement>),
    Row("CBhvMer", &CreateClassInstance<CBhvMer>),
    Row("CBhvVoile", &CreateClassInstance<CBhvVoile>),
    Row("CBhvCameraLinked", &CreateClassInstance<CBhvCameraLinked>),
    Row("CBhvAssiette", &CreateClassInstance<CBhvAssiette>),
    Row("CBhvMeteo", &CreateClassInstance<CBhvMeteo>),
    Row("CBhvBoundingBox", &CreateClassInstance<CBhvBoundingBox>),
    Row("CBhvTimer", &CreateClassInstance<CBhvTimer>),
    Row("CBhvStartSound", &CreateClassInstance<CBhvStartSound>),
    Row("CBhvAnimation", &CreateClassInstance<CBhvAnimation>),
    Row("CBhvISAFRule", &CreateClassInstance<CBhvISAFRule>),
    Row("CBhvCollision", &CreateClassInstance<CBhvCollision>),
    Row("CBhvIA", &CreateClassInstance<CBhvIA>),
    Row("CBhvEcume", &CreateClassInstance<CBhvEcume>),
    Row("CBhvTraine", &CreateClassInstance<CBhvTraine>),
    Row("CBhvAvoid", &CreateClassInstance<CBhvAvoid>),
    Row("CDecors", &CreateClassInstance<CDecors>),
    Row("CBateau", &CreateClassInstance<CBateau>, K::kOrdinary, true),
    Row("CBouee", &CreateClassInstance<CBouee>),
    Row("CMer", &CreateClassInstance<CMer>),
    Row("CVoile", &CreateClassInstance<CVoile>),
    Row("CParcours", &CreateClassInstance<CParcours>),
    Row("CEltParcours", &CreateClassInstance<CEltParcours>),
    Row("CMerTraine", &CreateClassInstance<CMerTraine>),
    Row("CEquipe", &CreateClassInstance<CEquipe>),
    Row("CEquipier", &CreateClassInstance<CEquipier>),
    Row("CMeteoElt", &CreateClassInstance<CMeteoElt>),
    Row("CMeteoPoint", &CreateClassInstance<CMeteoPoint>),
    Row("CMeteoView", &CreateClassInstance<CMeteoView>),
    Row("CPartie", &CreateClassInstance<CPartie>),
    Row("CISAFRuleManager", &CreateClassInstance<CISAFRuleManager>),
    Row("CISAFDataCache", &CreateClassInstance<CISAFDataCache>),
    Row("CISAFRule", &CreateClassInstance<CISAFRule>),
    Row("CISAFTack", &CreateClassInstance<CISAFTack>),
    Row("CISAFOverlap", &CreateClassInstance<CISAFOverlap>),
    Row("CISAFRule10", &CreateClassInstance<CISAFRule10>),
    Row("CISAFParcours", &CreateClassInstance<CISAFParcours>),
    Row("CISAFRuleMark", &CreateClassInstance<CISAFRuleMark>),
    Row("CISAFRule18", &CreateClassInstance<CISAFRule18>),
    Row("CISAFPenalties", &CreateClassInstance<CISAFPenalties>),
    Row("CISAFSpies", &CreateClassInstance<CISAFSpies>),
    EngineSideRow("CCamera", "CGMCamera", &CreateClassInstance<CGMCamera>),
    EngineSideRow("CAmbientLight", "CGMAmbientLight", &CreateClassInstance<CGMAmbientLight>),
    EngineSideRow("CDirectionalLight", "CGMDirectionalLight", &CreateClassInstance<CGMDirectionalLight>),
    EngineSideRow("CSpotLight", "CGMSpotLight", &CreateClassInstance<CGMSpotLight>),
    EngineSideRow("COmniLight", "CGMOmniLight", &CreateClassInstance<CGMOmniLight>),
    Row("CObjGFX", &CreateClassInstance<CObjGFX>),
    EngineSideRow("CRender", "CGMRender", &CreateClassInstance<CGMRender>),
    EngineSideRow("CRepere", "CGMRepere", &CreateClassInstance<CGMRepere>),
    Row("CTexture", nullptr, K::kDeviceTexture),
    Row("CPick", &CreateClassInstance<CPick>),
    Row("CObjBounds", &CreateClassInstance<CObjBounds>),
    Row("CGenericSound", &CreateClassInstance<CGenericSound>, K::kOrdinary, true),
    Row("C3DSound", &CreateClassInstance<C3DSound>, K::kOrdinary, true),
    Row("CBoneGFX", &CreateClassInstance<CBoneGFX>, K::kNoExtraRef),
    Row("CCorvaneGFX", &CreateClassInstance<CCorvaneGFX>),
    Row("C3DSObjGFX", &CreateClassInstance<C3DSObjGFX>),
    Row("CScene", &CreateClassInstance<CScene>),
    Row("CPrimitiveBox", &CreateClassInstance<CPrimitiveBox>),
    Row("CPrimitivePoint", &CreateClassInstance<CPrimitivePoint>),
    Row("CQRNTrack", &CreateClassInstance<CQRNTrack>),
    Row("CQRNKey", &CreateClassInstance<CQRNKey>),
    Row("CQRNPath", &CreateClassInstance<CQRNPath>),
    Row("CDPlayQRNEngine", &CreateClassInstance<CDPlayQRNEngine>, K::kNetworkEngine),
});

}  // namespace

// The span points at a constant array with static storage, so it stays valid for the whole run and
// callers need not copy it.
std::span<const FactoryRow> CQRNEngine::FactoryTable() { return kFactoryTable; }

// Create calls this on a new network engine before handing it out, so the caller receives it with
// its application GUID and any side port override in place.
void CQRNEngine::SetUpNetworkEngine(CDPlayQRNEngine& network) {
  network.Init();
  // The parse result is dereferenced directly, so kApplicationGuid has to be text that Parse
  // accepts.
  network.SetApplicationGuid(*platform::Guid::Parse(kApplicationGuid));
  // QUARNEL_SIDE_PORT moves the side channel's port, so that several games on one machine (tests)
  // stay apart.
  if (const char* text = std::getenv("QUARNEL_SIDE_PORT")) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text has to be a decimal number from 1 to 65535, otherwise the port is left alone.
    // "5000" sets port 5000; "5000x" stops at the x, an empty value leaves end at text, and "0" or
    // "70000" is out of range. A number too large for long is clamped by strtol and fails the
    // upper bound, so the cast never truncates.
    if (end != text && *end == '\0' && port > 0 && port <= 65535) network.SetSidePort(static_cast<std::uint16_t>(port));
  }
}

// Searches in table order and returns the first match, so an id or alias shared by two rows would
// hide the later one. The pointer refers to the static table and is never owned by the caller.
const FactoryRow* CQRNEngine::FindFactoryRow(std::uint32_t classId) {
  for (const FactoryRow& row : kFactoryTable) {
    // The alias is tested for 0 first because a request for class id 0 would otherwise match the
    // first row that has no alias.
    if (row.classId == classId || (row.alias != 0 && row.alias == classId)) return &row;
  }
  return nullptr;
}

// Null can mean two things here: the row has no create function, or the function itself returned
// null. Create looks at row.create again to tell them apart.
CNod* CQRNEngine::MakeInstance(const FactoryRow& row) { return row.create != nullptr ? row.create() : nullptr; }

// The entry that may show the message box for an unknown class. A nonzero retain asks for one
// reference on behalf of the caller.
int CQRNEngine::CreateObject(std::uint32_t classId, CNod** out, int retain) {
  return Create(classId, out, retain, true);
}

int CQRNEngine::LoaderFactory::CreateObject(std::uint32_t classId, CNod** out) {
  // Asks for a reference but bars the message box, so an unknown class met while loading is only
  // logged and returned as kUnknownClass.
  const int result = m_engine.Create(classId, out, 1, false);
  // Loaders always get one reference, also for the rows that give none of their own (device
  // textures, bone graphics).
  if (result == 0 && *out != nullptr && (*out)->GetRefCount() == 0) (*out)->AddRef();
  return result;
}

// Shared by both failures, an id that is not in the table and a row without a create function. It
// logs, may show the box, and returns the code that Create passes on.
int CQRNEngine::ReportUnknownClass(std::uint32_t classId, std::string_view detail, bool mayShowBox) {
  // A string_view need not end in a null character, so its length is passed as the precision of
  // %.*s, which has to be an int.
  platform::Log("engine", "class 0x%08x: %.*s", classId, static_cast<int>(detail.size()), detail.data());
  // The handler may be unset, hence the second test. The box shows the fixed message; the detail
  // goes to the log alone.
  if (mayShowBox && m_messageBox) m_messageBox(std::string(kUnknownClassMessage));
  return kUnknownClass;
}

// The common path behind both CreateObject methods: find the row, make the object, add the
// reference, do the set-up its kind needs, and only then store it in *out. Since *out is cleared
// at the start, an error return leaves it null.
int CQRNEngine::Create(std::uint32_t classId, CNod** out, int retain, bool mayShowBox) {
  if (out == nullptr) return framework::kErrNullOrNoMemory;
  *out = nullptr;
  const FactoryRow* row = FindFactoryRow(classId);
  if (row == nullptr) return ReportUnknownClass(classId, kUnknownClassMessage, mayShowBox);
  // Textures come from the render device and their row has no create function, so this has to come
  // before MakeInstance or they would be reported as not built. This branch returns early and
  // ignores retain; LoaderFactory makes up for that by adding a reference when the count is 0.
  if (row->kind == K::kDeviceTexture) {
    if (m_device == nullptr) {
      platform::Log("engine", "a texture was asked for before the render device exists");
      return framework::kErrNullOrNoMemory;
    }
    *out = m_device->CreateTexture();
    return 0;
  }
  CNod* object = MakeInstance(*row);
  if (object == nullptr) {
    // A create function that returned null is not reported as an unknown class: the result is 0
    // and *out stays null. A result of 0 therefore does not promise an object, and LoaderFactory
    // tests the pointer as well.
    if (row->create != nullptr) return 0;
    // The class is in the table but its code does not exist yet: an error, never the box.
    return ReportUnknownClass(classId, std::string(row->name) + " is not built yet", false);
  }
  // retain is a flag, not a count: a value of 3 still adds one reference. Rows marked kNoExtraRef,
  // such as CBoneGFX, skip it even when the caller asks.
  if (retain != 0 && row->kind != K::kNoExtraRef) object->AddRef();
  // The kind selects the row and IsKindOf confirms the object's class before the static_cast
  // below.
  if (row->kind == K::kSoundEngine && object->IsKindOf(framework::ClassIdOf("CSoundEngine")) != 0) {
    auto* sound = static_cast<CSoundEngine*>(object);
    // The output mode is set before Init, so Init runs with 3D mode already chosen.
    sound->SetOutputMode(CSoundEngine::kMode3D);
    sound->Init();
  }
  // The cast rests on the table alone: kNetworkEngine may only be given to a row whose create
  // function makes a CDPlayQRNEngine or a class derived from it.
  if (row->kind == K::kNetworkEngine) SetUpNetworkEngine(*static_cast<CDPlayQRNEngine*>(object));
  *out = object;
  return 0;
}
