// Test support for the object archive: a factory engine that makes the framework's node classes
// by class id, and the teardown that breaks reference cycles a loaded graph may hold.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/CNodClassRecord.h"
#include "framework/CNodContainerElt.h"
#include "framework/CNodContainerEngine.h"
#include "framework/CNodGroup.h"
#include "framework/ResultCodes.h"

// Makes any registered framework node class (ids below 0x100); other ids give 8192, as a game
// factory reports an unknown class. Remembers (without retaining) every node it made.
class ArchiveTestFactory : public CNodContainerEngine {
 public:
  int CreateObject(std::uint32_t classId, CNod** out, int retain) override {
    *out = nullptr;
    const CNodClassRecord* record = classId < 0x100 ? FindClassRecord(classId) : nullptr;
    if (!record || !record->create) {
      return framework::kErrNotFound;
    }
    CNod* node = record->create();
    if (!node) {
      return framework::kErrNullOrNoMemory;
    }
    if (retain) {
      node->AddRef();
    }
    made.push_back(node);
    *out = node;
    return framework::kOk;
  }

  // Empties every group and element made, so no node keeps another alive. Call while the nodes
  // still live (the archive that loaded them still holds them).
  void BreakCycles() const {
    for (CNod* node : made) {
      if (node->IsKindOf(CNodGroup::ClassRecord()->classId)) {
        static_cast<CNodGroup*>(node)->RemoveAll();
      } else if (node->IsKindOf(CNodContainerElt::ClassRecord()->classId)) {
        auto* element = static_cast<CNodContainerElt*>(node);
        element->SetCurrent(nullptr);
        element->SetGroup(nullptr);
      }
    }
  }

  std::vector<CNod*> made;
};
