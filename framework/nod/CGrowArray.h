// CGrowArray: the small growable array of values (pointers, integers or bytes) that the racing
// rules keep their boat sets in and the collision manager its contacts and records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

// A plain value array with an owned buffer: capacity in elements, count in use, insertion order
// kept. It starts with room for 16 elements and grows to multiples of 8 (16, 24, 32 ...); it
// never shrinks until Free or destruction. Searches run from the last element to the first.
// Elements are whole values of T (pointers stay pointer-wide). Not copyable: CopyFrom and
// AppendAll copy contents.
template <class T>
class CGrowArray {
 public:
  static constexpr int kInitialCapacity = 16;
  static constexpr int kGrowStep = 8;

  CGrowArray() : m_data(new (std::nothrow) T[kInitialCapacity]) { m_capacity = m_data ? kInitialCapacity : 0; }
  CGrowArray(const CGrowArray&) = delete;
  CGrowArray& operator=(const CGrowArray&) = delete;

  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  bool IsEmpty() const { return m_count == 0; }
  // The element at index (0 <= index < GetCount()).
  T& operator[](int index) { return m_data[index]; }
  const T& operator[](int index) const { return m_data[index]; }
  const T* begin() const { return m_data.get(); }
  const T* end() const { return m_data.get() + m_count; }

  // Room for n more elements: when they do not fit, the capacity becomes (capacity + n + 7)
  // rounded down to a multiple of 8. The address of the first free element; null when the
  // allocation fails (the array is then unchanged). The count is unchanged.
  T* Reserve(int n) {
    if (m_count + n > m_capacity) {
      const int capacity = (m_capacity + n + kGrowStep - 1) / kGrowStep * kGrowStep;
      std::unique_ptr<T[]> grown(new (std::nothrow) T[capacity]);
      if (!grown) return nullptr;
      std::copy(m_data.get(), m_data.get() + m_count, grown.get());
      m_data = std::move(grown);
      m_capacity = capacity;
    }
    return m_data.get() + m_count;
  }
  // Appends value, duplicates included; false when the buffer cannot grow.
  bool Add(const T& value) {
    T* slot = Reserve(1);
    if (slot == nullptr) return false;
    *slot = value;
    ++m_count;
    return true;
  }
  // Appends value unless it is present already; false only when the buffer cannot grow.
  bool AddUnique(const T& value) { return Contains(value) || Add(value); }
  // Index of the last occurrence of value; -1 when absent.
  int IndexOf(const T& value) const {
    for (int i = m_count - 1; i >= 0; --i) {
      if (m_data[i] == value) return i;
    }
    return -1;
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }
  // Removes the last occurrence of value, later elements moving down; its index, or -1.
  int Remove(const T& value) {
    const int index = IndexOf(value);
    if (index >= 0) RemoveAt(index);
    return index;
  }
  // Removes the element at index (0 <= index < GetCount()), later elements moving down.
  void RemoveAt(int index) {
    std::copy(m_data.get() + index + 1, m_data.get() + m_count, m_data.get() + index);
    --m_count;
  }
  // Count 0; the buffer is kept.
  void RemoveAll() { m_count = 0; }
  // Empties this array, then adds each element of other in order once (AddUnique).
  void CopyFrom(const CGrowArray& other) {
    RemoveAll();
    for (const T& value : other) AddUnique(value);
  }
  // Appends every element of other in order, duplicates included (parallel arrays stay parallel).
  bool AppendAll(const CGrowArray& other) {
    T* slot = Reserve(other.m_count);
    if (slot == nullptr) return false;
    std::copy(other.begin(), other.end(), slot);
    m_count += other.m_count;
    return true;
  }
  // Frees the buffer: capacity and count 0, no buffer (the next Add allocates again).
  void Free() {
    m_data.reset();
    m_capacity = 0;
    m_count = 0;
  }

 private:
  std::unique_ptr<T[]> m_data;
  int m_capacity = 0;
  int m_count = 0;
};
