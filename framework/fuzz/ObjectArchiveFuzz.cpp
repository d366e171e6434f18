// Fuzz target of the object archive reader: any bytes read as one object reference, whose nodes
// may be plain nodes, lists, arrays, containers, container elements, paths and commands, must give
// a result code, never a crash, an overrun or a leak.
#include <cstddef>
#include <cstdint>

#include "framework/tests/ArchiveTestFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadArchiveForFuzzing(data, size);
  return 0;
}
