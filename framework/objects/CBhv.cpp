// CBhv: host acceptance, activation flags, start and reset, the activation and scene messages,
// and the behaviour file.
#include "framework/objects/CBhv.h"

#include <algorithm>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/services/SceneLinks.h"
#include "framework/time/GameClock.h"

// Keeps a behaviour's current and default activation flags and its link to the host that runs it.
// AttachTo records a host of an accepted class, StartOnce runs Start until it succeeds, and after
// that messages and Reset ask the host to activate or deactivate the behaviour. SetActiveFlags
// changes the flags alone and does not tell the host. The file stores the current flag, and
// loading sets both flags from it.
DEFINE_CLASS_RECORD(CBhv, CMsg)

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

constexpr char kRootTag[] = "BHV ";
constexpr char kStateTag[] = "SBSM";
constexpr char kFlagTag[] = "SBHD";
constexpr std::uint16_t kVersion = 1;
constexpr char kDefaultName[] = "Bhv";
constexpr char kExtension[] = ".qla";
constexpr int kBehaviourCategory = 5;
constexpr int kBehaviourFolder = 4;

}  // namespace

CBhv::CBhv() {
  SetName(kDefaultName);
  Subscribe(EMSG_NONE);
  Subscribe(EMSG_BHV_ACTIVATE);
  Subscribe(EMSG_BHV_DEACTIVATE);
  Subscribe(EMSG_POSITION_SET);
  Subscribe(EMSG_ROTATION_SET);
  Subscribe(EMSG_SCALE_SET);
}

CBhv::~CBhv() {
  // A behaviour dropped while still listed (joined by a scene message after its owner let it go)
  // must not stay behind in the process-wide lists.
  CObjBhv::AllBehaviours().Remove(this);
  CObjBhv::ActiveBehaviours().Remove(this);
  m_host = nullptr;
}

int CBhv::CopyFrom(CBhv* other) {
  if (other == nullptr) {
    return 0;
  }
  SetName(other->GetName());
  // The host pointer is copied without calling the host, so the host is not told about the copy
  // here.
  m_host = other->m_host;
  m_active = other->m_active;
  m_defaultActive = other->m_defaultActive;
  m_reserved = other->m_reserved;
  // The copy gets an id of its own, never other's, so the two stay distinguishable; an id it
  // already has is kept.
  if (other->GetId() != 0 && GetId() == 0) {
    SetId(NewId());
  }
  return 0;
}

int CBhv::Process() { return 1; }

bool CBhv::Start() {
  m_startTime = framework::TheGameClock().GameTime;
  return true;
}

int CBhv::SaveState() { return 1; }

int CBhv::RestoreState() { return 1; }

bool CBhv::CanAttachTo(const CObjBhv* host) const {
  // Tested before the null check, so with the any-host byte set even a null host is accepted. Code
  // that uses m_host must therefore check it, even after a successful AttachTo.
  if (m_anyHost != 0) {
    return true;
  }
  if (host == nullptr) {
    return false;
  }
  // Compares exact class ids: a class derived from an accepted one has to be listed itself.
  return std::find(m_hostClasses.begin(), m_hostClasses.end(), host->GetClassId()) != m_hostClasses.end();
}

bool CBhv::AttachTo(CObjBhv* host) {
  if (!CanAttachTo(host)) {
    return false;
  }
  m_host = host;
  return true;
}

// True means that this call ran Start, not that Start succeeded. If Start returns false, the
// started byte stays 0 and the next call tries again.
bool CBhv::StartOnce() {
  if (m_started != 0) {
    return false;
  }
  if (Start()) {
    m_started = 1;
  }
  return true;
}

std::uint8_t CBhv::SetActiveFlags(bool active, bool alsoDefault) {
  m_active = active ? 1 : 0;
  if (alsoDefault) {
    m_defaultActive = m_active;
  }
  return m_active;
}

std::uint32_t CBhv::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kBehaviourFolder, out); }

std::uint32_t CBhv::GetExtension(std::string& out) {
  out = kExtension;
  return 0;
}

