// CCorvaneNode: the element base of Corvane's intrusive lists (models, objects, rows, deformers).
#pragma once

class CCorvaneList;

// An element carries its own links, so a list never allocates. An element is in at most one list at
// a time; it remembers that list so membership checks are exact and cheap, and it leaves the list
// by itself when it is destroyed while still linked. Elements are deleted through this base.
class CCorvaneNode {
 public:
  CCorvaneNode() = default;
  CCorvaneNode(const CCorvaneNode&) = delete;
  CCorvaneNode& operator=(const CCorvaneNode&) = delete;
  virtual ~CCorvaneNode();

  CCorvaneNode* Next() const { return next; }
  CCorvaneNode* Previous() const { return previous; }
  // The list this element is linked in, or null.
  const CCorvaneList* Owner() const { return m_owner; }

 private:
  friend class CCorvaneList;
  CCorvaneNode* next = nullptr;
  CCorvaneNode* previous = nullptr;
  CCorvaneList* m_owner = nullptr;
};
