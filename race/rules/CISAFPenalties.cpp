// CISAFPenalties: penalty updates, contact memory, and the penalties for contacts.
#include "race/rules/CISAFPenalties.h"

#include <memory>

#include "framework/nod/CNodClassRecord.h"
#include "framework/time/GameClock.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CCollisionManager.h"
#include "simulation/course/CEltParcours.h"

// Judges the contacts of racing boats with marks and other boats, and gives one-turn penalties for
// them. Evaluate updates the penalties held by the caches, expires stale contact records, then
// walks the boats twice: first for marks and rudder blame, then for right of way. Both walks end
// in Penalise, which leaves a record of the pair in the collision manager. FindRecord finds that
// record later, so a contact already penalised is not charged again.
DEFINE_CLASS_RECORD(CISAFPenalties, CISAFRule)

using framework::CVect3;

namespace {

constexpr float kHalfPi = 3.1415927f / 2.0f;
// Rudder thresholds of the blame table: turning into the other boat, and not turning away.
constexpr int kTurningInto = 10;
constexpr int kNotTurningAway = 5;

std::uint32_t Now() { return static_cast<std::uint32_t>(framework::TheGameClock().GameTime); }

bool Downwind(const CISAFDataCache& c) { return c.GetWindAngle() <= -kHalfPi || c.GetWindAngle() >= kHalfPi; }

// A cache without a boat reads as rudder 0, which never reaches the 10 needed for blame but does
// pass as not turning away.
int RudderOf(const CISAFDataCache& c) { return c.GetBoat() != nullptr ? c.GetBoat()->GetRudder() : 0; }

}  // namespace

// The sign asked of B's rudder depends on whether side and same agree, while A's limit depends on
// side alone: at most 5 when side holds, at least -5 otherwise. With A facing +z, B at +x and both
// on the same heading, rudders of -10 for B and 5 for A blame B, but 6 for A does not. If B heads
// the opposite way, it needs +10 instead.
bool CISAFPenalties::BlamesOther(const CVect3& forwardA, const CVect3& forwardB, const CVect3& positionA,
                                 const CVect3& positionB, int rudderA, int rudderB) {
  const bool side = framework::CrossProduct(forwardA, positionB - positionA).y >= 0.0f;
  const bool same = framework::DotProduct(forwardA, forwardB) >= 0.0f;
  if (same == side) {
    return same ? rudderB <= -kTurningInto && rudderA <= kNotTurningAway
                : rudderB <= -kTurningInto && rudderA >= -kNotTurningAway;
  }
  return same ? rudderB >= kTurningInto && rudderA >= -kNotTurningAway
              : rudderB >= kTurningInto && rudderA <= kNotTurningAway;
}

CCollision* CISAFPenalties::FindRecord(CCollisionManager& manager, const CObjQRN* a, const CObjQRN* b) {
  const CGrowArray<CCollision*>& records = manager.GetRecords();
  for (int i = records.GetCount() - 1; i >= 0; --i) {
    CCollision* record = records[i];
    // Passing over expired records is what lets the pair's next contact count again.
    if (record->expired != 0) continue;
    if ((record->first == a && record->second == b) || (record->first == b && record->second == a)) return record;
  }
  return nullptr;
}

void CISAFPenalties::Penalise(CCollisionManager& manager, CISAFDataCache& penalised, CObjQRN* a, CObjQRN* b) {
  // A refused penalty leaves neither count nor record, so the pair can still be judged by the
  // right-of-way walk or in a later frame.
  if (!Manager().AddPenalty(&penalised, CISAFPenalty::kOneTurn, false)) return;
  penalised.CountPenalisedCollision();
  auto record = std::make_unique<CCollision>();
  record->Begin(a, b);
  // The manager owns what it holds; a record it cannot take goes at once.
  if (manager.GetRecords().Add(record.get())) static_cast<void>(record.release());
}

CISAFPenalties::Contact CISAFPenalties::Describe(CBhvCollision* other) {
  Contact contact;
  CRepere* frame = nullptr;
  if (other == nullptr || !CBhvCollision::ResolveHost(other->GetHost(), &frame, &contact.object)) return contact;
  contact.kind = other->GetKind();
  contact.cache = Manager().FindBoatCache(contact.object);
  return contact;
}

