// CLinkList: ordered list of item pointers numbered from 1, for ports, nodes and value-source targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// CLinkList keeps items in append order and never owns them: the owners take and drop their
// own references. Numbers are 1-based; 0 and numbers above the count give null.
template <class T>
class CLinkList {
 public:
  void Append(T* item) { m_items.push_back(item); }
  uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
  T* Get(uint32_t number) const { return (number == 0 || number > m_items.size()) ? nullptr : m_items[number - 1]; }
  // Removes the first entry holding `item`; false when absent.
  bool Remove(T* item) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
      if (*it == item) {
        m_items.erase(it);
        return true;
      }
    }
    return false;
  }
  // Removes the last entry holding `item`; false when absent.
  bool RemoveLast(T* item) {
    for (auto i = m_items.size(); i > 0; --i) {
      if (m_items[i - 1] == item) {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i - 1));
        return true;
      }
    }
    return false;
  }
  // Removes and returns the last item, null when empty.
  T* PopBack() {
    if (m_items.empty()) return nullptr;
    T* item = m_items.back();
    m_items.pop_back();
    return item;
  }

 private:
  std::vector<T*> m_items;
};
