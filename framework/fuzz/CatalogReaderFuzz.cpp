// Fuzz target of the catalogue reader: arbitrary bytes read as each catalogue kind; whatever was
// read must write out and read back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/io/CMainCatalog.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/CPakCatalog.h"
#include "framework/io/CRuntimeCatalog.h"

namespace {

template <typename Catalog>
void ReadWriteRead(const std::vector<uint8_t>& bytes) {
  framework::CMemChunkStream in;
  in.OpenRead(bytes);
  Catalog first;
  first.ReadCatalog(in);

  framework::CMemChunkStream out;
  out.OpenWrite();
  if (first.WriteCatalog(out) != 0) {
    std::abort();
  }
  framework::CMemChunkStream again;
  again.OpenRead(out.GetData());
  Catalog second;
  if (second.ReadCatalog(again) != 0 || second.GetEntries() != first.GetEntries()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  ReadWriteRead<framework::CMainCatalog>(bytes);
  ReadWriteRead<framework::CRuntimeCatalog>(bytes);
  ReadWriteRead<framework::CPakCatalog>(bytes);
  return 0;
}
