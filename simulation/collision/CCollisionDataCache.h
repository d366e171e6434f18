// CCollisionDataCache: what the collision manager keeps of one registered object: its hull box
// frame (and its mainsail's box frame), and the parties it touched in this and the previous frame
// with the time each contact began.
#pragma once

#include <cstdint>

#include "framework/nod/CGrowArray.h"
#include "framework/nod/CNod.h"

class CBhvCollision;
class CObjQRN;
class CRepere;

// The object is borrowed: the manager drops the cache when the object unregisters. The box frames
// are found again at every BeginFrame. Contacts are the other parties' collision behaviours,
// each once per frame, with parallel start times (game milliseconds).
class CCollisionDataCache : public CNod {
 public:
  explicit CCollisionDataCache(CObjQRN* object = nullptr) : m_object(object) {}

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Shifts the contacts to the previous ones and empties the current ones; then finds the box
  // frames among the child frames of the object's frame: the first child carrying a box primitive
  // is the hull box frame (the walk ends there); a child carrying the mainsail before it gives,
  // among its own children, the first carrying a box primitive as the mainsail box frame.
  void BeginFrame();
  // Records a contact with other (ignored when null or already recorded this frame). A contact
  // that was recorded in the previous frame keeps the time it began; a new one begins now.
  void AddContact(CBhvCollision* other);

  CObjQRN* GetObject() const { return m_object; }
  CRepere* GetHullBoxFrame() const { return m_hullBoxFrame; }
  CRepere* GetMainsailBoxFrame() const { return m_mainsailBoxFrame; }
  const CGrowArray<CBhvCollision*>& GetContacts() const { return m_contacts; }
  const CGrowArray<CBhvCollision*>& GetPreviousContacts() const { return m_previousContacts; }
  const CGrowArray<std::int32_t>& GetContactStarts() const { return m_contactStarts; }

 private:
  void FindBoxFrames();

  CObjQRN* m_object = nullptr;
  CRepere* m_hullBoxFrame = nullptr;
  CRepere* m_mainsailBoxFrame = nullptr;
  CGrowArray<CBhvCollision*> m_contacts;
  CGrowArray<CBhvCollision*> m_previousContacts;
  CGrowArray<std::int32_t> m_contactStarts;
  CGrowArray<std::int32_t> m_previousContactStarts;
};
