// CObjBhv: attaching, activating and running behaviours, passing scene messages on, and the
// behaviour list of the owner's file.
#include "framework/objects/CObjBhv.h"

#include <cstdio>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

DEFINE_CLASS_RECORD(CObjBhv, CMsg)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kRootTag[] = "BHVR";
constexpr char kSectionTag[] = "SBHV";
constexpr char kListTag[] = "BHVS";
constexpr std::uint16_t kVersion = 1;
constexpr char kExtension[] = ".qla";
constexpr int kOwnerCategory = 5;
constexpr std::uint32_t kMaxListedBehaviours = 0xFFFF;

// A process-wide list that holds no references; never destroyed, so objects that outlive main
// can still leave it.
CNodList& MakeWeakList() {
  auto* list = new CNodList();
  list->SetRefCounted(0);
  return *list;
}

bool IsPassedToBehaviours(std::uint32_t id) {
  return (id >= EMSG_POSITION_SET && id <= EMSG_DETACH) || id == EMSG_GROUP_LEAVE || id == EMSG_GROUP_JOIN;
}

// Calls visit on every behaviour of the list. Behaviours run game code that may attach others,
// clear their owner or delete it: the list's own walk survives that (see CNodList::ForEach).
template <class Visit>
void ForEachBehaviour(CNodList& list, Visit visit) {
  list.ForEach([&visit](CNod* member) {
    visit(static_cast<CBhv*>(member));
    return 0;
  });
}

// Runs game code of an attached behaviour (its Start, Reset, Process or a message handler),
// holding a reference on it meanwhile: that code may clear the owner, which lets the behaviour go.
template <class Step>
void WhileHeld(CBhv* b, Step step) {
  const NodRef<CBhv> held = NodRef<CBhv>::Retain(b);
  step();
}

}  // namespace

CObjBhv::CObjBhv() { m_activeBehaviours.SetRefCounted(0); }

CObjBhv::~CObjBhv() { CObjBhv::Clear(); }

int CObjBhv::CreateFromName(const char* name) {
  if (name != nullptr && name[0] != '\0') {
    SetName(name);
  }
  return 0;
}

void CObjBhv::Clear() {
  DeactivateAllBehaviours();
  ForEachBehaviour(m_behaviours, [](CBhv* b) {
    AllBehaviours().Remove(b);
    // A behaviour kept alive elsewhere must not call back into an owner that let it go.
    b->DetachFromHost();
    b->Release();
  });
  m_behaviours.RemoveAll();
  m_cursor = kNoPosition;
  BehaviourOwners().Remove(this);
}

void CObjBhv::SetActive(bool active) { m_active = active ? 1 : 0; }

CBhv* CObjBhv::GetFirstBehaviour() {
  m_cursor = m_behaviours.GetHeadPosition();
  return m_cursor == kNoPosition ? nullptr : static_cast<CBhv*>(m_behaviours.GetNext(m_cursor));
}

CBhv* CObjBhv::GetNextBehaviour() {
  return m_cursor == kNoPosition ? nullptr : static_cast<CBhv*>(m_behaviours.GetNext(m_cursor));
}

CBhv* CObjBhv::FindBehaviour(std::uint32_t classId) {
  NodPosition pos = m_behaviours.GetHeadPosition();
  while (pos != kNoPosition) {
    auto* b = static_cast<CBhv*>(m_behaviours.GetNext(pos));
    if (b->GetClassId() == classId) {
      return b;
    }
  }
  return nullptr;
}

bool CObjBhv::AddBehaviour(CBhv* b) {
  if (b == nullptr || !b->AttachTo(this)) {
    return false;
  }
  m_behaviours.AddTail(b);
  AllBehaviours().AddTail(b);
  if (m_behaviours.GetCount() == 1) {
    JoinOwnerList();
  }
  return true;
}

void CObjBhv::ActivateBehaviour(CBhv* b) {
  if (b == nullptr || !HasBehaviour(b)) {
    return;
  }
  WhileHeld(b, [this, b] {
    if (m_activeBehaviours.Find(b) == kNoPosition) {
      m_activeBehaviours.AddTail(b);
      ActiveBehaviours().AddTail(b);
      if (!b->StartOnce()) {
        b->Reset();
      }
    }
    b->SetActiveFlags(true, false);
  });
}

void CObjBhv::DeactivateBehaviour(CBhv* b) {
  if (b == nullptr) {
    return;
  }
  if (m_activeBehaviours.Find(b) != kNoPosition) {
    m_activeBehaviours.Remove(b);
    ActiveBehaviours().Remove(b);
  }
  b->SetActiveFlags(false, false);
}

void CObjBhv::ActivateAllBehaviours() {
  ForEachBehaviour(m_behaviours, [this](CBhv* b) { ActivateBehaviour(b); });
}

void CObjBhv::DeactivateAllBehaviours() {
  ForEachBehaviour(m_activeBehaviours, [this](CBhv* b) { DeactivateBehaviour(b); });
}

bool CObjBhv::HasBehaviour(const CBhv* b) const { return m_behaviours.Find(b) != kNoPosition; }

