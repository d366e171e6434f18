// CNodList: the group operations over a doubly linked list whose nodes are the positions.
#include "framework/nod/CNodList.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ResultCodes.h"

DEFINE_CLASS_RECORD(CNodList, CNodGroup)

// A walk's place is the node it returned last (null: before the head). A node about to be freed
// hands the place back to the node before it, so the walk goes on with whatever follows; emptying
// the list puts it back before the head, and destroying the list ends it.
class CNodList::Walk {
 public:
  explicit Walk(CNodList& list) : m_list(&list), m_outer(list.m_walks) { list.m_walks = this; }
  ~Walk() {
    if (!m_list) {
      return;
    }
    for (Walk** at = &m_list->m_walks; *at; at = &(*at)->m_outer) {
      if (*at == this) {
        *at = m_outer;
        break;
      }
    }
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // The member after the place, which moves onto it; false at the end or once the list is gone.
  bool Next(CNod*& member) {
    Link* next = !m_list ? nullptr : m_at ? m_at->next : m_list->m_head;
    if (!next) {
      return false;
    }
    m_at = next;
    member = next->member;
    return true;
  }
  void StepBackFrom(const Link* link) {
    if (m_at == link) {
      m_at = link->prev;
    }
  }
  void Restart() { m_at = nullptr; }
  void End() { m_list = nullptr; }
  Walk* Outer() const { return m_outer; }

 private:
  CNodList* m_list;
  Link* m_at = nullptr;
  Walk* m_outer;
};

CNodList::CNodList() = default;

CNodList::~CNodList() {
  for (Walk* walk = m_walks; walk; walk = walk->Outer()) {
    walk->End();
  }
  m_walks = nullptr;
  RemoveAll();
}

NodPosition CNodList::GetTailPosition() const { return ToPosition(m_tail); }

CNod* CNodList::GetHead() const { return m_head ? m_head->member : nullptr; }

CNod* CNodList::GetTail() const { return m_tail ? m_tail->member : nullptr; }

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
  Link* link = m_head;
  for (int i = 0; i < index; ++i) {
    link = link->next;
  }
  return link->member;
}

NodPosition CNodList::LinkBetween(CNod* member, Link* prev, Link* next) {
  Retain(member);
  Link* link = new Link{member, prev, next};
  (prev ? prev->next : m_head) = link;
  (next ? next->prev : m_tail) = link;
  ++m_count;
  return ToPosition(link);
}

void CNodList::Unlink(Link* link) {
  (link->prev ? link->prev->next : m_head) = link->next;
  (link->next ? link->next->prev : m_tail) = link->prev;
  for (Walk* walk = m_walks; walk; walk = walk->Outer()) {
    walk->StepBackFrom(link);
  }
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

int CNodList::AddHead(CNod* member, NodPosition* out) { return Inserted(LinkBetween(member, nullptr, m_head), out); }

int CNodList::AddTail(CNod* member, NodPosition* out) { return Inserted(LinkBetween(member, m_tail, nullptr), out); }

int CNodList::Add(CNod* member, NodPosition* out) { return AddTail(member, out); }

int CNodList::InsertBefore(CNod* member, NodPosition pos, NodPosition* out) {
  Link* at = ToLink(pos);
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
  for (Walk* walk = m_walks; walk; walk = walk->Outer()) {
    walk->Restart();
  }
  while (link) {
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

int CNodList::ForEach(const Visitor& visit, int* error) {
  if (error) {
    *error = framework::kOk;
  }
  // Nothing of this list is touched after a visit but through the walk: a visit may destroy it.
  Walk walk(*this);
  CNod* member = nullptr;
  while (walk.Next(member)) {
    const int result = visit(member);
    if (error) {
      *error = result;
      if (result != framework::kOk) {
        return result;
      }
    }
  }
  return framework::kOk;
}