void CISAFPenalties::FirstContacts(CCollisionManager& manager, CISAFDataCache& a, CObjQRN* boat) {
  // Evaluate calls both walks only for a boat whose data cache it has found, so data is not null
  // here.
  const CCollisionDataCache* data = manager.FindDataCache(boat);
  const CGrowArray<CBhvCollision*>& contacts = data->GetContacts();
  for (int i = contacts.GetCount() - 1; i >= 0; --i) {
    const Contact o = Describe(contacts[i]);
    if (o.object == nullptr) continue;
    if (CCollision* record = FindRecord(manager, boat, o.object)) {
      // This walk alone refreshes records; the right-of-way walk merely skips recorded pairs.
      record->lastContactTime = static_cast<std::int32_t>(Now());
      continue;
    }
    if (o.kind == CBhvCollision::kBoat && o.cache != nullptr) {
      CISAFDataCache& b = *o.cache;
      // The rudder table is not consulted near a mark or at the finish. Such a pair gets no record
      // here and is left to the right-of-way walk.
      if (a.GetMarkZone() != nullptr || b.GetMarkZone() != nullptr || a.IsFinishing() || b.IsFinishing()) continue;
      if (BlamesOther(a.GetForward(), b.GetForward(), a.GetPosition(), b.GetPosition(), RudderOf(a), RudderOf(b))) {
        Penalise(manager, b, boat, o.object);
      }
    } else if (o.kind == CBhvCollision::kMark) {
      const CEltParcours* zone = a.GetMarkZone();
      if (zone == nullptr || zone->GetNumber() == a.GetNextMarkNumber()) Penalise(manager, a, boat, o.object);
    }
  }
}

void CISAFPenalties::RightOfWayContacts(CCollisionManager& manager, CISAFDataCache& a, CObjQRN* boat) {
  const CCollisionDataCache* data = manager.FindDataCache(boat);
  const CGrowArray<CBhvCollision*>& contacts = data->GetContacts();
  const std::uint32_t now = Now();
  for (int i = contacts.GetCount() - 1; i >= 0; --i) {
    const Contact o = Describe(contacts[i]);
    if (o.kind != CBhvCollision::kBoat || o.cache == nullptr || FindRecord(manager, boat, o.object) != nullptr)
      continue;
    std::uint32_t since = 0;
    // Only A's own right of way counts here. When the other boat holds it instead, the pair is a
    // matter for that boat's turn in the walk.
    if (!a.GetRightOfWay(o.cache, nullptr, &since)) continue;
    const bool downwind = Downwind(a) && Downwind(*o.cache);
    // The downwind grace needs both boats downwind. The comparison below is strict: right of way
    // held for exactly the grace time already puts the penalty on the other boat.
    const std::uint32_t grace = downwind ? CISAFRuleManager::kDownwindContactGrace : CISAFRuleManager::kContactGrace;
    // Right of way gained only just before the contact: the boat that gained it is to blame.
    Penalise(manager, now - since < grace ? a : *o.cache, boat, o.object);
  }
}

bool CISAFPenalties::Evaluate() {
  CISAFRuleManager& rules = Manager();
  for (int i = 0; i < rules.GetCacheCount(); ++i) rules.GetCache(i)->UpdatePenalties();
  CCollisionManager* manager = CCollisionManager::Instance();
  if (manager == nullptr) return true;
  const std::uint32_t now = Now();
  CGrowArray<CCollision*>& records = manager->GetRecords();
  for (int i = 0; i < records.GetCount(); ++i) {
    CCollision* record = records[i];
    // Unsigned subtraction keeps the age right when the 32-bit clock wraps. A last contact at 5000
    // is still remembered at 15000 and expires from 15001.
    if (record->expired == 0 && now - static_cast<std::uint32_t>(record->lastContactTime) > kContactMemory) {
      record->expired = 1;
    }
  }
  // The blame walk covers the whole fleet before right of way is looked at, so a record made from
  // either boat of a pair keeps the second walk from judging that pair again.
  for (const bool rightOfWay : {false, true}) {
    for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
      CBateau* boat = CBateau::GetBoat(i);
      CISAFDataCache* a = rules.FindBoatCache(boat);
      if (a == nullptr || !a->IsRacing() || manager->FindDataCache(boat) == nullptr) continue;
      if (rightOfWay) {
        RightOfWayContacts(*manager, *a, boat);
      } else {
        FirstContacts(*manager, *a, boat);
      }
    }
  }
  return true;
}
