// CNodArray: the group operations over a growable pointer array whose indices are the positions.
#include "framework/nod/CNodArray.h"

#include <limits>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ResultCodes.h"

// Implements the group operations on a vector of node pointers, with the index itself as the
// position. Insertions and stores retain the new member before putting it in its slot, while
// removals take the pointer out before dropping it, because a drop can run a destructor that comes
// back to this array. Walks by position end at kNoPosition, and ForEach works out its next index
// again after each visit, since the visitor may change the array.
DEFINE_CLASS_RECORD(CNodArray, CNodGroup)

namespace {

int Inserted(NodPosition pos, NodPosition* out) {
  if (out) {
    *out = pos;
  }
  return framework::kOk;
}

}  // namespace

CNodArray::CNodArray() = default;

// The references are dropped here because m_slots is already gone when the base destructors run.
CNodArray::~CNodArray() { RemoveAll(); }

bool CNodArray::IsIndex(NodPosition pos) const { return pos >= 0 && static_cast<std::size_t>(pos) < m_slots.size(); }

int CNodArray::GetCount() const { return static_cast<int>(m_slots.size()); }

int CNodArray::GetSize() const { return static_cast<int>(m_slots.size()); }

NodPosition CNodArray::GetHeadPosition() const { return m_slots.empty() ? kNoPosition : 0; }

NodPosition CNodArray::GetTailPosition() const {
  return m_slots.empty() ? kNoPosition : static_cast<NodPosition>(m_slots.size()) - 1;
}

CNod* CNodArray::GetHead() const { return m_slots.empty() ? nullptr : m_slots.front(); }

CNod* CNodArray::GetTail() const { return m_slots.empty() ? nullptr : m_slots.back(); }

CNod* CNodArray::GetNext(NodPosition& pos) const { return GetNextIndex(pos); }

CNod* CNodArray::GetNextIndex(NodPosition& pos) const {
  if (!IsIndex(pos)) {
    pos = kNoPosition;
    return nullptr;
  }
  CNod* member = m_slots[pos];
  // With three slots, a call at 2 returns the last member and sets pos to kNoPosition. Loops
  // should test pos and not the returned pointer, which is also null for an empty slot.
  pos = IsIndex(pos + 1) ? pos + 1 : kNoPosition;
  return member;
}

CNod* CNodArray::GetPrev(NodPosition& pos) const {
  if (!IsIndex(pos)) {
    pos = kNoPosition;
    return nullptr;
  }
  CNod* member = m_slots[pos];
  pos = pos > 0 ? pos - 1 : kNoPosition;
  return member;
}

CNod* CNodArray::GetAt(NodPosition pos) const { return IsIndex(pos) ? m_slots[pos] : nullptr; }

CNod* CNodArray::GetAtIndex(int index) const { return GetAt(index); }

int CNodArray::AddHead(CNod* member, NodPosition* out) {
  Retain(member);
  m_slots.insert(m_slots.begin(), member);
  return Inserted(0, out);
}

int CNodArray::AddTail(CNod* member, NodPosition* out) { return Add(member, out); }

int CNodArray::Add(CNod* member, NodPosition* out) {
  Retain(member);
  m_slots.push_back(member);
  return Inserted(static_cast<NodPosition>(m_slots.size()) - 1, out);
}

int CNodArray::InsertBefore(CNod* member, NodPosition pos, NodPosition* out) {
  if (pos < 0 || pos > std::numeric_limits<int>::max()) {
    if (out) {
      *out = kNoPosition;
    }
    return framework::kErrBadIndex;
  }
  const auto at = static_cast<std::size_t>(pos);
  if (at > m_slots.size()) {
    // With two slots and pos 5, slots 2 to 4 become null and the member lands at 5, making six
    // slots. A pos equal to the size needs no filling and simply appends.
    m_slots.resize(at, nullptr);
  }
  Retain(member);
  m_slots.insert(m_slots.begin() + pos, member);
  return Inserted(pos, out);
}

int CNodArray::InsertAfter(CNod* member, NodPosition pos, NodPosition* out) {
  // With three slots, pos 7 appends at index 3; passing 8 on to InsertBefore would fill the gap
  // with null slots instead.
  if (pos >= 0 && !IsIndex(pos)) {
    return Add(member, out);
  }
  // After kNoPosition is before the head; further below is refused there.
  return InsertBefore(member, pos + 1, out);
}

