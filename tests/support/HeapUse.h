// HeapUse: test helper: the bytes the program's heap holds now, to measure what a step allocates and
// keeps (through the address sanitizer's allocator when it runs, else through the C library's).
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QUARNEL_HEAP_USE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARNEL_HEAP_USE_ASAN 1
#endif
#endif

#ifdef QUARNEL_HEAP_USE_ASAN
// The sanitizer's runtime provides it (not every compiler ships its header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace test_support {

inline std::size_t HeapBytesInUse() {
#ifdef QUARNEL_HEAP_USE_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace test_support
