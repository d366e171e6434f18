// The render manager: one scene made through the factory and named "Scene", the current render
// manager pointer, and a factory that cannot make the scene.
#include "engine3d/scene/CGMRender.h"
#include "engine3d/scene/CScene.h"

#include <gtest/gtest.h>

#include "engine3d/tests/SceneTestSupport.h"

namespace scene_test {
namespace {

// Checks that a render manager builds its scene through the class factory, keeps it for later
// calls, and answers a missing scene class with null and one log line. The tests also follow the
// static current pointer: a new manager takes it over, and a dying one clears it if the pointer is
// still its own.
class RenderTest : public SceneFixture {};

TEST_F(RenderTest, CreateSceneMakesOneSceneNamedScene) {
  int made = 0;
  factory.makers[framework::ClassIdOf("CScene")] = [&made] {
    ++made;
    return new CScene();
  };
  auto* render = new CGMRender();
  render->AddRef();
  EXPECT_EQ(CRender::GetCurrent(), render);
  EXPECT_FALSE(render->IsEnabled());
  CScene* scene = render->CreateScene(0, 0, 0, 0);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetName(), "Scene");
  ASSERT_NE(scene->GetRoot(), nullptr) << "its root frame, made at once";
  EXPECT_EQ(scene->GetRoot()->GetName(), "Scene");
  EXPECT_EQ(scene->GetRefCount(), 1) << "the factory's reference, taken over";
  // Different arguments still return the first scene, and the maker's count stays at 1, so no
  // second scene was built and thrown away.
  EXPECT_EQ(render->CreateScene(1, 2, 3, 4), scene);
  EXPECT_EQ(made, 1);
  render->Enable();
  EXPECT_TRUE(render->IsEnabled());
  render->Disable();
  EXPECT_FALSE(render->IsEnabled());
  render->Release();
  EXPECT_EQ(CRender::GetCurrent(), nullptr);
}

TEST_F(RenderTest, WithoutASceneClassThereIsNoSceneAndALogLine) {
  LogCapture log;
  auto* render = new CGMRender();
  render->AddRef();
  EXPECT_EQ(render->CreateScene(0, 0, 0, 0), nullptr);
  EXPECT_EQ(render->GetScene(), nullptr);
  EXPECT_EQ(log.lines.size(), 1u);
  render->Release();
}

TEST_F(RenderTest, OnlyTheCurrentManagerClearsThePointer) {
  CRender first;
  {
    CRender second;
    EXPECT_EQ(CRender::GetCurrent(), &second);
  }
  EXPECT_EQ(CRender::GetCurrent(), nullptr) << "the second one was current";
  CRender* third = new CRender();
  CRender fourth;
  // fourth took the pointer over when it was built, so third dies as a manager that is no longer
  // current and must not null it.
  delete third;
  EXPECT_EQ(CRender::GetCurrent(), &fourth) << "a manager that is not current leaves it alone";
}

}  // namespace
}  // namespace scene_test
