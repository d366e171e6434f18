// Fuzz target of the object archive reader: any bytes read as one object reference must give a
// result code, never a crash, an overrun or a leak.
#include <cstddef>
#include <cstdint>

#include "framework/CStockTool.h"
#include "framework/MemoryArchiveStream.h"
#include "framework/tests/ArchiveTestFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  framework::MemoryArchiveStream stream(data, size);
  ArchiveTestFactory factory;
  {
    CStockTool archive(&stream, 0, &factory);
    CNod* root = nullptr;
    archive.ReadObject(&root);
    // The archive holds every node it made until it goes; emptying them first lets it free the
    // whole graph, cycles included.
    factory.BreakCycles();
  }
  return 0;
}
