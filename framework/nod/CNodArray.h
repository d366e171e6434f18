// CNodArray: the node group over a growable pointer array: positions are 0-based indices.
#pragma once

#include <vector>

#include "framework/nod/CNodGroup.h"

// A CNodGroup over a pointer array. Positions are indices, so they shift when members before
// them are inserted or removed. SetAtIndex past the end grows the array with null slots; the
// count is always the number of slots, null ones included.
class CNodArray : public CNodGroup {
 public:
  CNodArray();
  ~CNodArray() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  int GetCount() const override;
  NodPosition GetHeadPosition() const override;
  NodPosition GetTailPosition() const override;
  CNod* GetHead() const override;
  CNod* GetTail() const override;
  CNod* GetNext(NodPosition& pos) const override;
  CNod* GetPrev(NodPosition& pos) const override;
  CNod* GetAt(NodPosition pos) const override;
  CNod* GetAtIndex(int index) const override;
  int AddHead(CNod* member, NodPosition* out = nullptr) override;
  int AddTail(CNod* member, NodPosition* out = nullptr) override;
  int Add(CNod* member, NodPosition* out = nullptr) override;
  // Inserts at index pos; an index past the end first grows the array with null slots up to it.
  // A negative index (or one beyond int) inserts nothing: kErrBadIndex (4096), out kNoPosition,
  // and the member is not retained, so the caller still holds it.
  int InsertBefore(CNod* member, NodPosition pos, NodPosition* out = nullptr) override;
  // Inserts at pos + 1: after kNoPosition is the head, after the last slot or beyond appends (out
  // is the member's real index). Below kNoPosition: kErrBadIndex (4096), as InsertBefore.
  int InsertAfter(CNod* member, NodPosition pos, NodPosition* out = nullptr) override;
  int SetAt(CNod* member, NodPosition pos) override;
  // Removing from an empty array, or at an index outside it, does nothing.
  int RemoveHead() override;
  int RemoveTail() override;
  int RemoveAt(NodPosition pos) override;
  int Remove(CNod* member) override;
  int RemoveAll() override;
  int ReleaseAll() override;
  // Indices shift when the visitor removes its member, so the walk stays on the index the next
  // member moved into; members the visitor inserts before its own are not visited.
  int ForEach(const Visitor& visit, int* error = nullptr) override;

  // Number of array slots (null slots included).
  virtual int GetSize() const;
  // The body of GetNext.
  virtual CNod* GetNextIndex(NodPosition& pos) const;
  // Stores member at index (retaining it and releasing the old one when the group holds
  // references), growing the array with null slots when index is at or past its end.
  // A negative index does nothing. 0.
  virtual int SetAtIndex(CNod* member, int index);
  // SetAtIndex(member, count).
  virtual int Append(CNod* member);

 private:
  bool IsIndex(NodPosition pos) const;
  // Removes slot index, releasing its member when the group holds references.
  void EraseSlot(std::size_t index);
  // Where a walk goes on after visiting `member` at `index`, the array having had `sizeBefore`
  // slots before the visit.
  std::size_t IndexAfterVisit(std::size_t index, const CNod* member, std::size_t sizeBefore) const;

  std::vector<CNod*> m_slots;
};
