// Fuzz target of the BMP image reader.
#include "engine3d/fuzz/ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzImageReader(data, size, &CTexRAM::ReadBmpData);
  return 0;
}
