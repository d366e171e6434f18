// CCollision: starting a contact record.
#include "simulation/collision/CCollision.h"

#include "framework/time/GameClock.h"

// Fills a blank record once; if either object is already set, objects and times stay untouched.
void CCollision::Begin(CObjQRN* a, CObjQRN* b) {
  if (first != nullptr || second != nullptr) return;
  first = a;
  second = b;
  startTime = framework::TheGameClock().GameTime;
  lastContactTime = startTime;
}
