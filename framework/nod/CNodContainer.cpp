// CNodContainer: keys, their groups and their current members over a list of elements.
#include "framework/nod/CNodContainer.h"

#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/ResultCodes.h"

// Maps 32-bit keys to groups by keeping one list element per key and searching from the head on
// every call, so lookups cost more as keys are added. AddKey, AddToKey and RemoveFromKey look a
// key up through FindKey and the virtual KeysEqual, while RemoveKey and the current-member calls
// use FindElement and plain equality. A subclass that redefines KeysEqual therefore affects only
// the first path.
DEFINE_CLASS_RECORD(CNodContainer, CNodList)

namespace {

// Members put in through the plain list interface (or read from a damaged archive) need not be
// elements; they are skipped rather than misread.
CNodContainerElt* AsElement(CNod* member) {
  return member && member->IsKindOf(CNodContainerElt::ClassRecord()->classId) ? static_cast<CNodContainerElt*>(member)
                                                                              : nullptr;
}

}  // namespace

CNodContainer::CNodContainer() = default;

CNodContainerElt* CNodContainer::FindElement(std::uint32_t key) const {
  NodPosition pos = GetHeadPosition();
  while (pos != kNoPosition) {
    // GetNext has already moved pos on, so skipping an entry that is not an element cannot stall
    // the walk.
    CNodContainerElt* element = AsElement(GetNext(pos));
    if (element && element->GetKey() == key) {
      return element;
    }
  }
  return nullptr;
}

int CNodContainer::KeysEqual(std::uint32_t a, std::uint32_t b) const { return a == b ? 1 : 0; }

int CNodContainer::AddKey(std::uint32_t key, CNodGroup* group) {
  if (FindKey(key)) {
    return framework::kOk;
  }
  CNodContainerElt* element = new (std::nothrow) CNodContainerElt(key);
  if (!element) {
    return framework::kErrNullOrNoMemory;
  }
  if (!group) {
    group = new (std::nothrow) CNodList;
    if (!group) {
      // The element is not in the list yet, so nothing else would free it.
      delete element;
      return framework::kErrNullOrNoMemory;
    }
  }
  element->SetGroup(group);
  return AddTail(element);
}

int CNodContainer::RemoveKey(std::uint32_t key) {
  CNodContainerElt* element = FindElement(key);
  if (!element) {
    return framework::kErrNotFound;
  }
  // Letting the group go first means that an element still referenced elsewhere no longer keeps it
  // alive.
  element->SetGroup(nullptr);
  return Remove(element);
}

CNodGroup* CNodContainer::FindKey(std::uint32_t key) const {
  NodPosition pos = GetHeadPosition();
  while (pos != kNoPosition) {
    CNodContainerElt* element = AsElement(GetNext(pos));
    if (element && KeysEqual(element->GetKey(), key)) {
      // Stops at the first matching key even if its element has no group, so callers see that case
      // as a missing key.
      return element->GetGroup();
    }
  }
  return nullptr;
}

int CNodContainer::AddToKey(std::uint32_t key, CNod* member, NodPosition* before) {
  CNodGroup* group = FindKey(key);
  if (!group) {
    return framework::kErrNotFound;
  }
  return before ? group->InsertBefore(member, *before) : group->AddTail(member);
}

int CNodContainer::RemoveFromKey(std::uint32_t key, CNod* member) {
  CNodGroup* group = FindKey(key);
  if (!group) {
    return framework::kErrNotFound;
  }
  return group->Remove(member);
}

CNod* CNodContainer::GetCurrent(std::uint32_t key) const {
  CNodContainerElt* element = FindElement(key);
  return element ? element->GetCurrent() : nullptr;
}

int CNodContainer::SetCurrent(std::uint32_t key, CNod* member) {
  CNodContainerElt* element = FindElement(key);
  if (!element) {
    return framework::kErrNotFound;
  }
  element->SetCurrent(member);
  return framework::kOk;
}

int CNodContainer::SetCurrentAt(std::uint32_t key, NodPosition* before) {
  CNodContainerElt* element = FindElement(key);
  if (!element) {
    return framework::kErrNotFound;
  }
  CNodGroup* group = element->GetGroup();
  // The position is turned into a member pointer now, so later insertions in the group do not
  // change which member is current.
  element->SetCurrent(before && group ? group->GetAt(*before) : nullptr);
  return framework::kOk;
}
