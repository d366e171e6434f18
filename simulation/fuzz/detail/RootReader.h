// RootReader: fuzz helper: a persistent class whose chunk read runs its object-file read instead,
// so a fuzz target reaches the root chunk through ReadChunkFrom on its own bytes.
#pragma once

#include <cstdint>

// Behaves as Base, except that the outermost ReadChunk reads the whole object file (ReadFile);
// the ReadChunk that ReadFile calls is Base's.
template <class Base>
class RootReader : public Base {
 public:
  std::uint32_t ReadChunk() override {
    if (m_inRoot) return Base::ReadChunk();
    m_inRoot = true;
    const std::uint32_t result = Base::ReadFile();
    m_inRoot = false;
    return result;
  }

 private:
  bool m_inRoot = false;
};
