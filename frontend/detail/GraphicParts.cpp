// GraphicParts: the walk over an object's graphics objects and their parts.
#include "frontend/detail/GraphicParts.h"

#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"

namespace frontend::detail {
namespace {

// Finds an object's graphic parts and meshes by checking the class id of each graphic before
// casting it to CObjGFX, so a missing graphic or one of another class becomes null.
// FirstGraphicPart and FirstGraphicMesh hand that null on to the caller, while ForEachPartMesh
// skips the graphic and goes on with the next.
CObjGFX* GraphicsObject(const CObjQRN& object, int index) {
  CNod* graphic = object.GetGraphic(index);
  return graphic != nullptr && graphic->IsKindOf(CObjGFX::ClassRecord()->classId) != 0 ? static_cast<CObjGFX*>(graphic)
                                                                                       : nullptr;
}

}  // namespace

CBoneGFX* FirstGraphicPart(const CObjQRN& object) {
  CObjGFX* graphics = GraphicsObject(object, 0);
  return graphics != nullptr ? graphics->GetPartAt(0) : nullptr;
}

CBoneMesh* FirstGraphicMesh(const CObjQRN& object) {
  const CBoneGFX* part = FirstGraphicPart(object);
  return part != nullptr ? part->GetMesh() : nullptr;
}

void ForEachPartMesh(const CObjQRN& object, const std::function<void(CBoneMesh&)>& visit) {
  for (int g = 0; g < object.GetGraphicCount(); ++g) {
    CObjGFX* graphics = GraphicsObject(object, g);
    if (graphics == nullptr) continue;
    // GetNextPart takes no position, so the walk's place is not held here; a visitor must not
    // start another walk over the same graphics object.
    for (const CBoneGFX* part = graphics->GetFirstPart(); part != nullptr; part = graphics->GetNextPart()) {
      CBoneMesh* mesh = part->GetMesh();
      if (mesh != nullptr && mesh->GetVertexCount() > 0) visit(*mesh);
    }
  }
}

}  // namespace frontend::detail
