// CCorvaneList: linking and unlinking of intrusive list elements.
#include "engine3d/corvane/CCorvaneList.h"

// Keeps the head, tail, count and each element's m_owner in step; m_owner is the sole membership
// test, so destruction must unlink everything, or elements would keep pointing to a dead list.
CCorvaneList::~CCorvaneList() { RemoveAll(); }

bool CCorvaneList::AddTail(CCorvaneNode* element) {
  if (!element || element->m_owner) return false;
  element->next = nullptr;
  element->previous = tail;
  if (tail) {
    tail->next = element;
  } else {
    head = element;
  }
  tail = element;
  element->m_owner = this;
  ++count;
  return true;
}

CCorvaneNode* CCorvaneList::RemoveHead() {
  CCorvaneNode* element = head;
  // On an empty list the head is null, which Remove refuses, so null is returned.
  Remove(element);
  return element;
}

bool CCorvaneList::Remove(CCorvaneNode* element) {
  if (!Contains(element)) return false;
  if (element->previous) {
    element->previous->next = element->next;
  } else {
    head = element->next;
  }
  if (element->next) {
    element->next->previous = element->previous;
  } else {
    tail = element->previous;
  }
  element->next = nullptr;
  element->previous = nullptr;
  // Clearing the owner lets AddTail accept the element again.
  element->m_owner = nullptr;
  --count;
  return true;
}

void CCorvaneList::RemoveAll() {
  while (head) RemoveHead();
}
