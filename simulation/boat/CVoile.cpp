// CVoile: the sail's set-up, trim values, angle easing, decals and chunk.
#include "simulation/boat/CVoile.h"

#include <cmath>

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CRepere.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatConstants.h"
#include "simulation/detail/GraphicResource.h"

// Holds one sail: its graphic, the behaviour that animates it, its trim angle and luff, and up to
// two decals. Callers set a target angle and a manoeuvre state, and UpdateAngle eases the sail's
// frame towards the target on each call. The sail type steers much of this, including furling,
// idle luff and decal marks, and ResetState clears it, so it has to be set after Init and before
// decals are attached. In a chunk only the type is stored beyond the base object's data; the rest
// starts from the reset values.
DEFINE_CLASS_RECORD(CVoile, CObjQRN)

using framework::CVect3;

namespace {

constexpr char kSectionTag[] = "VOIL";
constexpr std::uint16_t kSectionVersion = 1;
constexpr int kShipCategory = 1;
constexpr int kSailMessageCategory = 3;
constexpr float kSecondsPerMs = 0.001f;
constexpr float kLuffScale = 0.1f;
constexpr float kSmallestLuff = 0.4f;
constexpr float kLargestLuff = 2.0f;
constexpr float kSpinnakerIdleLuff = 1.0f;

// A luff or wind amount in its range: 0 stays 0, (0, 0.4) is raised to 0.4, above 2 gives 2.
float LuffRange(float value) {
  if (value > 0.0f && value < kSmallestLuff) {
    return kSmallestLuff;
  }
  return value > kLargestLuff ? kLargestLuff : value;
}

// The first part, in part order, bound to an engine node (a bone mesh); null when none is.
CBoneGFX* FirstPartWithNode(CObjGFX& graphics) {
  // The walk uses the graphics object's own first/next calls, so nothing inside the loop should
  // start another walk on it.
  for (CBoneGFX* part = graphics.GetFirstPart(); part != nullptr; part = graphics.GetNextPart()) {
    if (part->GetMesh() != nullptr) {
      return part;
    }
  }
  return nullptr;
}

}  // namespace

CVoile::CVoile() = default;

CVoile::~CVoile() { CObjQRN::Clear(); }

int CVoile::Init(const char* name, framework::FrameLink* frame) {
  CNod* graphic = simulation::detail::RequireGraphicFromResource(name);
  // The graphic has to be added before the behaviour is made, because GiveGraphicTo looks it up as
  // the first graphic.
  AddGraphic(graphic);
  if (CNod* made = simulation::detail::CreateByClassId(framework::ClassIdOf("CBhvVoile"))) {
    auto* animation = static_cast<CBhv*>(made);
    GiveGraphicTo(animation);
    if (AddBehaviour(animation)) {
      ActivateBehaviour(animation);
    } else {
      // A refused behaviour has no owner, so the reference from its creation is given back here.
      made->Release();
    }
  }
  ResetState();
  return CObjQRN::Init(name, frame);
}

void CVoile::GiveGraphicTo(CBhv* animation) {
  CNod* graphic = FirstGraphic();
  CObjGFX* graphics = simulation::detail::AsGraphicsObject(graphic);
  CBoneGFX* part = graphics != nullptr ? FirstPartWithNode(*graphics) : nullptr;
  // The class check protects the cast. The part may be null when the graphic has no part with a
  // mesh.
  if (animation != nullptr && animation->IsKindOf(CBhvVoile::ClassRecord()->classId) != 0) {
    static_cast<CBhvVoile*>(animation)->SetGraphic(graphic, part);
  }
}

CNod* CVoile::FirstGraphic() { return GetGraphic(0); }

void CVoile::ResetState() {
  m_type = kNone;
  m_fill = 0.0f;
  m_angle = 0.0f;
  m_targetAngle = 0.0f;
  m_luff = 0.0f;
  m_stateChanged = 0;
  // With -1 as the starting state, the first real manoeuvre state differs and is registered as a
  // change.
  m_state = -1;
  m_stateDuration = -1.0f;
}

void CVoile::SetAngleNow(float angle) {
  // Setting both values leaves UpdateAngle nothing to ease, so the sail does not drift back to an
  // older target.
  m_angle = m_targetAngle = angle;
  if (framework::FrameLink* frame = GetFrame()) {
    CVect3 angles;
    frame->GetAngles(&angles, -1);
    angles.y = angle;
    frame->SetAnglesVec(&angles, 0, false);
  }
}

// Moves m_angle part of the way to the target and returns the target, not the eased angle. The
// share is 2/pi * atan(2t), with t the frame time in seconds: 500 ms gives atan(1), so half the
// gap, and 20 ms about 2.5 percent. It stays below 1 however long the frame, so the sail cannot
// overshoot.
float CVoile::UpdateAngle() {
  const float t = static_cast<float>(framework::TheGameClock().FrameTime) * kSecondsPerMs;
  // The genoa is turned to 0 while the spinnaker goes up, is up or comes down. m_targetAngle is
  // kept, so the trim returns afterwards.
  const bool furled = m_type == kGenoa && (m_state == CBateau::kSpiHoist || m_state == CBateau::kSpiLower ||
                                           m_state == CBateau::kSpiHoisted);
  const float target = furled ? 0.0f : m_targetAngle;
  framework::FrameLink* frame = GetFrame();
  if (frame == nullptr) {
    return target;
  }
  CVect3 angles;
  // Reads all three angles first, so that only y changes when they are written back.
  frame->GetAngles(&angles, -1);
  if (angles.y != target) {
    m_angle = static_cast<float>(m_angle + simulation::detail::kTwoOverPi * std::atan(2.0f * t) * (target - m_angle));
    angles.y = m_angle;
    frame->SetAnglesVec(&angles, 0, false);
  }
  return target;
}

