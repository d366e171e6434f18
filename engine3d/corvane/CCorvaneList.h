// CCorvaneList: Corvane's intrusive doubly linked list of CCorvaneNode elements.
#pragma once

#include <cstdint>

#include "engine3d/corvane/CCorvaneNode.h"

// Holds models in the engine, objects and rows in a model, deformers in an object. The list does
// not own its elements: clearing or destroying it unlinks them and deletes nothing. Every
// operation refuses an element that is not where the caller says it is (null, already in a list,
// or in another list) instead of corrupting the links.
class CCorvaneList {
 public:
  CCorvaneList() = default;
  CCorvaneList(const CCorvaneList&) = delete;
  CCorvaneList& operator=(const CCorvaneList&) = delete;
  virtual ~CCorvaneList();

  uint32_t Count() const { return count; }
  CCorvaneNode* Head() const { return head; }
  CCorvaneNode* Tail() const { return tail; }
  bool Contains(const CCorvaneNode* element) const { return element && element->m_owner == this; }

  // Links the element after the tail. False (nothing changed) for null or an element already in a
  // list.
  bool AddTail(CCorvaneNode* element);
  // Unlinks and returns the head; null when the list is empty.
  CCorvaneNode* RemoveHead();
  // Unlinks the element and clears its links. False (nothing changed) for null or an element that
  // is not in this list.
  bool Remove(CCorvaneNode* element);
  // Unlinks every element from the head on; the elements are not deleted.
  void RemoveAll();

  // The first element from the head for which pred(element) is true, or null.
  template <class Predicate>
  CCorvaneNode* FindIf(Predicate&& pred) const {
    for (CCorvaneNode* n = head; n; n = n->next) {
      if (pred(n)) return n;
    }
    return nullptr;
  }

 private:
  uint32_t count = 0;
  CCorvaneNode* head = nullptr;
  CCorvaneNode* tail = nullptr;
};
