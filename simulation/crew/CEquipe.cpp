// CEquipe: the crew's set-up, postures, member visibility and chunk.
#include "simulation/crew/CEquipe.h"

#include "engine3d/scene/CRepere.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/crew/CEquipier.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/detail/DataSection.h"
#include "simulation/detail/GraphicResource.h"

// Treats the crew as one object whose posture and visibility are passed on to the CEquipier
// objects below its frame. SetPosture looks the children up on each change, while MoveToPosture
// collects them once into m_members and reuses that list, which SetMembersVisible also walks. The
// chunk methods store just the model name after the base class's data.
DEFINE_CLASS_RECORD(CEquipe, CObjQRN)

namespace {

constexpr char kSectionTag[] = "EQPM";
constexpr char kDataTag[] = "EQPD";
constexpr int kShipCategory = 1;
constexpr int kCrewMessageCategory = 3;

}  // namespace

CEquipe::CEquipe() = default;

// Runs while the member references still exist, since fields are destroyed after this body.
CEquipe::~CEquipe() { CObjQRN::Clear(); }

// The graphic is added from the resource called name before the base class initialises.
int CEquipe::Init(const char* name, framework::FrameLink* frame) {
  simulation::detail::AddGraphicFromResource(*this, name);
  return CObjQRN::Init(name, frame);
}

// With m_members still empty only the flag changes.
void CEquipe::SetMembersVisible(bool visible) {
  if ((m_membersVisible != 0) == visible) {
    return;
  }
  m_membersVisible = visible ? 1 : 0;
  for (const NodRef<CEquipier>& member : m_members) {
    member->SetVisible(visible);
  }
}

void CEquipe::SetModelName(const std::string& name) { m_modelName = name.substr(0, framework::kMaxTextLength); }

// Without a frame the code is not stored, so the same request takes effect once a frame is there.
// Members receive a zero-based posture: the code less kFirstPostureCode.
void CEquipe::SetPosture(int code) {
  if (code == m_postureCode || GetFrame() == nullptr) {
    return;
  }
  simulation::detail::ForEachChildObject<CEquipier>(CRepere::FromLink(GetFrame()), [code](CEquipier* member) {
    member->SetPosture(code - kFirstPostureCode);
    return true;
  });
  m_postureCode = code;
}

// Unlike SetPosture, a repeated code is passed on again. The children are gathered only while the
// list is empty, so one attached later is not picked up.
void CEquipe::MoveToPosture(int code) {
  if (m_members.empty()) {
    simulation::detail::ForEachChildObject<CEquipier>(CRepere::FromLink(GetFrame()), [this](CEquipier* member) {
      m_members.push_back(NodRef<CEquipier>::Retain(member));
      return true;
    });
  }
  for (const NodRef<CEquipier>& member : m_members) {
    member->MoveToPosture(code - kFirstPostureCode);
  }
  m_postureCode = code;
}

CEquipier* CEquipe::GetMember(int index) const {
  return index >= 0 && index < GetMemberCount() ? m_members[static_cast<std::size_t>(index)].Get() : nullptr;
}

// The base class's data must be read first, in the order WriteChunk writes it, and the stream must
// be set.
std::uint32_t CEquipe::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  SetVisible(true);
  framework::CChunkStream& stream = *GetStream();
  return simulation::detail::ReadDataSection(stream, kSectionTag, kDataTag,
                                             [&](framework::ChunkHeader&) -> std::uint32_t {
                                               std::string name;
                                               if (!stream.ReadString(name)) {
                                                 return framework::kErrChunkRead;
                                               }
                                               // Assigned only after a successful read, so a failed
                                               // one leaves the former name in place.
                                               m_modelName = name;
                                               return 0;
                                             });
}

std::uint32_t CEquipe::WriteChunk() {
  if (CObjQRN::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  framework::CChunkStream& stream = *GetStream();
  return simulation::detail::WriteDataSection(stream, kSectionTag, kDataTag, [&]() -> std::uint32_t {
    return stream.WriteString(m_modelName) ? 0 : framework::kErrChunkWrite;
  });
}

std::uint32_t CEquipe::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kShipCategory, out); }

// Differs from the category GetDirectory passes for the folder: 3 here, 1 there.
int CEquipe::GetCategory() const { return kCrewMessageCategory; }
