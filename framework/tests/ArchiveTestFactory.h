// ArchiveTestFactory: test support for the object archive: a factory engine that makes the
// framework's node classes by class id, and the read the archive fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/nod/CEngineMain.h"
#include "framework/nod/CNodArray.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodCmdCallEngineRun.h"
#include "framework/nod/CNodContainerElt.h"
#include "framework/nod/CNodContainerEngine.h"
#include "framework/nod/CNodGroup.h"
#include "framework/nod/CNodMetaParam.h"
#include "framework/nod/CNodParamBOOL.h"
#include "framework/nod/CNodParamDWORD.h"
#include "framework/nod/CNodParamGroup.h"
#include "framework/nod/CNodParamString.h"
#include "framework/nod/CNodParamclass.h"
#include "framework/nod/CNodStack.h"
#include "framework/nod/CStockTool.h"
#include "framework/nod/MemoryArchiveStream.h"
#include "framework/nod/ResultCodes.h"

// Makes every node class of the framework by class id; other ids give 8192, as a game factory
// reports an unknown class.
class ArchiveTestFactory : public CNodContainerEngine {
 public:
  int CreateObject(std::uint32_t classId, CNod** out, int retain) override {
    // Named rather than looked up on the class list: a static library links a class (and so
    // registers its record) only when something refers to it.
    static const CNodClassRecord* const kRecords[] = {
        CNod::ClassRecord(),
        CNodStack::ClassRecord(),
        CNodMFCmd::ClassRecord(),
        CNodCmd::ClassRecord(),
        CNodParam::ClassRecord(),
        CNodGroup::ClassRecord(),
        CNodArray::ClassRecord(),
        CNodList::ClassRecord(),
        CNodContainer::ClassRecord(),
        CNodContainerEngine::ClassRecord(),
        CEngineMain::ClassRecord(),
        CNodCmdCallEngineRun::ClassRecord(),
        CNodParamBOOL::ClassRecord(),
        CNodParamclass::ClassRecord(),
        CNodParamDWORD::ClassRecord(),
        CNodParamGroup::ClassRecord(),
        CNodParamstruct::ClassRecord(),
        CNodParamString::ClassRecord(),
        CNodContainerElt::ClassRecord(),
        CStockTool::ClassRecord(),
        CNodMetaParam::ClassRecord(),
    };
    *out = nullptr;
    const CNodClassRecord* record = nullptr;
    for (const CNodClassRecord* candidate : kRecords) {
      record = candidate->classId == classId ? candidate : record;
    }
    if (!record) {
      return framework::kErrNotFound;
    }
    CNod* node = record->create();
    if (!node) {
      return framework::kErrNullOrNoMemory;
    }
    if (retain) {
      node->AddRef();
    }
    *out = node;
    return framework::kOk;
  }
};

// Reads arbitrary bytes as one object reference; whatever the result, nothing may crash, overrun
// or leak. A root handed back without the archive's reference aborts. The archive holds every
// node it made until it goes, and a load never leaves nodes keeping each other alive, so the
// archive's end frees the whole graph.
inline void ReadArchiveForFuzzing(const std::uint8_t* data, std::size_t size) {
  framework::MemoryArchiveStream stream(data, size);
  ArchiveTestFactory factory;
  CStockTool archive(&stream, 0, &factory);
  CNod* root = nullptr;
  archive.ReadObject(&root);
  if (root && root->GetRefCount() < 1) {
    std::abort();
  }
}