int CNodArray::SetAt(CNod* member, NodPosition pos) {
  // Checked before the cast, which could turn a position beyond int into a different index. Such
  // positions are ignored with kOk, whereas InsertBefore reports kErrBadIndex.
  if (pos < 0 || pos > std::numeric_limits<int>::max()) {
    return framework::kOk;
  }
  return SetAtIndex(member, static_cast<int>(pos));
}

int CNodArray::SetAtIndex(CNod* member, int index) {
  if (index < 0) {
    return framework::kOk;
  }
  if (static_cast<std::size_t>(index) >= m_slots.size()) {
    m_slots.resize(static_cast<std::size_t>(index) + 1, nullptr);
  }
  // Retained before the old member is dropped: storing the same node again at count 1 goes 1, 2,
  // 1, while the reverse order would delete it.
  Retain(member);
  CNod* old = m_slots[index];
  m_slots[index] = member;
  Drop(old);
  return framework::kOk;
}

int CNodArray::Append(CNod* member) { return SetAtIndex(member, GetCount()); }

void CNodArray::EraseSlot(std::size_t index) {
  CNod* member = m_slots[index];
  m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
  // Released last: the member's destructor may look at this array again.
  Drop(member);
}

int CNodArray::RemoveHead() {
  if (!m_slots.empty()) {
    EraseSlot(0);
  }
  return framework::kOk;
}

int CNodArray::RemoveTail() {
  if (!m_slots.empty()) {
    EraseSlot(m_slots.size() - 1);
  }
  return framework::kOk;
}

int CNodArray::RemoveAt(NodPosition pos) {
  if (IsIndex(pos)) {
    EraseSlot(static_cast<std::size_t>(pos));
  }
  return framework::kOk;
}

// Takes out the first match only: removing A from A, B, A leaves B, A. A null member matches the
// first null slot, and a member that is not found still gives kOk.
int CNodArray::Remove(CNod* member) {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (m_slots[i] == member) {
      EraseSlot(i);
      break;
    }
  }
  return framework::kOk;
}

int CNodArray::RemoveAll() {
  std::vector<CNod*> slots;
  // The swap empties the array before the first drop, so a destructor that looks at it finds no
  // slots and cannot disturb this loop.
  slots.swap(m_slots);
  for (CNod* member : slots) {
    Drop(member);
  }
  return framework::kOk;
}

int CNodArray::ReleaseAll() {
  for (CNod* member : m_slots) {
    Drop(member);
  }
  return framework::kOk;
}

// The member is compared by address and never dereferenced, as the visit may have deleted it. Take
// A, B, C with B visited at 1: if the visitor inserts X at the head, B is found at 2 and the walk
// goes on at 3 with C; if it removes B, the walk stays at 1, where C now is.
std::size_t CNodArray::IndexAfterVisit(std::size_t index, const CNod* member, std::size_t sizeBefore) const {
  if (index < m_slots.size() && m_slots[index] == member) {
    return index + 1;
  }
  // Members inserted before the visited one pushed it on: the walk goes on after it, as a list's
  // walk does, and never visits it twice.
  const std::size_t inserted = m_slots.size() > sizeBefore ? m_slots.size() - sizeBefore : 0;
  for (std::size_t j = index + 1; j <= index + inserted && j < m_slots.size(); ++j) {
    if (m_slots[j] == member) {
      return j + 1;
    }
  }
  // The visit removed its member: the next one has moved into its slot.
  return index;
}

// With error given, the walk stops at the first result other than kOk, which is both stored and
// returned; without it, results are ignored and kOk is returned. The size is read again on each
// turn, so members appended during the walk are visited too. Null slots reach the visitor as null
// pointers.
int CNodArray::ForEach(const Visitor& visit, int* error) {
  if (error) {
    *error = framework::kOk;
  }
  std::size_t i = 0;
  while (i < m_slots.size()) {
    CNod* member = m_slots[i];
    const std::size_t sizeBefore = m_slots.size();
    const int result = visit(member);
    if (error) {
      *error = result;
      if (result != framework::kOk) {
        return result;
      }
    }
    i = IndexAfterVisit(i, member, sizeBefore);
  }
  return framework::kOk;
}
