// SimulationPublic: the collision manager as app/ reaches it while it is not built yet (app/ holds
// the boats and the sea themselves). This interface is temporary: the change that builds it makes
// app/ hold its own class and deletes it with its SEAM marks.
#pragma once

#include <vector>

#include "framework/nod/CNod.h"

// The collision manager (CCollisionManager).
class CollisionManagerLink : public CNod {
 public:
  // One per-object record: the object (borrowed) and the size of its current-contact list.
  struct ContactRecord {
    CNod* object = nullptr;
    int contactCount = 0;
  };

  virtual bool Clear() = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The per-frame collision test.
  virtual void UpdateCollisions() = 0;
  virtual std::vector<ContactRecord> GetContactRecords() = 0;
};
