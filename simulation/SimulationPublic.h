// SimulationPublic: the boats and the collision manager as app/
// reaches them while simulation/ is not built yet. These interfaces are temporary: the change that
// builds simulation/ makes app/ hold its own classes and deletes them with their SEAM marks.
#pragma once

#include <vector>

#include "framework/math/CVect3.h"
#include "framework/nod/CNod.h"

// The spinnaker manoeuvres, in the order the command steps through them.
enum SpinnakerManoeuvre : int {
  kSpinnakerPrepare = 0,
  kSpinnakerHoist = 1,
  kSpinnakerLower = 2,
  kSpinnakerStow = 3,
};

// A boat (CBateau), as the frame reads it and the player's commands steer it. Implementations must
// not throw.
class BoatLink : public CNod {
 public:
  virtual bool IsCapsized() = 0;
  // The helm value the boat holds (-70..70; the rudder value SetRudder stored).
  virtual int GetHelm() = 0;
  virtual void SetRudder(int value, bool keepAutoTack) = 0;
  virtual void StartAutoTack() = 0;
  virtual bool CanSpinnakerManoeuvre(SpinnakerManoeuvre manoeuvre) = 0;
  virtual void SetSpinnakerManoeuvre(SpinnakerManoeuvre manoeuvre) = 0;
  virtual void SetSheetsEased(bool eased) = 0;
  // True once when the boat asks the camera handling to re-read its camera's offsets; clears it.
  virtual bool TakeCameraRefresh() = 0;
  // Height of the boat frame's position (metres).
  virtual float GetFrameHeight() = 0;
  // The racing rules' side value for the boat (1 puts camera 0 at negative x); -1 without data.
  virtual int GetRulesSide() = 0;
};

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