std::uint32_t CBhv::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhv::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhv::ReadChunk() {
  if (CMsg::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  CChunkStream& stream = *GetStream();
  // Both flags come from the one stored byte. A behaviour saved with current 0 and default 1 loads
  // as 0 and 0, so a later Reset leaves it inactive. A child with another tag changes nothing and
  // returns 0.
  return framework::detail::ReadSection(stream, kStateTag, [&](ChunkHeader& child) -> std::uint32_t {
    std::uint8_t flag = 0;
    if (child.HasTag(kFlagTag) && stream.ReadU8(flag)) {
      SetActiveFlags(flag != 0, true);
    }
    return 0;
  });
}

std::uint32_t CBhv::WriteChunk() {
  // The base part goes first, in the same order as ReadChunk reads it.
  if (CMsg::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kStateTag, kVersion, [&] {
    return framework::detail::WriteSection(stream, kFlagTag, kVersion,
                                           [&] { return stream.WriteU8(m_active) ? 0u : framework::kErrChunkWrite; });
  });
}

int CBhv::GetCategory() const { return kBehaviourCategory; }

bool CBhv::Reset() {
  // The host is called while m_active still holds the old state, which picks the direction:
  // current 1 and default 0 deactivates, current 0 and default 1 activates. The assignment below
  // then settles the flag, also when there is no host.
  if (m_active != m_defaultActive && m_host != nullptr) {
    if (m_active != 0) {
      m_host->DeactivateBehaviour(this);
    } else {
      m_host->ActivateBehaviour(this);
    }
  }
  m_active = m_defaultActive;
  m_startTime = framework::TheGameClock().GameTime;
  return true;
}

int CBhv::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // Only the group messages use this as a node; for other ids a1 may hold something else, so it
  // must not be dereferenced outside those cases.
  auto* node = reinterpret_cast<CNod*>(a1);
  switch (id) {
    case EMSG_BHV_ACTIVATE:
      if (m_active == 0 && m_host != nullptr) {
        m_host->ActivateBehaviour(this);
      }
      break;
    case EMSG_BHV_DEACTIVATE:
      if (m_active != 0 && m_host != nullptr) {
        m_host->DeactivateBehaviour(this);
      }
      break;
    case EMSG_GROUP_LEAVE:
      if (node == nullptr) {
        break;
      }
      if (framework::AsFrame(node) != nullptr && IsHostFrame(node) && m_active != 0) {
        // Off the active list, but the flag stays set so the behaviour resumes on rejoining.
        m_host->DeactivateBehaviour(this);
        SetActiveFlags(true, false);
      }
      CObjBhv::AllBehaviours().Remove(this);
      break;
    case EMSG_GROUP_JOIN:
      if (node == nullptr) {
        break;
      }
      // Keeps a behaviour from being listed twice when several join messages reach it.
      if (CObjBhv::AllBehaviours().Find(this) == kNoPosition) {
        CObjBhv::AllBehaviours().AddTail(this);
      }
      if (framework::AsFrame(node) != nullptr && IsHostFrame(node) && m_defaultActive != 0) {
        m_host->ActivateBehaviour(this);
      }
      break;
    default: break;
  }
  // The base class sees every message, including those handled above, and its result is dropped in
  // favour of 0.
  CMsg::HandleMessage(id, a1, a2);
  return 0;
}

void CBhv::AcceptHostClass(std::uint32_t classId) {
  if (std::find(m_hostClasses.begin(), m_hostClasses.end(), classId) == m_hostClasses.end()) {
    m_hostClasses.push_back(classId);
  }
}

// Callers must first check that AsFrame(node) is not null, because its result is dereferenced
// below without a test.
bool CBhv::IsHostFrame(CNod* node) const {
  if (m_host == nullptr) {
    return false;
  }
  if (node == static_cast<const CNod*>(m_host)) {
    return true;
  }
  const CObjQRN* attached = framework::AsFrame(node)->GetAttachedObject();
  // The cast brings both pointers to the same type before they are compared.
  return attached != nullptr && static_cast<const CObjBhv*>(attached) == m_host;
}
