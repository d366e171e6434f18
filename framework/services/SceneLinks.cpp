// The casts from an engine object to the scene interfaces it implements.
#include "framework/services/SceneLinks.h"

#include "framework/nod/CNod.h"
#include "framework/nod/ClassIds.h"

namespace framework {

FrameLink* AsFrame(CNod* node) {
  if (node == nullptr || node->IsKindOf(ClassIdOf("CRepere")) == 0) {
    return nullptr;
  }
  return dynamic_cast<FrameLink*>(node);
}

GraphicLink* AsGraphic(CNod* node) { return dynamic_cast<GraphicLink*>(node); }

}  // namespace framework
