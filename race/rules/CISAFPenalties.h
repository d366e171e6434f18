// CISAFPenalties: the penalties rule: every boat's penalty turns and time limits, and the
// penalties for touching a mark or another boat, remembered as contact records in the collision
// manager so that one contact counts once.
#pragma once

#include <cstdint>

#include "race/rules/CISAFRule.h"

class CBhvCollision;
class CCollision;
class CCollisionManager;
class CISAFDataCache;
class CObjQRN;

// A contact record is made for a pair when a penalty is given for its contact and refreshed while
// they touch; it expires once they have not touched for 10000 ms, and the pair's next contact
// counts again. The collision manager owns the records and frees them. A touched mark penalises
// the boat unless it is in the zone of a mark other than its next one; between two boats the
// rudder blame table decides first, then right of way: the boat that had gained right of way
// less than the contact grace time before is penalised itself, else the other.
class CISAFPenalties : public CISAFRule {
 public:
  static constexpr std::uint32_t kContactMemory = 10000;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  bool Evaluate() override;

  // Contact blame between two boats, from A's forward axis and position: B is to blame when its
  // rudder is turning it into A and A's is not turning away (the table of the rules).
  static bool BlamesOther(const framework::CVect3& forwardA, const framework::CVect3& forwardB,
                          const framework::CVect3& positionA, const framework::CVect3& positionB, int rudderA,
                          int rudderB);

 private:
  struct Contact {
    CObjQRN* object = nullptr;
    CISAFDataCache* cache = nullptr;
    std::int32_t kind = 0;
  };
  // The unexpired record of the pair, in either order; null none.
  static CCollision* FindRecord(CCollisionManager& manager, const CObjQRN* a, const CObjQRN* b);
  // A penalty for the contact: a turn penalty for the boat; when given, its penalised-collision
  // count grows and the pair gets a record.
  static void Penalise(CCollisionManager& manager, CISAFDataCache& penalised, CObjQRN* a, CObjQRN* b);
  static Contact Describe(CBhvCollision* other);
  // Step 3 and step 4 of the contacts walk for one boat.
  static void FirstContacts(CCollisionManager& manager, CISAFDataCache& a, CObjQRN* boat);
  static void RightOfWayContacts(CCollisionManager& manager, CISAFDataCache& a, CObjQRN* boat);
};
