// CCollisionManager: the per-frame pass over the pairs of registered objects.
#include "simulation/collision/CCollisionManager.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/collision/BoxOverlap.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/collision/CollisionResponse.h"

namespace {

constexpr std::uint32_t kBoatClass = framework::ClassIdOf("CBateau");

bool IsBoat(const CObjQRN* object) { return object->IsKindOf(kBoatClass) != 0; }

}  // namespace

bool CCollisionManager::Update() {
  if (m_started == 0) return false;
  m_caches.ForEach([](CNod* cache) {
    static_cast<CCollisionDataCache*>(cache)->BeginFrame();
    return 0;
  });
  // Every pair once, A before B in registration order. The response changes no registration.
  for (NodPosition first = m_registered.GetHeadPosition(); first != kNoPosition;) {
    auto* a = static_cast<CObjQRN*>(m_registered.GetNext(first));
    for (NodPosition second = first; second != kNoPosition;) {
      TestPair(a, static_cast<CObjQRN*>(m_registered.GetNext(second)));
    }
  }
  return true;
}

void CCollisionManager::TestPair(CObjQRN* a, CObjQRN* b) {
  if (a == nullptr || b == nullptr || (!IsBoat(a) && !IsBoat(b))) return;
  CCollisionDataCache* cacheA = FindDataCache(a);
  CCollisionDataCache* cacheB = FindDataCache(b);
  if (cacheA == nullptr || cacheB == nullptr || cacheA->GetHullBoxFrame() == nullptr ||
      cacheB->GetHullBoxFrame() == nullptr) {
    return;
  }
  CRepere* partA = nullptr;
  CRepere* partB = nullptr;
  if (!simulation::TestHierarchyOverlap(cacheA->GetHullBoxFrame(), cacheB->GetHullBoxFrame(), &partA, &partB)) return;
  auto* bhvA = static_cast<CBhvCollision*>(a->FindBehaviour(CBhvCollision::ClassRecord()->classId));
  auto* bhvB = static_cast<CBhvCollision*>(b->FindBehaviour(CBhvCollision::ClassRecord()->classId));
  CRepere* frameA = CRepere::FromLink(a->GetFrame());
  CRepere* frameB = CRepere::FromLink(b->GetFrame());
  // An object registered without a collision behaviour (or whose behaviour went) has no settings
  // to answer with: the pair is skipped.
  if (bhvA == nullptr || bhvB == nullptr || frameA == nullptr || frameB == nullptr) return;
  simulation::RespondToCollision(bhvA, frameA, bhvB, frameB, partA, partB);
}
