// CCollisionManager: the one collision manager of the game: the objects that take part and their
// data caches, the per-frame pass that finds touching pairs and hands them to the response, and
// the racing rules' contact records. Global state: the instance pointer (Instance()), set by the
// constructor and cleared by the destructor.
#pragma once

#include <cstdint>

#include "framework/nod/CGrowArray.h"
#include "framework/nod/CNodList.h"
#include "framework/objects/CMsg.h"

class CCollision;
class CCollisionDataCache;
class CObjQRN;

// Objects take part through their collision behaviour, which registers its host. The registered
// objects are borrowed (they unregister before they go); the manager holds one reference on each
// data cache and owns the contact records. Only pairs with at least one boat are tested, and only
// while the manager is started (the main engine starts it with its Start and stops it with its
// Stop).
class CCollisionManager : public CMsg {
 public:
  // Becomes the instance.
  CCollisionManager();
  // Clear; the instance pointer is cleared when it is this manager.
  ~CCollisionManager() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The manager of the run; null while there is none.
  static CCollisionManager* Instance();

  // A game object, or the object attached to a frame, takes part: appended with a new data cache
  // unless it takes part already. Null and other nodes are ignored.
  void Register(CNod* object);
  // The same resolution; a registered object leaves, and its data cache is released.
  void Unregister(CNod* object);
  // Unregister without resolution: compares the pointer only, so it is safe for an object that is
  // being destroyed.
  void UnregisterObject(const CObjQRN* object);
  // The data cache of exactly this object (no frame resolution); null when there is none.
  CCollisionDataCache* FindDataCache(const CObjQRN* object) const;
  // Stops, empties both lists and deletes every contact record (last first), freeing the records'
  // buffer; true.
  bool Clear();
  // The per-frame pass: every cache begins its frame, then every pair (in registration order)
  // with a boat, two caches and two hull boxes is tested and a touching pair answered. False when
  // not started, else true.
  virtual bool Update();

  bool IsStarted() const { return m_started != 0; }
  void SetStarted(bool started) { m_started = started ? 1 : 0; }
  int GetRegisteredCount() const { return m_registered.GetCount(); }
  // The caches in registration order (the list holds them).
  const CNodList& GetCaches() const { return m_caches; }
  // The racing rules' contact records: they append and expire them, the manager deletes them.
  CGrowArray<CCollision*>& GetRecords() { return m_records; }

 private:
  // The game object a node stands for: itself, or the object attached to a frame; else null.
  static CObjQRN* Resolve(CNod* node);
  // Tests the pair and, when it touches, hands it to the response.
  void TestPair(CObjQRN* a, CObjQRN* b);

  CNodList m_registered;
  CNodList m_caches;
  std::uint8_t m_started = 0;
  CGrowArray<CCollision*> m_records;
};
