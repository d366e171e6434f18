// Fuzz target of the plain model file reader (versions 0xFF02 and 0xFF03, chosen by bit 0 of the
// version field).
#include "engine3d/fuzz/ModelFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzModelFile(data, size, false);
  return 0;
}