void CObjBhv::ProcessBehaviours() {
  // Nothing of this owner is touched after a step but through the list's walk: a behaviour may
  // delete its owner.
  ForEachBehaviour(m_behaviours, [](CBhv* b) {
    if (b->IsActive()) {
      WhileHeld(b, [b] { b->Process(); });
    }
  });
}

std::uint32_t CObjBhv::ReadFile() { return framework::detail::ReadRootChunk(*this, nullptr); }

std::uint32_t CObjBhv::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CObjBhv::ReadChunk() {
  if (CMsg::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  return framework::detail::ReadSection(*GetStream(), kSectionTag, [this](ChunkHeader& child) {
    return child.HasTag(kListTag) ? ReadBehaviourList(child) : 0u;
  });
}

std::uint32_t CObjBhv::ReadBehaviourList(const ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  std::uint32_t result = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    // A list cut short must not read its pairs from the chunks that follow it.
    if (!framework::detail::FitsInChunk(stream, chunk, 2)) {
      return framework::kErrChunkRead;
    }
    std::uint32_t classId = 0;
    std::uint32_t objectId = 0;
    stream.ReadU32(classId);
    if (!stream.ReadU32(objectId)) {
      return framework::kErrChunkRead;
    }
    if (LoadBehaviour(classId, objectId) != 0) {
      result = framework::kErrChunkRead;
    }
  }
  return result;
}

std::uint32_t CObjBhv::LoadBehaviour(std::uint32_t classId, std::uint32_t objectId) {
  CNod* made = nullptr;
  const int created = framework::CreateObjectById(classId, &made);
  NodRef<CNod> held = NodRef<CNod>::TakeOver(made);
  if (created != 0 || (held && held->IsKindOf(CBhv::ClassRecord()->classId) == 0)) {
    platform::Log("framework", "%s: behaviour list names class 0x%08x, not a behaviour this program can make",
                  GetName().c_str(), classId);
    return framework::kErrChunkRead;
  }
  if (!held) {
    return 0;
  }
  auto* b = static_cast<CBhv*>(held.Get());
  // The behaviour reads its own file through its own stream; this object's stays where it is.
  const std::uint32_t loaded = b->LoadById(static_cast<std::int32_t>(objectId));
  if (loaded != 0) {
    platform::Log("framework", "Je ne peux pas charger le behavior %s de l'objet %s", b->GetName().c_str(),
                  GetName().c_str());
    return 0;
  }
  // Attached, the behaviour list holds the factory's reference.
  if (AddBehaviour(b)) static_cast<void>(held.GiveUp());
  return 0;
}

std::uint32_t CObjBhv::WriteChunk() {
  if (CMsg::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kVersion, [&] {
    return framework::detail::WriteSection(stream, kListTag, kVersion, [this] { return WriteBehaviourList(); });
  });
}

std::uint32_t CObjBhv::WriteBehaviourList() {
  CChunkStream& stream = *GetStream();
  std::uint32_t count = 0;
  ForEachBehaviour(m_behaviours, [&count](CBhv* b) { count += b->IsNoSave() ? 0 : 1; });
  if (count > kMaxListedBehaviours || !stream.WriteU16(static_cast<std::uint16_t>(count))) {
    return framework::kErrChunkWrite;
  }
  std::uint32_t result = 0;
  ForEachBehaviour(m_behaviours, [&](CBhv* b) {
    if (result != 0 || b->IsNoSave()) {
      return;
    }
    if (b->GetId() == 0) {
      b->SetId(NewId());
    }
    if (!stream.WriteU32(b->GetClassId()) || !stream.WriteU32(static_cast<std::uint32_t>(b->GetId())) ||
        b->Save() != 0) {
      result = framework::kErrChunkWrite;
    }
  });
  return result;
}

std::uint32_t CObjBhv::GetExtension(std::string& out) {
  out = kExtension;
  return 0;
}

int CObjBhv::GetCategory() const { return kOwnerCategory; }

bool CObjBhv::Reset() { return true; }

int CObjBhv::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_GROUP_LEAVE) {
    BehaviourOwners().Remove(this);
  } else if (id == EMSG_GROUP_JOIN && m_behaviours.GetCount() > 0) {
    JoinOwnerList();
  }
  if (IsPassedToBehaviours(id)) {
    ForEachBehaviour(m_behaviours, [&](CBhv* b) { WhileHeld(b, [&] { SendMsg(b, id, a1, a2); }); });
  }
  CMsg::HandleMessage(id, a1, a2);
  return 0;
}

CNodList& CObjBhv::AllBehaviours() {
  static CNodList& list = MakeWeakList();
  return list;
}

CNodList& CObjBhv::ActiveBehaviours() {
  static CNodList& list = MakeWeakList();
  return list;
}

CNodList& CObjBhv::BehaviourOwners() {
  static CNodList& list = MakeWeakList();
  return list;
}

void CObjBhv::JoinOwnerList() {
  if (BehaviourOwners().Find(this) == kNoPosition) {
    BehaviourOwners().AddTail(this);
  }
}
