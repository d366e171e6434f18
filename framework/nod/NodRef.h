// NodRef: the one holder of one reference on a reference-counted node (framework nodes and the
// motion library's values). A held reference lives in a NodRef; a bare pointer means borrowed.
#pragma once

#include <cassert>
#include <utility>

// Move-only. Works for any type with AddRef, Release and GetRefCount (CNod, CMNBase).
template <class T>
class NodRef {
 public:
  NodRef() = default;
  NodRef(const NodRef&) = delete;
  NodRef& operator=(const NodRef&) = delete;
  NodRef(NodRef&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
  NodRef& operator=(NodRef&& other) noexcept {
    if (this != &other) {
      Reset();
      m_node = std::exchange(other.m_node, nullptr);
    }
    return *this;
  }
  ~NodRef() { Reset(); }

  // Takes the first reference on a fresh node (count 0, just made). Null gives an empty holder.
  static NodRef Adopt(T* fresh) {
    assert(fresh == nullptr || fresh->GetRefCount() == 0);
    return NodRef(fresh);
  }
  // Adds one reference to a node others hold too. Null gives an empty holder.
  static NodRef Retain(T* shared) { return NodRef(shared); }
  // Takes over one reference the caller already holds (a factory's creation reference, a
  // reference handed over with the node): the count is left as it is. Null gives an empty holder.
  static NodRef TakeOver(T* held) {
    NodRef ref;
    ref.m_node = held;
    return ref;
  }

  // Hands the held reference over to the caller without dropping it, and holds nothing; null
  // when empty. The caller now owns that reference.
  [[nodiscard]] T* GiveUp() { return std::exchange(m_node, nullptr); }

  // Drops the held reference (the node goes when it was the last) and holds nothing.
  void Reset() {
    if (T* node = std::exchange(m_node, nullptr)) node->Release();
  }

  T* Get() const { return m_node; }
  T* operator->() const { return m_node; }
  T& operator*() const { return *m_node; }
  explicit operator bool() const { return m_node != nullptr; }

 private:
  explicit NodRef(T* node) : m_node(node) {
    if (m_node != nullptr) m_node->AddRef();
  }

  T* m_node = nullptr;
};
