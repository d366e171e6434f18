// CNodList: the group operations over a doubly linked list whose nodes are the positions.
#include "framework/CNodList.h"

#include "framework/CNodClassRecord.h"
#include "framework/ResultCodes.h"

// Keeps members in heap-allocated links and hands out each link's address, cast to NodPosition, as
// its position. Insertions all end in LinkBetween and single removals in Unlink, which keep the
// end pointers, the count and the hold on the member in step. A position is turned back into a
// pointer without checking that it belongs to this list, so it may be used only until its link is
// removed.
DEFINE_CLASS_RECORD(CNodList, CNodGroup)

CNodList::CNodList() = default;

CNodList::~CNodList() {
  RemoveAll();
}

CNodList::Link* CNodList::ToLink(NodPosition pos) {
  return pos == kNoPosition ? nullptr : reinterpret_cast<Link*>(pos);
}

NodPosition CNodList::ToPosition(Link* link) {
  return link ? reinterpret_cast<NodPosition>(link) : kNoPosition;
}

NodPosition CNodList::GetHeadPosition() const {
  return ToPosition(m_head);
}

NodPosition CNodList::GetTailPosition() const {
  return ToPosition(m_tail);
}

CNod* CNodList::GetHead() const {
  return m_head ? m_head->member : nullptr;
}

CNod* CNodList::GetTail() const {
  return m_tail ? m_tail->member : nullptr;
}

// Returns the member at pos and moves pos on to the following link, or to kNoPosition after the
// tail. Since pos has already moved, the caller may remove the returned member's link and carry on
// walking.
CNod* CNodList::GetNext(NodPosition& pos) const {
  Link* link = ToLink(pos);
  if (!link) {
    return nullptr;
  }
  pos = ToPosition(link->next);
  return link->member;
}

CNod* CNodList::GetPrev(NodPosition& pos) const {
  Link* link = ToLink(pos);
  if (!link) {
    return nullptr;
  }
  pos = ToPosition(link->prev);
  return link->member;
}

CNod* CNodList::GetAt(NodPosition pos) const {
  Link* link = ToLink(pos);
  return link ? link->member : nullptr;
}

CNod* CNodList::GetAtIndex(int index) const {
  if (index < 0 || index >= m_count) {
    return nullptr;
  }
  // The range check above keeps this walk inside the chain as long as m_count matches the number
  // of links. The cost grows with index, so a full pass is cheaper with GetNext.
  Link* link = m_head;
  for (int i = 0; i < index; ++i) {
    link = link->next;
  }
  return link->member;
}

// A null prev makes the new link the head and a null next makes it the tail. In an empty list both
// are null, so m_head and m_tail end up at the same link. The caller must pass neighbours that are
// adjacent.
NodPosition CNodList::LinkBetween(CNod* member, Link* prev, Link* next) {
  Retain(member);
  Link* link = new Link{member, prev, next};
  (prev ? prev->next : m_head) = link;
  (next ? next->prev : m_tail) = link;
  ++m_count;
  return ToPosition(link);
}

// At either end the missing neighbour's pointer is replaced by m_head or m_tail, so removing the
// sole link leaves both null.
void CNodList::Unlink(Link* link) {
  (link->prev ? link->prev->next : m_head) = link->next;
  (link->next ? link->next->prev : m_tail) = link->prev;
  --m_count;
  CNod* member = link->member;
  delete link;
  // Released last: the member's destructor may look at this list again.
  Drop(member);
}

namespace {

int Inserted(NodPosition pos, NodPosition* out) {
  if (out) {
    *out = pos;
  }
  return framework::kOk;
}

}  // namespace

int CNodList::AddHead(CNod* member, NodPosition* out) {
  return Inserted(LinkBetween(member, nullptr, m_head), out);
}

int CNodList::AddTail(CNod* member, NodPosition* out) {
  return Inserted(LinkBetween(member, m_tail, nullptr), out);
}

int CNodList::Add(CNod* member, NodPosition* out) {
  return AddTail(member, out);
}

int CNodList::InsertBefore(CNod* member, NodPosition pos, NodPosition* out) {
  Link* at = ToLink(pos);
  // Without a position the member goes to the front here, whereas InsertAfter puts it at the back.
  if (!at) {
    return AddHead(member, out);
  }
  return Inserted(LinkBetween(member, at->prev, at), out);
}

int CNodList::InsertAfter(CNod* member, NodPosition pos, NodPosition* out) {
  Link* at = ToLink(pos);
  if (!at) {
    return AddTail(member, out);
  }
  return Inserted(LinkBetween(member, at, at->next), out);
}

void CNodList::SetElement(NodPosition pos, CNod* member) {
  Link* link = ToLink(pos);
  if (!link) {
    return;
  }
  // The new member is retained before the old one is dropped. If both are the same node, dropping
  // first could free it while the link still needs it.
  Retain(member);
  CNod* old = link->member;
  link->member = member;
  Drop(old);
}

int CNodList::SetAt(CNod* member, NodPosition pos) {
  SetElement(pos, member);
  return framework::kOk;
}

int CNodList::RemoveHead() {
  if (m_head) {
    Unlink(m_head);
  }
  return framework::kOk;
}

int CNodList::RemoveTail() {
  if (m_tail) {
    Unlink(m_tail);
  }
  return framework::kOk;
}

int CNodList::RemoveAt(NodPosition pos) {
  if (Link* link = ToLink(pos)) {
    Unlink(link);
  }
  return framework::kOk;
}

int CNodList::Remove(CNod* member) {
  for (Link* link = m_head; link; link = link->next) {
    if (link->member == member) {
      // Unlink deletes the link, so the loop must stop before its step reads link->next. Only the
      // first occurrence goes; a member added twice stays in once.
      Unlink(link);
      break;
    }
  }
  return framework::kOk;
}

int CNodList::RemoveAll() {
  // Unlink first and release afterwards, so that a member deleted by its release (whose
  // destructor may touch this list) never sees a half-emptied list.
  Link* link = m_head;
  m_head = nullptr;
  m_tail = nullptr;
  m_count = 0;
  while (link) {
    // Both fields are copied out because the link is deleted before its member is dropped.
    Link* next = link->next;
    CNod* member = link->member;
    delete link;
    Drop(member);
    link = next;
  }
  return framework::kOk;
}

int CNodList::ReleaseAll() {
  for (Link* link = m_head; link; link = link->next) {
    Drop(link->member);
  }
  return framework::kOk;
}
