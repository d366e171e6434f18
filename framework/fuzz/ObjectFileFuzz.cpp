// Fuzz target of the persistent object file: arbitrary bytes read as a "GDBM" root and the
// "OBGD" chunk of a CObjGDB, which must give a code and a bounded name, never a crash.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/CObjGDB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data, data + size)) != 0) {
    return 0;
  }
  // The root chunk's header and version, as CObjGDB::ReadFile reads them.
  framework::ChunkHeader root;
  stream.ReadChunkHeader(&root);
  stream.ReadVersion(&root);
  CObjGDB object;
  const std::uint32_t result = object.ReadChunkFrom(&stream);
  if (result == 0 && object.GetName().size() > framework::kMaxTextLength) {
    std::abort();
  }
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  return 0;
}
