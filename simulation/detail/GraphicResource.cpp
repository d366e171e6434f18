// GraphicResource: graphics objects from resource names, and objects by class id.
#include "simulation/detail/GraphicResource.h"

#include <string>

#include "engine3d/graphics/CObjGFX.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CMemoryException.h"
#include "framework/objects/CObjBhv.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/ApplicationLinks.h"

namespace simulation::detail {

// Turns resource names into built graphics objects and class ids into plain objects.
// MakeGraphicFromResource does the work, in two steps: the factory picks an object and a path,
// then the object builds itself from that path. The other name-based functions differ only in
// treating a missing graphic as an error or as nothing to add.
CNod* MakeGraphicFromResource(const char* name) {
  int kind = 0;
  std::string path;
  CNod* graphic = framework::CreateGraphicObject(name != nullptr ? name : "", &kind, path);
  if (graphic == nullptr) {
    return nullptr;
  }
  if (graphic->IsKindOf(CObjBhv::ClassRecord()->classId) == 0 ||
      static_cast<CObjBhv*>(graphic)->CreateFromName(path.c_str()) != 0) {
    graphic->Release();
    throw CMemoryException(std::string("cannot build the graphics of ") + path);
  }
  return graphic;
}

CNod* RequireGraphicFromResource(const char* name) {
  CNod* graphic = MakeGraphicFromResource(name);
  if (graphic == nullptr) {
    throw CMemoryException(std::string("no graphics object for ") + (name != nullptr ? name : ""));
  }
  return graphic;
}

void AddGraphicFromResource(CObjQRN& owner, const char* name) {
  if (CNod* graphic = MakeGraphicFromResource(name)) {
    owner.AddGraphic(graphic);
  }
}

// The class test makes the downcast valid; null passes through as null, so callers can test the
// result alone.
CObjGFX* AsGraphicsObject(CNod* graphic) {
  return graphic != nullptr && graphic->IsKindOf(CObjGFX::ClassRecord()->classId) != 0 ? static_cast<CObjGFX*>(graphic)
                                                                                       : nullptr;
}

CNod* CreateByClassId(std::uint32_t classId) {
  CNod* made = nullptr;
  // The pointer is used only when the factory reports 0.
  return framework::CreateObjectById(classId, &made) == 0 ? made : nullptr;
}

}  // namespace simulation::detail
