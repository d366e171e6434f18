// CIteratorList: the cursor walks.
#include "framework/objects/CIteratorList.h"

// Walks a borrowed node group with one saved position, which sits one step beyond the member last
// returned. After First on A, B, C the position is on B, so Prev then returns B, not A.
CIteratorList::CIteratorList(CNodGroup* list) { SetList(list); }

void CIteratorList::SetList(CNodGroup* list) {
  m_list = list;
  // A position belongs to the list it came from; First, Last or SeekAfter must set a new one.
  m_position = kNoPosition;
}

CNod* CIteratorList::First() {
  if (m_list == nullptr) {
    return nullptr;
  }
  m_position = m_list->GetHeadPosition();
  return m_position == kNoPosition ? nullptr : m_list->GetNext(m_position);
}

CNod* CIteratorList::Next() {
  if (m_list == nullptr || m_position == kNoPosition) {
    return nullptr;
  }
  return m_list->GetNext(m_position);
}

CNod* CIteratorList::Prev() {
  if (m_list == nullptr || m_position == kNoPosition) {
    return nullptr;
  }
  return m_list->GetPrev(m_position);
}

CNod* CIteratorList::Last() {
  if (m_list == nullptr || m_list->GetCount() == 0) {
    return nullptr;
  }
  m_position = m_list->GetTailPosition();
  return m_list->GetPrev(m_position);
}

void CIteratorList::SeekAfter(CNod* member) {
  m_position = kNoPosition;
  if (m_list == nullptr) {
    return;
  }
  m_position = m_list->Find(member);
  if (m_position != kNoPosition) {
    // Called only for its step: seeking B in A, B, C leaves the cursor on C.
    m_list->GetNext(m_position);
  }
}

int CIteratorList::GetCount() const { return m_list == nullptr ? 0 : m_list->GetCount(); }
