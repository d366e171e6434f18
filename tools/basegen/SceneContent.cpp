// Scene content of the generated base: the objects made with the game's own classes and saved
// through their own writers.
#include "tools/basegen/SceneContent.h"

#include "engine3d/scene/CAmbientLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/COmniLight.h"
#include "framework/nod/NodRef.h"
#include "tools/basegen/ArchiveSession.h"

namespace basegen {
namespace {

// Names the object and saves its file; false with the reason in error.
bool SaveNamed(CObjGDB& object, const char* name, std::string* error) {
  object.SetName(name);
  const std::uint32_t saved = object.Save();
  if (saved != 0) {
    *error = std::string("cannot save ") + name + " (error " + std::to_string(saved) + ")";
    return false;
  }
  return true;
}

bool SaveSceneObjects(std::string* error) {
  NodRef<CGMCamera> camera = NodRef<CGMCamera>::Adopt(new CGMCamera());
  camera->SetNear(kMenuCameraNear);
  camera->SetFar(kMenuCameraFar);
  camera->SetFov(kMenuCameraFov);
  NodRef<CAmbientLight> ambient = NodRef<CAmbientLight>::Adopt(new CAmbientLight());
  NodRef<COmniLight> omni = NodRef<COmniLight>::Adopt(new COmniLight());
  return SaveNamed(*camera, kMenuCameraName, error) && SaveNamed(*ambient, kAmbientLightName, error) &&
         SaveNamed(*omni, kOmniLightName, error);
}

}  // namespace

bool WriteSceneContent(const std::filesystem::path& game, std::string* error) {
  return WithGameArchive(game, error, [error] { return SaveSceneObjects(error); });
}

}  // namespace basegen
