// CNodStack: the slot array, push and replace, step consumption and its archive payload.
#include "framework/nod/CNodStack.h"

#include <algorithm>
#include <new>

#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/ResultCodes.h"

// Holds the path of indices that parameter reflection follows and hands it out one step at a time.
// Pushing shifts the array so the newest index sits in slot 0, while a separate level walks down
// from the outermost slot as steps are consumed. Neither Push nor SetTop resets that level, so
// Rewind has to run before a path is resolved from the root. Resizing, copying and loading fill a
// new array first and swap it in last, so a failure leaves the old path whole.
DEFINE_CLASS_RECORD(CNodStack, CNod)

namespace {

// Null covers both a refused size and exhausted memory, so callers report the two alike. The
// trailing parentheses zero the array, so slots not yet pushed read as 0.
std::unique_ptr<std::int32_t[]> AllocateSlots(std::uint32_t n) {
  if (n > CNodStack::kMaxCapacity) {
    return nullptr;
  }
  return std::unique_ptr<std::int32_t[]>(new (std::nothrow) std::int32_t[n]());
}

}  // namespace

CNodStack::CNodStack() = default;

CNodStack::CNodStack(std::uint32_t capacity) { Reserve(capacity); }

CNodStack::~CNodStack() = default;

int CNodStack::Reserve(std::uint32_t n) {
  if (n == 0) {
    m_indices.reset();
    m_capacity = 0;
    return framework::kOk;
  }
  // The raise comes before the count check: a path holding 2 indices accepts Reserve(1), because n
  // is 2 by then.
  if (n == 1) {
    n = 2;
  }
  std::unique_ptr<std::int32_t[]> slots = AllocateSlots(n);
  if (!slots) {
    return framework::kErrNullOrNoMemory;
  }
  // Without an old array there is nothing to keep, so a count left over from Reserve(0) is cleared
  // in the other branch.
  if (m_indices) {
    if (m_count > n) {
      return framework::kErrBadIndex;
    }
    std::copy_n(m_indices.get(), m_count, slots.get());
    m_level = static_cast<std::int32_t>(m_count) - 1;
  } else {
    m_count = 0;
    m_level = -1;
  }
  m_indices = std::move(slots);
  m_capacity = n;
  return framework::kOk;
}

int CNodStack::Push(std::int32_t index) {
  if (m_count >= m_capacity) {
    return framework::kErrBadIndex;
  }
  // Opens slot 0 by moving the slots up one, from the top end because the ranges overlap. The full
  // check above means the slot that drops off held no index: with capacity 3, the path 5, 2
  // becomes 7, 5, 2 after pushing 7.
  std::copy_backward(m_indices.get(), m_indices.get() + m_capacity - 1, m_indices.get() + m_capacity);
  m_indices[0] = index;
  ++m_count;
  return framework::kOk;
}

int CNodStack::SetTop(std::int32_t index) {
  if (m_count == 0) {
    return framework::kErrEmptyPathStack;
  }
  // Reserve(0) frees the slots but keeps the count.
  if (m_capacity == 0) {
    return framework::kErrBadIndex;
  }
  m_indices[0] = index;
  return framework::kOk;
}

void CNodStack::Rewind() { m_level = static_cast<std::int32_t>(m_count) - 1; }

// With slots 1, 3 and level 1, successive calls for firstOwn 0 yield 3, then 1, then kNone. On
// kBase the level stays put, so the base class can take the same index.
CNodStack::Step CNodStack::TakeStep(std::int32_t firstOwn, std::int32_t* index) {
  if (IsUsedUp()) {
    return Step::kNone;
  }
  const std::int32_t i = PeekStep();
  if (i < firstOwn) {
    return Step::kBase;
  }
  --m_level;
  *index = i;
  return Step::kOwn;
}

std::int32_t CNodStack::PeekStep() const { return IsUsedUp() ? 0 : m_indices[m_level]; }

// After Reserve(0) the count and level can still be those of the freed path; the capacity test is
// what keeps PeekStep off the missing array.
int CNodStack::IsUsedUp() const {
  // The level is kept below count by every operation; the bound check guards the slot read.
  return m_count == 0 || m_level < 0 || static_cast<std::uint32_t>(m_level) >= m_capacity ? 1 : 0;
}

std::uint32_t CNodStack::GetCount() const { return m_count; }

std::uint32_t CNodStack::GetCapacity() const { return m_capacity; }

std::int32_t CNodStack::GetLevel() const { return m_level; }

std::int32_t CNodStack::GetSlot(std::uint32_t slot) const { return slot < m_capacity ? m_indices[slot] : 0; }

void CNodStack::CopyFrom(const CNod& other) {
  if (&other == this || !other.IsKindOf(ClassRecord()->classId)) {
    return;
  }
  const auto& path = static_cast<const CNodStack&>(other);
  std::unique_ptr<std::int32_t[]> slots;
  if (path.m_capacity > 0) {
    slots = AllocateSlots(path.m_capacity);
    if (!slots) {
      return;
    }
    std::copy_n(path.m_indices.get(), path.m_capacity, slots.get());
  }
  m_indices = std::move(slots);
  m_capacity = path.m_capacity;
  m_count = path.m_count;
  m_level = path.m_level;
}

int CNodStack::Serialize(CStockTool& archive) {
  int result = SerializeVersion(archive);
  if (result == framework::kOk) {
    result = CNod::Serialize(archive);
  }
  std::uint32_t capacity = m_capacity;
  std::uint32_t count = m_count;
  // The signed level travels as a u32: -1 is stored as 0xFFFFFFFF and cast back on loading.
  std::uint32_t level = static_cast<std::uint32_t>(m_level);
  for (std::uint32_t* field : {&capacity, &count, &level}) {
    if (result == framework::kOk) {
      result = SerializeU32(archive, *field);
    }
  }
  if (result != framework::kOk) {
    return result;
  }
  if (archive.IsStoring()) {
    for (std::uint32_t slot = 0; result == framework::kOk && slot < m_capacity; ++slot) {
      std::uint32_t index = static_cast<std::uint32_t>(m_indices[slot]);
      result = SerializeU32(archive, index);
    }
    return result;
  }
  // Loading: a count or level beyond the capacity would later read outside the slots.
  const auto loadedLevel = static_cast<std::int32_t>(level);
  if (capacity > kMaxCapacity) {
    return framework::kErrNullOrNoMemory;
  }
  // A count of 3 admits levels -1 to 2. The capacity was bounded just above, so casting count to
  // signed cannot overflow.
  if (count > capacity || loadedLevel < -1 || loadedLevel >= static_cast<std::int32_t>(count)) {
    return framework::kErrBadIndex;
  }
  std::unique_ptr<std::int32_t[]> slots;
  if (capacity > 0) {
    slots = AllocateSlots(capacity);
    if (!slots) {
      return framework::kErrNullOrNoMemory;
    }
  }
  for (std::uint32_t slot = 0; result == framework::kOk && slot < capacity; ++slot) {
    std::uint32_t index = 0;
    result = SerializeU32(archive, index);
    slots[slot] = static_cast<std::int32_t>(index);
  }
  if (result != framework::kOk) {
    return result;
  }
  m_indices = std::move(slots);
  m_capacity = capacity;
  m_count = count;
  m_level = loadedLevel;
  return framework::kOk;
}