float CVoile::GetAngle() {
  CVect3 angles;
  if (framework::FrameLink* frame = GetFrame()) {
    frame->GetAngles(&angles, -1);
  }
  return angles.y;
}

void CVoile::SetLuff(float luffIn, float windIn) {
  // An input of 3 scales to 0.3 and is raised to 0.4, 12 gives 1.2, and 25 is cut to 2. Negative
  // values are only scaled.
  m_luff = LuffRange(luffIn * kLuffScale);
  m_windAmount = LuffRange(windIn * kLuffScale);
}

float CVoile::GetLuff() const {
  // A spinnaker that is not yet hoisted reports 1 instead of 0; once hoisted, a real 0 gets
  // through.
  if (m_type == kSpinnaker && m_luff == 0.0f && m_state != CBateau::kSpiHoisted) {
    return kSpinnakerIdleLuff;
  }
  return m_luff;
}

void CVoile::SetManoeuvreState(short state, float duration) {
  // Repeating the state changes nothing, not even the duration, so a change already handled is not
  // raised again.
  if (state == m_state) {
    return;
  }
  m_state = state;
  m_stateDuration = duration;
  m_stateChanged = 1;
  m_stateHandled = 0;
}

void CVoile::OffsetGraphic(const CVect3& offset) {
  if (CObjGFX* graphics = simulation::detail::AsGraphicsObject(FirstGraphic())) {
    graphics->Translate(offset);
  }
}

int CVoile::AttachDecal(const char* name, CRepere* parent) {
  // Read from the type at the time of the call; a later type change does not re-mark the decal.
  // For other types 0 means that no user value is set.
  const std::int32_t userData = m_type == kGenoa ? kGenoaDecal : m_type == kSpinnaker ? kSpinnakerDecal : 0;
  return MakeDecal(name, parent, m_decal, userData);
}

int CVoile::AttachSecondDecal(const char* name, CRepere* parent) {
  return MakeDecal(name, parent, m_secondDecal, m_type == kSpinnaker ? kSpinnakerSecondDecal : 0);
}

// Builds a new frame under the parent and puts a decal in it, both under the same name. Returns 0
// on success, otherwise the first error; a creation that reports success without a usable object
// counts as out of memory.
int CVoile::MakeDecal(const char* name, CRepere* parent, NodRef<CObjQRN>& slot, std::int32_t userData) {
  CNod* frameNode = nullptr;
  int result = framework::CreateObjectById(framework::ClassIdOf("CRepere"), &frameNode);
  NodRef<CRepere> frame = NodRef<CRepere>::TakeOver(CRepere::FromNode(frameNode));
  if (result != 0 || !frame) {
    return result != 0 ? result : framework::kErrNoMemory;
  }
  if ((result = frame->Init(name, parent)) != 0) {
    return result;
  }
  CNod* decalNode = nullptr;
  result = framework::CreateObjectById(framework::ClassIdOf("CDecors"), &decalNode);
  // The class is checked before the cast below, and an object of the wrong class is released.
  if (result != 0 || decalNode == nullptr || decalNode->IsKindOf(CObjQRN::ClassRecord()->classId) == 0) {
    if (decalNode != nullptr) {
      decalNode->Release();
    }
    return result != 0 ? result : framework::kErrNoMemory;
  }
  auto* decal = static_cast<CObjQRN*>(decalNode);
  // The slot takes a reference of its own, since the one from the factory goes to the frame.
  slot = NodRef<CObjQRN>::Retain(decal);
  // The frame takes over the factory's reference on the decal.
  if ((result = decal->Init(name, frame.Get())) != 0) {
    return result;
  }
  if (userData != 0) {
    decal->SetUserValue(userData);
  }
  // Decals start hidden; whoever attaches one must show it.
  decal->SetVisible(false);
  return 0;
}

std::uint32_t CVoile::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Must precede SetType below, since the reset clears the type.
  ResetState();
  framework::CChunkStream& stream = *GetStream();
  framework::ChunkHeader chunk;
  if (!framework::detail::ReadHeaderAndVersion(stream, chunk)) {
    return framework::kErrChunkRead;
  }
  // The base read has run by now, so a restored animation behaviour can be given its graphic, as
  // Init does for a new one. Only the first match is served.
  for (CBhv* b = GetFirstBehaviour(); b != nullptr; b = GetNextBehaviour()) {
    if (b->IsKindOf(framework::ClassIdOf("CBhvVoile")) != 0) {
      GiveGraphicTo(b);
      break;
    }
  }
  std::uint16_t type = 0;
  if (!stream.ReadU16(type)) {
    return framework::kErrChunkRead;
  }
  SetType(type);
  return 0;
}

std::uint32_t CVoile::WriteChunk() {
  if (CObjQRN::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  framework::CChunkStream& stream = *GetStream();
  // The base data comes first and this section after it, the order ReadChunk expects.
  return framework::detail::WriteSection(stream, kSectionTag, kSectionVersion, [&]() -> std::uint32_t {
    // Written as 16 bits, matching the ReadU16 on loading, so type values must fit that range.
    return stream.WriteU16(static_cast<std::uint16_t>(m_type)) ? 0 : framework::kErrChunkWrite;
  });
}

std::uint32_t CVoile::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kShipCategory, out); }

int CVoile::GetCategory() const { return kSailMessageCategory; }
