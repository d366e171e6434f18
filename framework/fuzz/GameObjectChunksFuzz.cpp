// Fuzz target of the class-level chunks of behaviour owners, behaviours, game objects, message
// senders and collections: the first byte picks the class, the rest is read as its embedded
// chunks. Every input must give 0 or a read error, never a crash, an overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CBhvSenderMsg.h"
#include "framework/objects/CCollection.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"

namespace {

// Makes the framework's own classes by id, as the game's factory would.
class RecordFactory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t classId, CNod** out) override {
    const CNodClassRecord* record = FindClassRecord(classId);
    if (record == nullptr || record->create == nullptr) {
      return -1;
    }
    *out = record->create();
    if (*out != nullptr) {
      (*out)->AddRef();
    }
    return 0;
  }
};

std::unique_ptr<CObjGDB> MakeReader(std::uint8_t kind) {
  switch (kind % 5) {
    case 0: return std::make_unique<CObjBhv>();
    case 1: return std::make_unique<CBhv>();
    case 2: return std::make_unique<CObjQRN>();
    case 3: return std::make_unique<CBhvSenderMsg>();
    default: return std::make_unique<CCollection>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordFactory factory;
  if (size == 0) {
    return 0;
  }
  framework::InstallObjectFactory(&factory);
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<uint8_t>(data + 1, data + size)) != 0) {
    return 0;
  }
  std::unique_ptr<CObjGDB> reader = MakeReader(data[0]);
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  framework::InstallObjectFactory(nullptr);
  return 0;
}
