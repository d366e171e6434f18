// CCollisionManager: the instance, registration and the data caches, clearing.
#include "simulation/collision/CCollisionManager.h"

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/collision/CCollision.h"
#include "simulation/collision/CCollisionDataCache.h"

// Keeps the objects that take part in collisions, with one data cache for each, and owns the
// racing rules' contact records. Register and Unregister reduce a node to its game object, and the
// two lists are changed together so that every registered object has its cache. The per-frame pass
// finds caches by object pointer.
DEFINE_CLASS_RECORD(CCollisionManager, CMsg)

namespace {

CCollisionManager* g_instance = nullptr;

}  // namespace

CCollisionManager::CCollisionManager() {
  // The list must not hold references: the objects are borrowed, and registration should not keep
  // them alive.
  m_registered.SetRefCounted(0);
  g_instance = this;
}

CCollisionManager::~CCollisionManager() {
  Clear();
  // If a newer manager has become the instance, its pointer is left alone.
  if (g_instance == this) g_instance = nullptr;
}

CCollisionManager* CCollisionManager::Instance() { return g_instance; }

CObjQRN* CCollisionManager::Resolve(CNod* node) {
  if (node == nullptr) return nullptr;
  if (node->IsKindOf(CObjQRN::ClassRecord()->classId) != 0) return static_cast<CObjQRN*>(node);
  if (node->IsKindOf(CRepere::ClassRecord()->classId) != 0) return static_cast<CRepere*>(node)->GetAttachedObject();
  return nullptr;
}

void CCollisionManager::Register(CNod* node) {
  CObjQRN* object = Resolve(node);
  if (object == nullptr || m_registered.Find(object) != kNoPosition) return;
  m_registered.Add(object);
  m_caches.Add(new CCollisionDataCache(object));
}

void CCollisionManager::Unregister(CNod* node) { UnregisterObject(Resolve(node)); }

void CCollisionManager::UnregisterObject(const CObjQRN* object) {
  if (object == nullptr || m_registered.Find(object) == kNoPosition) return;
  m_registered.Remove(const_cast<CObjQRN*>(object));
  // The list holds the reference to the cache, so the pointer must not be used after this.
  if (CCollisionDataCache* cache = FindDataCache(object)) m_caches.Remove(cache);
}

CCollisionDataCache* CCollisionManager::FindDataCache(const CObjQRN* object) const {
  for (NodPosition pos = m_caches.GetHeadPosition(); pos != kNoPosition;) {
    auto* cache = static_cast<CCollisionDataCache*>(m_caches.GetNext(pos));
    if (cache->GetObject() == object) return cache;
  }
  return nullptr;
}

bool CCollisionManager::Clear() {
  // Update does nothing from here until SetStarted(true) is called again.
  m_started = 0;
  m_registered.RemoveAll();
  m_caches.RemoveAll();
  for (int i = m_records.GetCount() - 1; i >= 0; --i) delete m_records[i];
  m_records.Free();
  return true;
}
