// Fuzz target of the bit-packed model file reader (version 0xFF04, compressed or not).
#include "engine3d/fuzz/ModelFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzModelFile(data, size, true);
  return 0;
}
