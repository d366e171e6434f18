// CPtDynTabStd: growable table of pointers with a fixed growth step, used for keys, callbacks and CInter links.
#pragma once

#include <cstdint>
#include <new>

// CPtDynTabStd keeps its capacity at the smallest multiple of the step that holds the count
// (0 when empty): it grows when the count passes a multiple of the step and shrinks on removal.
// It never owns the items; destroying it frees the array only.
template <class T>
class CPtDynTabStd {
 public:
  CPtDynTabStd() = default;
  CPtDynTabStd(const CPtDynTabStd&) = delete;
  CPtDynTabStd& operator=(const CPtDynTabStd&) = delete;
  ~CPtDynTabStd() { delete[] m_items; }

  uint32_t GetCount() const { return m_count; }
  int32_t GetCapacity() const { return m_capacity; }
  uint16_t GetStep() const { return m_step; }

  // Null for an index not below the count.
  T* Get(uint32_t index) const { return index < m_count ? m_items[index] : nullptr; }

  // Inserts before `index` (== count appends). False, and nothing changed, when the index is
  // above the count or the array cannot be allocated.
  bool InsertAt(uint32_t index, T* item) {
    if (index > m_count) return false;
    if (!Resize(m_count + 1)) return false;
    for (uint32_t i = m_count; i > index; --i) m_items[i] = m_items[i - 1];
    m_items[index] = item;
    ++m_count;
    return true;
  }

  bool Append(T* item) { return InsertAt(m_count, item); }

  // Removes and returns the item at `index`; null when the index is not below the count.
  T* RemoveAt(uint32_t index) {
    if (index >= m_count) return nullptr;
    T* item = m_items[index];
    for (uint32_t i = index; i + 1 < m_count; ++i) m_items[i] = m_items[i + 1];
    --m_count;
    m_items[m_count] = nullptr;
    Resize(m_count);
    return item;
  }

 protected:
  // Forgets every item and frees the array.
  void Reset() {
    delete[] m_items;
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
  }

 private:
  // Brings the capacity to the step multiple that holds n items. On a failed allocation the
  // old array stays: growth then fails, a shrink simply keeps the larger array.
  bool Resize(uint32_t n) {
    const int32_t wanted = static_cast<int32_t>(m_step * ((n + m_step - 1) / m_step));
    if (wanted == m_capacity) return true;
    if (wanted == 0) {
      delete[] m_items;
      m_items = nullptr;
      m_capacity = 0;
      return true;
    }
    T** fresh = new (std::nothrow) T*[static_cast<uint32_t>(wanted)]();
    if (fresh == nullptr) return static_cast<uint32_t>(m_capacity) >= n;
    for (uint32_t i = 0; i < m_count && i < static_cast<uint32_t>(wanted); ++i) {
      fresh[i] = m_items[i];
    }
    delete[] m_items;
    m_items = fresh;
    m_capacity = wanted;
    return true;
  }

  T** m_items = nullptr;
  uint32_t m_count = 0;
  int32_t m_capacity = 0;
  uint16_t m_step = 6;
};
