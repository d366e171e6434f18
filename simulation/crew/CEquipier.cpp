// CEquipier: the member's set-up, crew graphics, posture slots, walk and chunk.
#include "simulation/crew/CEquipier.h"

#include <algorithm>
#include <cmath>

#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CRepere.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/math/RandomRange.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/detail/DataSection.h"
#include "simulation/detail/GraphicResource.h"

// Moves one crew member between its stored postures, at once through SetPosture or frame by frame
// through MoveToPosture, and loads and saves those postures. AttachToFrame finds the crew through
// the parent frame and picks the model shown while walking, so it belongs before the first walk. A
// walk passes from a random pause to StartWalk, then to StepWalk call by call until ApplyPosture
// places the member exactly. All of this shares the slots in m_postures: reading fills them, and
// the slot setters store a value and also act on the member's frame or graphics.
DEFINE_CLASS_RECORD(CEquipier, CObjQRN)

using framework::CVect3;

namespace {

constexpr char kSectionTag[] = "EQMA";
constexpr char kDataTag[] = "EQDA";
// Two separate numberings meet here: files are looked up under category 1, while GetCategory
// answers 3.
constexpr int kShipCategory = 1;
constexpr int kCrewMessageCategory = 3;
// Longest pause before a walk, in seconds.
constexpr float kLongestWalkDelay = 2.0f;
constexpr float kSecondsPerMs = 0.001f;
// Walking speed: distance units per millisecond (2.8 per second).
constexpr float kWalkPerMs = 0.0028f;
// Height a member is lifted by once it has crossed to the positive side.
constexpr float kCrossingLift = 0.8f;

float FrameTimeMs() { return static_cast<float>(framework::TheGameClock().FrameTime); }

}  // namespace

CEquipier::CEquipier() {
  const CVect3 unfilled(kUnfilled, kUnfilled, kUnfilled);
  for (CrewPostureSlot& slot : m_postures) {
    slot.graphicsName = CEquipe::kNoModel;
    slot.position = unfilled;
    slot.angles = unfilled;
  }
}

CEquipier::~CEquipier() { CObjQRN::Clear(); }

int CEquipier::Init(const char* name, framework::FrameLink* frame) {
  simulation::detail::AddGraphicFromResource(*this, name);
  return CObjQRN::Init(name, frame);
}

void CEquipier::AttachToFrame(framework::FrameLink* frame) {
  CObjQRN::AttachToFrame(frame);
  CRepere* own = CRepere::FromLink(frame);
  CRepere* parent = own != nullptr ? own->GetParentFrame() : nullptr;
  // m_crew is set nowhere else, so the crew must already hang on the parent frame at this point;
  // otherwise m_crew is null and neither call below yields a moving model.
  CObjQRN* above = parent != nullptr ? parent->GetAttachedObject() : nullptr;
  m_crew = above != nullptr && above->IsKindOf(CEquipe::ClassRecord()->classId) != 0 ? static_cast<CEquipe*>(above)
                                                                                     : nullptr;
  if (GetGraphicCount() > 0) {
    FindCrewGraphic();
  } else {
    CopyCrewGraphics();
  }
}

CNod* CEquipier::FindGraphic(const std::string& name) const {
  for (int i = 0; i < GetGraphicCount(); ++i) {
    CNod* graphic = GetGraphic(i);
    if (graphic->IsKindOf(CObjGDB::ClassRecord()->classId) != 0 && static_cast<CObjGDB*>(graphic)->GetName() == name) {
      return graphic;
    }
  }
  return nullptr;
}

void CEquipier::FindCrewGraphic() {
  if (m_crew != nullptr) {
    m_crewGraphic = FindGraphic(m_crew->GetModelName());
  }
}

void CEquipier::CopyCrewGraphics() {
  if (m_crew == nullptr) {
    return;
  }
  const std::string model = m_crew->GetModelName();
  for (int i = 0; i < m_crew->GetGraphicCount(); ++i) {
    CNod* original = m_crew->GetGraphic(i);
    if (original->IsKindOf(CObjGDB::ClassRecord()->classId) == 0) {
      continue;
    }
    const std::string name = static_cast<CObjGDB*>(original)->GetName();
    // Building a separate object from the name lets the member hide and place its copy without
    // touching the crew's own graphic.
    CNod* copy = simulation::detail::MakeGraphicFromResource(name.c_str());
    if (copy == nullptr) {
      continue;
    }
    AddGraphic(copy);
    framework::GraphicLink* copyLink = framework::AsGraphic(copy);
    framework::GraphicLink* originalLink = framework::AsGraphic(original);
    copyLink->SetVisible(false, 0);
    CObjGFX* copyGraphics = simulation::detail::AsGraphicsObject(copy);
    CObjGFX* originalGraphics = simulation::detail::AsGraphicsObject(original);
    if (copyGraphics != nullptr && originalGraphics != nullptr) {
      copyGraphics->Translate(originalGraphics->GetPosition());
    }
    if (originalLink != nullptr) {
      CVect3 scale;
      originalLink->GetScale(&scale);
      copyLink->SetScale(scale);
    }
    // The loop goes on after a match, so with two copies of the model's name the last one wins,
    // whereas FindGraphic takes the first.
    if (static_cast<CObjGDB*>(copy)->GetName() == model) {
      m_crewGraphic = copy;
    }
  }
}

