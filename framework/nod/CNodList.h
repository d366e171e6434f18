// CNodList: the node group over a doubly linked list: positions are its list nodes.
#pragma once

#include "framework/nod/CNodGroup.h"

// A CNodGroup over a doubly linked list. A position stays valid until its own member is removed,
// whatever else is inserted or removed. Positions must come from this list (or be kNoPosition).
// Child lists of nodes and message groups are CNodLists with reference counting off.
//
// ForEach here survives any change its visits make: a member removed before the walk reaches it
// is not visited, members added after the walk's place are, and when the list itself is
// destroyed the walk ends at once. It never touches a removed member, a freed list node or a
// destroyed list, so walks whose visits may change the list (the frame's behaviour owners, a
// message group's receivers, the engine's commands) go through it.
class CNodList : public CNodGroup {
 public:
  CNodList();
  ~CNodList() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The walking calls are defined below: every per-frame pass over a list makes them.
  NodPosition GetHeadPosition() const override;
  NodPosition GetTailPosition() const override;
  CNod* GetHead() const override;
  CNod* GetTail() const override;
  CNod* GetNext(NodPosition& pos) const override;
  CNod* GetPrev(NodPosition& pos) const override;
  CNod* GetAt(NodPosition pos) const override;
  CNod* GetAtIndex(int index) const override;
  int AddHead(CNod* member, NodPosition* out = nullptr) override;
  int AddTail(CNod* member, NodPosition* out = nullptr) override;
  int Add(CNod* member, NodPosition* out = nullptr) override;
  // Inserting before or after kNoPosition inserts at the head or the tail.
  int InsertBefore(CNod* member, NodPosition pos, NodPosition* out = nullptr) override;
  int InsertAfter(CNod* member, NodPosition pos, NodPosition* out = nullptr) override;
  int SetAt(CNod* member, NodPosition pos) override;
  // Removing from an empty list does nothing.
  int RemoveHead() override;
  int RemoveTail() override;
  int RemoveAt(NodPosition pos) override;
  int Remove(CNod* member) override;
  int RemoveAll() override;
  int ReleaseAll() override;
  int ForEach(const Visitor& visit, int* error = nullptr) override;

  // Replaces the member at pos (retaining the new one and releasing the old one when the group
  // holds references); nothing for kNoPosition.
  virtual void SetElement(NodPosition pos, CNod* member);

 private:
  struct Link {
    CNod* member;
    Link* prev;
    Link* next;
  };
  // One ForEach in progress, registered with the list for its duration.
  class Walk;

  static Link* ToLink(NodPosition pos);
  static NodPosition ToPosition(Link* link);
  // Links a new node holding member between prev and next (either may be null); its position.
  NodPosition LinkBetween(CNod* member, Link* prev, Link* next);
  // Unlinks and frees the node, releasing its member when the group holds references.
  void Unlink(Link* link);

  Link* m_head = nullptr;
  Link* m_tail = nullptr;
  // The walks in progress, innermost first.
  Walk* m_walks = nullptr;
};

inline CNodList::Link* CNodList::ToLink(NodPosition pos) {
  return pos == kNoPosition ? nullptr : reinterpret_cast<Link*>(pos);
}

inline NodPosition CNodList::ToPosition(Link* link) { return link ? reinterpret_cast<NodPosition>(link) : kNoPosition; }

inline NodPosition CNodList::GetHeadPosition() const { return ToPosition(m_head); }

inline CNod* CNodList::GetNext(NodPosition& pos) const {
  Link* link = ToLink(pos);
  if (!link) {
    return nullptr;
  }
  pos = ToPosition(link->next);
  return link->member;
}
