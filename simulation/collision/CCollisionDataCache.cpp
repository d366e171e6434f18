// CCollisionDataCache: the per-frame shift of the contacts, the box frames and recording contacts.
#include "simulation/collision/CCollisionDataCache.h"

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CVoile.h"

// Remembers which parties one object touches and since when, across two successive frames.
// BeginFrame must run before the frame's contacts are added: it turns the current lists into the
// previous ones, and AddContact looks there to carry a start time on. Each contact list and its
// list of starts share their indices, so they have to change together.
DEFINE_CLASS_RECORD(CCollisionDataCache, CNod)

namespace {

constexpr std::uint32_t kBoxClass = framework::ClassIdOf("CPrimitiveBox");

bool CarriesBox(CRepere* frame) {
  CObjQRN* attached = frame->GetAttachedObject();
  return attached != nullptr && attached->IsKindOf(kBoxClass) != 0;
}

bool CarriesMainsail(CRepere* frame) {
  CObjQRN* attached = frame->GetAttachedObject();
  return attached != nullptr && attached->IsKindOf(CVoile::ClassRecord()->classId) != 0 &&
         static_cast<CVoile*>(attached)->GetType() == CVoile::kMainsail;
}

}  // namespace

void CCollisionDataCache::BeginFrame() {
  m_previousContacts.RemoveAll();
  m_previousContactStarts.RemoveAll();
  m_previousContacts.AppendAll(m_contacts);
  m_previousContactStarts.AppendAll(m_contactStarts);
  m_contacts.RemoveAll();
  m_contactStarts.RemoveAll();
  FindBoxFrames();
}

void CCollisionDataCache::FindBoxFrames() {
  // Cleared first so that no frame from an earlier pass survives when the object has lost its
  // frame or its box. Without a hull box the manager's pass skips the pair.
  m_hullBoxFrame = nullptr;
  m_mainsailBoxFrame = nullptr;
  CRepere* frame = m_object != nullptr ? CRepere::FromLink(m_object->GetFrame()) : nullptr;
  if (frame == nullptr) return;
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    if (CarriesBox(child)) {
      m_hullBoxFrame = child;
      return;
    }
    if (!CarriesMainsail(child)) continue;
    for (CRepere* part = child->GetFirstChildFrame(); part != nullptr; part = child->GetNextChildFrame()) {
      if (CarriesBox(part)) {
        m_mainsailBoxFrame = part;
        // Ends only the inner walk; the hull box is still sought among the remaining children.
        break;
      }
    }
  }
}

void CCollisionDataCache::AddContact(CBhvCollision* other) {
  if (other == nullptr || m_contacts.Contains(other)) return;
  std::int32_t start = framework::TheGameClock().GameTime;
  const int previous = m_previousContacts.IndexOf(other);
  // A contact begun at 5000 and seen again in the next frame at 5016 keeps 5000. After one frame
  // without contact it is no longer in the previous list and starts anew.
  if (previous >= 0) start = m_previousContactStarts[previous];
  m_contactStarts.Add(start);
  m_contacts.Add(other);
}