CRepere* CEquipier::MemberFrame() const { return CRepere::FromLink(GetFrame()); }

// Storing a slot also moves the member's frame, even when i is not the current posture. Without a
// frame the value is still stored and the result is true.
bool CEquipier::SetSlotPosition(int i, const CVect3& position) {
  if (!IsPosture(i)) {
    return false;
  }
  m_postures[static_cast<std::size_t>(i)].position = position;
  if (CRepere* frame = MemberFrame()) {
    frame->SetPosition(position, framework::kParentFrame, true);
  }
  return true;
}

bool CEquipier::SetSlotAngles(int i, const CVect3& angles) {
  if (!IsPosture(i)) {
    return false;
  }
  m_postures[static_cast<std::size_t>(i)].angles = angles;
  if (CRepere* frame = MemberFrame()) {
    frame->SetAngles(angles.x, angles.y, angles.z, -1, true);
  }
  return true;
}

bool CEquipier::ShowSlotGraphic(int i, const std::string& name) {
  if (!IsPosture(i)) {
    return false;
  }
  // Hiding everything first leaves at most the named graphic visible. A name that is not found is
  // still stored in the slot, and the member stays hidden.
  SetVisible(false);
  m_postures[static_cast<std::size_t>(i)].graphicsName = name;
  if (name == CEquipe::kNoModel) {
    return true;
  }
  CNod* graphic = FindGraphic(name);
  if (graphic == nullptr) {
    return false;
  }
  framework::AsGraphic(graphic)->SetVisible(true, 0);
  return true;
}

bool CEquipier::ApplyPosture(int i, const CVect3& position, const CVect3& angles, const std::string& name) {
  return SetSlotPosition(i, position) && SetSlotAngles(i, angles) && ShowSlotGraphic(i, name);
}

bool CEquipier::SetPosture(int i) {
  if (i == m_currentPosture) {
    return true;
  }
  if (!IsPosture(i)) {
    return false;
  }
  // A copy is taken because ApplyPosture writes the same slot while it is still reading these
  // values.
  const CrewPostureSlot slot = m_postures[static_cast<std::size_t>(i)];
  if (!ApplyPosture(i, slot.position, slot.angles, slot.graphicsName)) {
    return false;
  }
  m_currentPosture = i;
  return true;
}

bool CEquipier::MoveToPosture(int i) {
  CRepere* frame = MemberFrame();
  if (!IsPosture(i) || frame == nullptr) {
    return false;
  }
  CVect3 position;
  frame->GetPosition(&position, framework::kParentFrame);
  // The pause spans several calls: one draws it, later ones count it down, and the call that finds
  // it at or below zero starts the walk. With 0.05 s and 20 ms frames it goes 0.05, 0.03, 0.01,
  // -0.01, and the fifth call starts. A new target given in mid-walk draws its pause while the old
  // walk continues below.
  if (i != m_currentPosture) {
    if (m_delayPending == 0) {
      m_walkDelay = framework::RandomFloat(0.0f, kLongestWalkDelay);
      m_delayPending = 1;
    } else if (m_walkDelay > 0.0f) {
      m_walkDelay -= FrameTimeMs() * kSecondsPerMs;
    } else {
      StartWalk(i, position);
    }
  }
  // m_arrived starts at 0 with no distance left, so a member's very first call steps at once into
  // its current slot's place, even if no walk was started.
  if (m_arrived != 0) {
    return true;
  }
  return StepWalk(position);
}

