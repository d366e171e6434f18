// GlobalTextureList: the list and its pruning.
#include "engine3d/textures/GlobalTextureList.h"

#include "framework/nod/CNodList.h"

CNodList& GlobalTextureList() {
  // Kept until the process ends: textures may still be released late by their holders.
  static CNodList* const list = [] {
    auto* made = new CNodList();
    made->AddRef();
    made->SetRefCounted(1);
    return made;
  }();
  return *list;
}

void ReleaseUnheldTextures() {
  CNodList& list = GlobalTextureList();
  for (NodPosition pos = list.GetHeadPosition(); pos != kNoPosition;) {
    const NodPosition at = pos;
    CNod* texture = list.GetNext(pos);
    if (texture != nullptr && texture->GetRefCount() == 1) list.RemoveAt(at);
  }
}
