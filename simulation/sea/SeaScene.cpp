// SeaScene: the current scene's root frame.
#include "simulation/sea/SeaScene.h"

namespace simulation {

CRepere* SceneRoot() {
  // SEAM(engine3d): CScene::GetRoot of CRender::GetCurrent()->GetScene()
  return nullptr;
}

}  // namespace simulation
