// The group interface's defaults, the ForEach walk, Find, the reference-counting switch and
// copying a group's members.
#include "framework/nod/CNodGroup.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ResultCodes.h"

// Gives collections a base that acts as an empty group: positions are kNoPosition, members are
// null, and insertions and removals report success without effect. ForEach, Find and CopyFrom walk
// through the virtual position calls, so a subclass that supplies those, GetCount and Add gets
// them working. Retain and Drop are for subclasses to call as members come and go, and both
// consult the counting switch at that moment.
DEFINE_CLASS_RECORD(CNodGroup, CNod)

CNodGroup::CNodGroup() = default;

int CNodGroup::GetCount() const { return m_count; }

NodPosition CNodGroup::GetHeadPosition() const { return kNoPosition; }

NodPosition CNodGroup::GetTailPosition() const { return kNoPosition; }

CNod* CNodGroup::GetHead() const { return nullptr; }

CNod* CNodGroup::GetTail() const { return nullptr; }

CNod* CNodGroup::GetNext(NodPosition& pos) const {
  // Ends the caller's loop, which runs until it sees kNoPosition.
  pos = kNoPosition;
  return nullptr;
}

CNod* CNodGroup::GetPrev(NodPosition& pos) const {
  pos = kNoPosition;
  return nullptr;
}

CNod* CNodGroup::GetAt(NodPosition pos) const { return nullptr; }

CNod* CNodGroup::GetAtIndex(int index) const { return nullptr; }

namespace {

int NoInsertion(NodPosition* out) {
  if (out) {
    *out = kNoPosition;
  }
  return framework::kOk;
}

}  // namespace

int CNodGroup::AddHead(CNod* member, NodPosition* out) { return NoInsertion(out); }

int CNodGroup::AddTail(CNod* member, NodPosition* out) { return NoInsertion(out); }

int CNodGroup::Add(CNod* member, NodPosition* out) { return NoInsertion(out); }

int CNodGroup::InsertBefore(CNod* member, NodPosition pos, NodPosition* out) { return NoInsertion(out); }

int CNodGroup::InsertAfter(CNod* member, NodPosition pos, NodPosition* out) { return NoInsertion(out); }

int CNodGroup::SetAt(CNod* member, NodPosition pos) { return framework::kOk; }

int CNodGroup::RemoveHead() { return framework::kOk; }

int CNodGroup::RemoveTail() { return framework::kOk; }

int CNodGroup::RemoveAt(NodPosition pos) { return framework::kOk; }

int CNodGroup::Remove(CNod* member) { return framework::kOk; }

int CNodGroup::RemoveAll() { return framework::kOk; }

int CNodGroup::ReleaseAll() { return framework::kOk; }

int CNodGroup::ForEach(const Visitor& visit, int* error) {
  if (GetCount() == 0) {
    if (error) {
      *error = framework::kOk;
    }
    return framework::kOk;
  }
  NodPosition pos = GetHeadPosition();
  while (pos != kNoPosition) {
    CNod* member = GetNext(pos);
    const int result = visit(member);
    // With an error slot, visits that return 0, 5, 0 stop at the second member and give 5; without
    // one, all three run and the 5 is dropped.
    if (error) {
      *error = result;
      if (result != framework::kOk) {
        return result;
      }
    }
  }
  return framework::kOk;
}

NodPosition CNodGroup::Find(const CNod* member) const {
  if (GetCount() == 0 || !member) {
    return kNoPosition;
  }
  NodPosition pos = GetHeadPosition();
  while (pos != kNoPosition) {
    // GetNext moves pos on, so the place under test is saved first: in a group A, B, finding A
    // must return A's position, not B's.
    const NodPosition at = pos;
    if (GetNext(pos) == member) {
      return at;
    }
  }
  return kNoPosition;
}

// Affects only later Retain and Drop calls. A member added while counting is off and removed while
// it is on gets a Release without a matching AddRef, so switch before the first insertion.
short CNodGroup::SetRefCounted(short on) {
  const short previous = m_refCounted;
  m_refCounted = on;
  return previous;
}

short CNodGroup::IsRefCounted() const { return m_refCounted; }

void CNodGroup::Retain(CNod* member) const {
  if (m_refCounted && member) {
    member->AddRef();
  }
}

void CNodGroup::Drop(CNod* member) const {
  if (m_refCounted && member) {
    member->Release();
  }
}

void CNodGroup::CopyFrom(const CNod& other) {
  // Copying a group into itself would append to the walk it is making, without end.
  if (&other == this || !other.IsKindOf(ClassRecord()->classId)) {
    return;
  }
  const auto& group = static_cast<const CNodGroup&>(other);
  m_flags = group.m_flags;
  // Taken over before the walk, so the members added below are retained or not by the source's
  // setting.
  m_refCounted = group.m_refCounted;
  NodPosition pos = group.GetHeadPosition();
  while (pos != kNoPosition) {
    Add(group.GetNext(pos));
  }
}
