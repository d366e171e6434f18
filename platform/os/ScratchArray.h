// ScratchArray: a fixed number of plain elements left as malloc gives them, for work memory whose
// every element is written before it is read. Nothing is zeroed or copied, so the pages of a large
// array that are never used are never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <type_traits>

namespace platform {

template <class T>
class ScratchArray {
 public:
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "only plain elements live in memory nothing built");

  ScratchArray() = default;
  explicit ScratchArray(std::size_t count) { Reallocate(count); }
  ~ScratchArray() { std::free(m_elements); }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  // The elements go and `count` unwritten ones take their place; std::bad_alloc when memory runs
  // out (the array is then empty).
  void Reallocate(std::size_t count) {
    Release();
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    m_elements = static_cast<T*>(std::malloc(count * sizeof(T)));
    if (m_elements == nullptr) throw std::bad_alloc();
    m_count = count;
  }
  void Release() {
    std::free(m_elements);
    m_elements = nullptr;
    m_count = 0;
  }

  std::size_t size() const { return m_count; }
  T* data() { return m_elements; }
  const T* data() const { return m_elements; }
  T& operator[](std::size_t i) { return m_elements[i]; }
  const T& operator[](std::size_t i) const { return m_elements[i]; }
  operator std::span<const T>() const { return {m_elements, m_count}; }

 private:
  T* m_elements = nullptr;
  std::size_t m_count = 0;
};

}  // namespace platform
