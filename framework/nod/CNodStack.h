// CNodStack: the index path of parameter reflection: a stack of parameter indices, one per nesting level.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/nod/CNod.h"

// An index path resolved from a root node. Slot 0 holds the innermost step (the last pushed),
// slot count - 1 the outermost. Rewind sets the level to the outermost step; each node that
// consumes a step reads the slot at the level and lowers it, so level -1 means used up.
// Capacity is bounded by kMaxCapacity: deeper paths are refused rather than allocated, which keeps
// resolution (one nested call per step) within the stack.
class CNodStack : public CNod {
 public:
  static constexpr std::uint32_t kMaxCapacity = 1024;

  // How a class treats the next step of a path against its own parameter numbers.
  enum class Step { kNone, kBase, kOwn };

  CNodStack();
  // Reserves capacity slots (a failed reservation leaves capacity 0).
  explicit CNodStack(std::uint32_t capacity);
  ~CNodStack() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // Resizes the slot array to n (1 becomes 2, 0 frees it). 0; kErrNullOrNoMemory (256) when n exceeds kMaxCapacity or
  // memory runs out; kErrBadIndex (4096) when more indices are held than n slots. Kept indices are rewound.
  int Reserve(std::uint32_t n);
  // Pushes an index as the new innermost step (the level does not move). 0, or kErrBadIndex (4096) when full.
  int Push(std::int32_t index);
  // Replaces the innermost step. 0; kErrEmptyPathStack (4097) when the path is empty; kErrBadIndex (4096) when it has
  // no slots.
  int SetTop(std::int32_t index);
  // Level := count - 1, ready for resolution from the root.
  void Rewind();

  // For a class whose own parameters start at firstOwn: kNone when the path is empty or used up;
  // kBase when the next index belongs to a base class (not consumed); kOwn with *index set when
  // it is the class's own, consuming the step.
  Step TakeStep(std::int32_t firstOwn, std::int32_t* index);
  // The next index to consume, without consuming it; 0 when the path is used up.
  std::int32_t PeekStep() const;
  // 1 when no step is left to consume.
  int IsUsedUp() const;

  std::uint32_t GetCount() const;
  std::uint32_t GetCapacity() const;
  std::int32_t GetLevel() const;
  // The index in slot (0 = innermost); 0 for a slot beyond the capacity.
  std::int32_t GetSlot(std::uint32_t slot) const;

  // Copies count, capacity, level and every slot of another CNodStack.
  void CopyFrom(const CNod& other) override;
  // Version byte, CNod's payload, u32 capacity, u32 count, i32 level, capacity x i32 slots.
  // Loading refuses a capacity over kMaxCapacity (256) and a count or level that does not fit
  // the capacity (4096), leaving the path unchanged.
  int Serialize(CStockTool& archive) override;

 private:
  std::uint32_t m_count = 0;
  std::uint32_t m_capacity = 0;
  std::unique_ptr<std::int32_t[]> m_indices;
  std::int32_t m_level = -1;
};
