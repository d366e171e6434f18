// CNodGroup: the collection interface of the node framework: positions, insertion, removal, the ForEach
// walk and Find, with empty defaults that CNodList and CNodArray implement.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/nod/CNod.h"

// An opaque position in a group: a list node of CNodList, an index of CNodArray. Pointer-sized,
// so a list node never has to fit a 32-bit word. kNoPosition is before the first or after the
// last member.
using NodPosition = std::intptr_t;
inline constexpr NodPosition kNoPosition = -1;

// An ordered collection of node pointers. While reference counting is on (the default) every
// insertion AddRefs the member and every removal Releases it, so removal may delete a member;
// while it is off the group holds plain pointers (child lists, message groups). Out-of-range
// positions and indices give null members and kNoPosition; insertion and removal return 0, but
// for an array's insertion at a negative index, which is refused (kErrBadIndex, 4096) rather than lost.
// Every `out` position pointer may be null. Serialize lives in CNodGroup_archive.cpp; the
// parameters "Count" and "Group" in CNodGroup_params.cpp, with parameter reflection.
class CNodGroup : public CNod {
 public:
  // Called once per member by ForEach; a non-zero result stops a walk that has an error slot.
  using Visitor = std::function<int(CNod* member)>;

  CNodGroup();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  virtual int GetCount() const;
  virtual NodPosition GetHeadPosition() const;
  virtual NodPosition GetTailPosition() const;
  virtual CNod* GetHead() const;
  virtual CNod* GetTail() const;
  // The member at pos, moving pos to the next (previous) member or kNoPosition past the end.
  virtual CNod* GetNext(NodPosition& pos) const;
  virtual CNod* GetPrev(NodPosition& pos) const;
  virtual CNod* GetAt(NodPosition pos) const;
  virtual CNod* GetAtIndex(int index) const;
  virtual int AddHead(CNod* member, NodPosition* out = nullptr);
  virtual int AddTail(CNod* member, NodPosition* out = nullptr);
  virtual int Add(CNod* member, NodPosition* out = nullptr);
  virtual int InsertBefore(CNod* member, NodPosition pos, NodPosition* out = nullptr);
  virtual int InsertAfter(CNod* member, NodPosition pos, NodPosition* out = nullptr);
  virtual int SetAt(CNod* member, NodPosition pos);
  virtual int RemoveHead();
  virtual int RemoveTail();
  virtual int RemoveAt(NodPosition pos);
  virtual int Remove(CNod* member);
  virtual int RemoveAll();
  // Releases every member when the group holds references, leaving them listed: only RemoveAll
  // and destructors use it.
  virtual int ReleaseAll();

  // Calls visit on every member from the head. The walk has moved past a member before visit
  // sees it, so visit may remove that member (and only that one) from the group. Without an
  // error slot every member is visited and 0 returned; with one, each result is stored there
  // and the first non-zero result ends the walk and is returned. An empty group stores 0.
  // Extra arguments are bound into the visitor, so they keep their full width.
  virtual int ForEach(const Visitor& visit, int* error = nullptr);

  // The position of the first member equal to the pointer, or kNoPosition (always for null).
  virtual NodPosition Find(const CNod* member) const;

  // Switches reference counting (non-zero = on); returns the previous value. Members already
  // listed keep whatever references they were given.
  short SetRefCounted(short on);
  short IsRefCounted() const;

  // Copies the flags of another group and Adds its members in order (existing members stay).
  // A node that is not a group, or the group itself, copies nothing.
  void CopyFrom(const CNod& other) override;
  // Version byte, CNod's payload, flags word and reference-counting flag (u16 each), u32 member
  // count, one object reference per member. Null members are not stored (the count matches).
  // A group read with members holds references on them whatever flag was stored.
  int Serialize(CStockTool& archive) override;

  int GetParam(CNodStack* path, ParamValueRef* out) override;
  int SetParam(CNodStack* path, void* value) override;
  int AddParamElement(CNodStack* path, void* value) override;
  int RemoveParamElement(CNodStack* path, void* value) override;
  int ParamOpA(CNodStack* path, void* value) override;
  int ParamOpB(CNodStack* path, void* value) override;
  int DeleteParamElement(CNodStack* path) override;
  int GetParamCount() override;
  CNodParam* GetParamDesc(CNodStack* path) override;
  int ParamOpC(CNodStack* path) override;

 protected:
  // AddRef / Release a non-null member when the group holds references.
  void Retain(CNod* member) const;
  void Drop(CNod* member) const;

  // The cached member count that GetCount returns, kept by CNodList on every change (CNodArray
  // counts its slots instead).
  int m_count = 0;

 private:
  int StoreMembers(CStockTool& archive);
  // Appends every non-null member read, retained (counting is switched on when there are any).
  int LoadMembers(CStockTool& archive);

  std::uint16_t m_flags = 1;
  short m_refCounted = 1;
};
