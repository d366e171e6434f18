// CGMRender: the scene root made through the object factory.
#include "engine3d/scene/CGMRender.h"

#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

namespace {

// Makes the scene root on the first call and hands back the same one afterwards, ignoring the four
// integers.
constexpr char kSceneName[] = "Scene";

}  // namespace

CScene* CGMRender::CreateScene(int, int, int, int) {
  if (GetScene() != nullptr) {
    return GetScene();
  }
  CNod* made = nullptr;
  framework::CreateObjectById(framework::ClassIdOf("CScene"), &made);
  NodRef<CNod> scene = NodRef<CNod>::TakeOver(made);
  // The class check must precede the static_cast below. Until GiveUp passes the object on, the
  // local NodRef holds it, so a wrong class never reaches TakeScene.
  if (!scene || scene->IsKindOf(CScene::ClassRecord()->classId) == 0) {
    platform::Log("scene", "the render manager has no scene: the factory cannot make one");
    return nullptr;
  }
  TakeScene(static_cast<CScene*>(scene.GiveUp()));
  GetScene()->CreateFromName(kSceneName);
  return GetScene();
}
