// CObjBhv: the persistent object that owns behaviours: attach, activate, deactivate, the
// per-frame step in attach order, the scene messages passed on, and the behaviour list of its
// file ("BHVR" root, "SBHV"/"BHVS" chunks). Global state: the process-wide lists of all
// behaviours, of active behaviours and of behaviour owners (made on first use, never destroyed).
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNodList.h"
#include "framework/objects/CMsg.h"

class CBhv;

namespace framework {
struct ChunkHeader;
}  // namespace framework

// Keeps its behaviours in attach order and runs the active ones once per frame when the game
// engine walks the owner list. An owner takes over one reference the caller holds on each
// behaviour it attaches (the factory's creation reference), besides its list's own; Clear
// releases both. Its file holds only (class id, object id) pairs of its behaviours, each of which
// is saved in its own file. Files: category 5 value, extension ".qla".
class CObjBhv : public CMsg {
 public:
  CObjBhv();
  ~CObjBhv() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // SetName(name) for a non-empty name; 0.
  virtual int CreateFromName(const char* name);
  // Deactivates every behaviour, lets each go (both references released: a behaviour held by
  // nothing else is deleted) and leaves the owner list.
  virtual void Clear();
  virtual void SetActive(bool active);
  // The first behaviour (attach order) and the following ones; null after the last.
  virtual CBhv* GetFirstBehaviour();
  virtual CBhv* GetNextBehaviour();
  // The first attached behaviour whose class id equals classId exactly; null when none.
  virtual CBhv* FindBehaviour(std::uint32_t classId);

  // Attaches b, taking over one reference the caller holds. False, with nothing changed and the
  // caller still holding its reference, when b is null or refuses this owner's class. The
  // behaviour is attached but not active.
  bool AddBehaviour(CBhv* b);
  // Puts an attached behaviour in the active list (Start the first time, Reset after a
  // deactivation) and sets its current flag; nothing for one that is not attached.
  void ActivateBehaviour(CBhv* b);
  // Takes b off the active list and clears its current flag (also when it was not active).
  void DeactivateBehaviour(CBhv* b);
  void ActivateAllBehaviours();
  void DeactivateAllBehaviours();
  bool HasBehaviour(const CBhv* b) const;
  // Process of every attached behaviour whose current flag is set, in attach order.
  void ProcessBehaviours();

  int GetBehaviourCount() const { return m_behaviours.GetCount(); }
  bool IsActive() const { return m_active != 0; }

  // Root "BHVR" (tag not checked when read), then ReadChunk / WriteChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // "OBGD", then "SBHV" holding "BHVS": the count and (class id, object id) of every behaviour not
  // marked no-save, each of which saves its own file. Reading creates each behaviour through the
  // object factory, loads it by id and attaches it (inactive). A pair whose behaviour cannot be
  // loaded is logged and dropped; a list naming a class the factory cannot make, or cut short,
  // gives kErrChunkRead (0x10010012) with the behaviours read so far attached. Read kErrChunkRead (0x10010012) /
  // kErrWrongTag (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  std::uint32_t GetExtension(std::string& out) override;
  int GetCategory() const override;
  bool Reset() override;
  // Leaves (EMSG_GROUP_LEAVE) or rejoins (EMSG_GROUP_JOIN) the owner list; passes the scene
  // messages 0x100000-0x100004, leave and join to every behaviour; then CMsg's. 0.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // The process-wide lists (no references held): every attached behaviour, every behaviour in
  // some owner's active list, every owner that has behaviours (the frame's walk).
  static CNodList& AllBehaviours();
  static CNodList& ActiveBehaviours();
  static CNodList& BehaviourOwners();

 private:
  // The "BHVS" chunk of ReadChunk, positioned after its header.
  std::uint32_t ReadBehaviourList(const framework::ChunkHeader& chunk);
  std::uint32_t WriteBehaviourList();
  // Creates, loads and attaches the behaviour of one pair; 0, or kErrChunkRead (0x10010012) when the class
  // cannot be made.
  std::uint32_t LoadBehaviour(std::uint32_t classId, std::uint32_t objectId);
  void JoinOwnerList();

  std::uint8_t m_active = 1;
  CNodList m_behaviours;
  CNodList m_activeBehaviours;
  NodPosition m_cursor = kNoPosition;
};
