// Fuzz target of the TGA image reader.
#include "engine3d/fuzz/ImageReaderFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzImageReader(data, size, &CTexRAM::ReadTgaData);
  return 0;
}
