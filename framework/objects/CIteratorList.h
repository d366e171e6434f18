// CIteratorList: a cursor over a node group, used by the simulation, the race and the front end
// to walk lists they do not own.
#pragma once

#include "framework/nod/CNodGroup.h"

// Walks a CNodGroup forwards or backwards without owning or retaining it or its members. The walk
// First, then Next until null, visits every member once in order; the member last returned may be
// removed during the walk (the cursor is already past it), the one at the cursor may not. It has
// no class record of its own (it answers CNod's).
class CIteratorList : public CNod {
 public:
  // No list: SetList before walking.
  CIteratorList() = default;
  explicit CIteratorList(CNodGroup* list);

  void SetList(CNodGroup* list);
  // The head member (null when empty or without a list); the cursor on the member after it.
  virtual CNod* First();
  // The member at the cursor, which moves one on; null at the end or without a list.
  virtual CNod* Next();
  // The member at the cursor, which moves one back; null at the start or without a list.
  virtual CNod* Prev();
  // The last member, the cursor on the one before it (so Prev continues backwards).
  virtual CNod* Last();
  // Puts the cursor after member, so Next returns the member that follows it; at the end when
  // member is absent or last.
  virtual void SeekAfter(CNod* member);
  int GetCount() const;

 private:
  NodPosition m_position = kNoPosition;
  CNodGroup* m_list = nullptr;
};
