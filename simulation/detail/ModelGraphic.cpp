// ModelGraphic: finding and building the model graphics of the sea's objects.
#include "simulation/detail/ModelGraphic.h"

#include "framework/objects/CMemoryException.h"
#include "framework/services/ApplicationLinks.h"
#include "engine3d/graphics/CObjGFX.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/detail/GraphicResource.h"

namespace simulation::detail {

// Finds, builds and attaches model graphics. FindModelGraphic and BuildModelGraphic split the job,
// the path filled by the first being handed to the second, and a missing graphic throws.
// AddModelGraphic does it all in one call and answers null instead.
NodRef<CNod> FindModelGraphic(const char* name, std::string& path) {
  const std::string title = name != nullptr ? name : "";
  if (framework::GetDataFiles() == nullptr) {
    throw CMemoryException("no archive manager for the model " + title);
  }
  int kind = 0;
  // TakeOver adopts the factory's reference, so the NodRef releases it without a separate call.
  NodRef<CNod> graphic = NodRef<CNod>::TakeOver(framework::CreateGraphicObject(title, &kind, path));
  if (!graphic) {
    throw CMemoryException("no graphics object for the model " + title);
  }
  return graphic;
}

// A null graphic or one of another class gives false, as does a nonzero build result.
bool BuildModelGraphic(CNod* graphic, const std::string& path) {
  CObjGFX* gfx = AsGraphicsObject(graphic);
  return gfx != nullptr && gfx->CreateFromName(path.c_str()) == 0;
}

CNod* AddModelGraphic(CObjQRN& owner, const char* name) {
  int kind = 0;
  std::string path;
  CNod* graphic = framework::CreateGraphicObject(name != nullptr ? name : "", &kind, path);
  if (graphic == nullptr) {
    return nullptr;
  }
  // Its build result is not looked at: a graphic that failed to build draws nothing.
  if (graphic->IsKindOf(CObjBhv::ClassRecord()->classId) != 0) {
    static_cast<CObjBhv*>(graphic)->CreateFromName(path.c_str());
  }
  // The graphic is added whether or not it was built; the returned pointer carries no extra
  // reference for the caller.
  owner.AddGraphic(graphic);
  return graphic;
}

}  // namespace simulation::detail