void CEquipier::StartWalk(int i, const CVect3& from) {
  m_delayPending = 0;
  m_arrived = 0;
  m_moveTarget = m_postures[static_cast<std::size_t>(i)].position;
  // A negative product means the ends lie on opposite sides of z = 0: from -1.5 to 2 gives -3, a
  // crossing. An end exactly at 0 does not count.
  m_crossing = from.z * m_moveTarget.z < 0.0f ? 1 : 0;
  // The walk stays level, so the distance is measured in x and z alone; the slot's own height is
  // taken only on arrival.
  m_moveTarget.y = from.y;
  const CVect3 d = m_moveTarget - from;
  m_moveRemaining = std::sqrt(d.LengthSquared());
  // A zero distance would divide by zero below. The member then keeps its facing, and StepWalk
  // arrives in the same call.
  if (m_moveRemaining == 0.0f) {
    m_moveDirection = CVect3();
  } else {
    m_moveDirection = d * (1.0f / m_moveRemaining);
    FaceWalk();
  }
  if (m_crewGraphic != nullptr) {
    SetVisible(false);
    framework::AsGraphic(m_crewGraphic)->SetVisible(true, 0);
  }
  // Set at the start, not on arrival: further calls for i then skip the pause and only step, and
  // StepWalk reads its destination slot from here.
  m_currentPosture = i;
}

void CEquipier::FaceWalk() {
  CRepere* frame = MemberFrame();
  CVect3 angles;
  frame->GetAngles(&angles, -1);
  // acos gives only 0 to pi, so the sign of x picks the side: direction (-1, 0, 0) gives pi/2,
  // turned into -pi/2. The clamp keeps a rounded z just above 1 from producing NaN.
  const float yaw = std::acos(std::clamp(m_moveDirection.z, -1.0f, 1.0f));
  angles.y = m_moveDirection.x < 0.0f ? -yaw : yaw;
  frame->SetAngles(angles.x, angles.y, angles.z, -1, true);
}

bool CEquipier::StepWalk(CVect3 position) {
  // A 20 ms frame covers 0.056 units, so the step follows the frame time. The last, shorter
  // stretch is not walked but replaced by the exact slot values, which prevents overshooting.
  const float step = FrameTimeMs() * kWalkPerMs;
  if (step >= m_moveRemaining) {
    m_arrived = 1;
    const CrewPostureSlot slot = m_postures[static_cast<std::size_t>(m_currentPosture)];
    return ApplyPosture(m_currentPosture, slot.position, slot.angles, slot.graphicsName);
  }
  position = position + m_moveDirection * step;
  // The lift is added to the target height, not to the current one, so it does not pile up from
  // frame to frame.
  if (position.z > 0.0f && m_moveTarget.z > 0.0f && m_crossing != 0) {
    position.y = m_moveTarget.y + kCrossingLift;
  } else if (position.z < 0.0f && m_moveTarget.z < 0.0f) {
    position.y = m_moveTarget.y;
  }
  // The frame is used untested here and in FaceWalk; MoveToPosture has already refused a member
  // without one.
  MemberFrame()->SetPosition(position, framework::kParentFrame, true);
  m_moveRemaining -= step;
  return true;
}

std::uint32_t CEquipier::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  SetVisible(true);
  return simulation::detail::ReadDataSection(*GetStream(), kSectionTag, kDataTag,
                                             [this](framework::ChunkHeader&) { return ReadSlots(); });
}

std::uint32_t CEquipier::ReadSlots() {
  framework::CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  // A count of 15 reads 11 slots; a count of 4 leaves slots 4 to 10 as they were.
  const int slots = std::min<int>(count, kPostureCount);
  for (int i = 0; i < slots; ++i) {
    // Reading into a local keeps a half-read slot out of m_postures, though slots read before a
    // failure stay replaced.
    CrewPostureSlot slot;
    if (!stream.ReadVect3(&slot.position) || !stream.ReadVect3(&slot.angles) || !stream.ReadString(slot.graphicsName)) {
      return framework::kErrChunkRead;
    }
    m_postures[static_cast<std::size_t>(i)] = slot;
  }
  return 0;
}

std::uint32_t CEquipier::WriteChunk() {
  const std::string shown = m_postures[static_cast<std::size_t>(m_currentPosture)].graphicsName;
  ShowSlotGraphic(m_currentPosture, CEquipe::kNoModel);
  if (CObjQRN::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  // The hiding call stored "No ObjGFX" in the slot, so the real name must be back before
  // WriteSlots runs or the file would lose it.
  ShowSlotGraphic(m_currentPosture, shown);
  return simulation::detail::WriteDataSection(*GetStream(), kSectionTag, kDataTag, [this] { return WriteSlots(); });
}

std::uint32_t CEquipier::WriteSlots() {
  framework::CChunkStream& stream = *GetStream();
  stream.WriteU16(static_cast<std::uint16_t>(kPostureCount));
  for (const CrewPostureSlot& slot : m_postures) {
    stream.WriteVect3(slot.position);
    stream.WriteVect3(slot.angles);
    stream.WriteString(slot.graphicsName);
  }
  return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
}

std::uint32_t CEquipier::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kShipCategory, out); }

int CEquipier::GetCategory() const { return kCrewMessageCategory; }
