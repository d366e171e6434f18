// SeaScene: the current scene's root frame.
#include "simulation/sea/SeaScene.h"

#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CScene.h"

namespace simulation {

CRepere* SceneRoot() {
  CRender* render = CRender::GetCurrent();
  CScene* scene = render != nullptr ? render->GetScene() : nullptr;
  return scene != nullptr ? scene->GetRoot() : nullptr;
}

}  // namespace simulation
