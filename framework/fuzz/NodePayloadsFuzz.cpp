// Fuzz target of the node payloads in the object archive: arbitrary bytes read as one object
// reference whose nodes may be plain nodes, lists, arrays, containers and container elements.
// Reading must give a code, never a crash, an overrun or a leak.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/CNodArray.h"
#include "framework/CNodClassRecord.h"
#include "framework/CNodContainer.h"
#include "framework/CNodContainerElt.h"
#include "framework/CNodContainerEngine.h"
#include "framework/CNodList.h"
#include "framework/CStockTool.h"
#include "framework/MemoryArchiveStream.h"

namespace {

// Makes the node classes whose payloads are exercised here, and remembers them so the reference
// cycles a hostile archive can build (a group holding itself) are broken before they would leak.
class NodeFactory : public CNodContainerEngine {
 public:
  int CreateObject(std::uint32_t classId, CNod** out, int retain) override {
    // Named here rather than looked up on the class list: a static library links a class's
    // record only when something refers to the class.
    struct Maker {
      std::uint32_t classId;
      CNod* (*create)();
    };
    static constexpr Maker kMakers[] = {
        {framework::ClassIdOf("CNod"), &CreateClassInstance<CNod>},
        {framework::ClassIdOf("CNodGroup"), &CreateClassInstance<CNodGroup>},
        {framework::ClassIdOf("CNodList"), &CreateClassInstance<CNodList>},
        {framework::ClassIdOf("CNodArray"), &CreateClassInstance<CNodArray>},
        {framework::ClassIdOf("CNodContainer"), &CreateClassInstance<CNodContainer>},
        {framework::ClassIdOf("CNodContainerElt"), &CreateClassInstance<CNodContainerElt>},
    };
    *out = nullptr;
    for (const Maker& maker : kMakers) {
      if (maker.classId == classId) {
        *out = maker.create();
        if (*out) {
          made.push_back(*out);
        }
      }
    }
    return 0;
  }

  // While the archive still holds its reference on every node it made.
  void BreakCycles() {
    for (CNod* node : made) {
      if (node->IsKindOf(framework::ClassIdOf("CNodGroup"))) {
        static_cast<CNodGroup*>(node)->RemoveAll();
      } else if (node->IsKindOf(framework::ClassIdOf("CNodContainerElt"))) {
        static_cast<CNodContainerElt*>(node)->SetGroup(nullptr);
      }
    }
  }

  std::vector<CNod*> made;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  framework::MemoryArchiveStream stream(data, size);
  NodeFactory factory;
  {
    CStockTool archive(&stream, 0, &factory);
    CNod* root = nullptr;
    archive.ReadObject(&root);
    if (root && root->GetRefCount() < 1) {
      std::abort();
    }
    factory.BreakCycles();
  }
  return 0;
}
