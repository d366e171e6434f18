// DrawnRace: the generated race drawn on the off-screen window with every behaviour of its scene
// running, the engine's own screenshots of it read back as pictures, and the generated sky's and
// sea's pixels told apart.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CQRNEngine.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "tests/support/ScenePictures.h"
#include "tools/tests/RunningRace.h"

namespace drawn_race {

// The generated sky: blue over red, from the pale haze to the deep blue overhead (the sun and the
// lens flare's glows are neither sky nor sea). The generated sea: a blue-green, darker than the sky.
inline bool IsSky(const test_pictures::Rgb& p) { return p.blue >= 160 && p.blue >= p.red + 30 && p.blue >= p.green; }
inline bool IsSea(const test_pictures::Rgb& p) {
  return p.blue < 160 && p.green >= p.red + 20 && p.blue >= p.red + 30;
}

class DrawnRace : public running_race::RunningRace {
 protected:
  // The race on a screen of that size, with every behaviour of the scene running as once the race
  // has started: the sea animated and coloured by its own behaviour.
  void StartDrawnRace(int width, int height) {
    StartRace(width, height);
    ASSERT_FALSE(HasFatalFailure());
    engine->GetRenderManager()->GetScene()->GetRoot()->ActivateBehavioursRecursive();
    // The first frame after the load still shows the loading screen; the next draws every model
    // where the frame before placed it (nowhere yet: at the origin).
    Frame();
    Frame();
  }

  // The picture of the frame last drawn, as the game saves it.
  test_pictures::Picture Screenshot(const std::string& name) {
    const std::filesystem::path file = running_race::GameFolder() / "Photos" / (name + ".tga");
    EXPECT_TRUE(engine->SaveScreenshot(file.string()));
    const auto picture = test_pictures::ReadScreenshot(file);
    EXPECT_TRUE(picture.has_value()) << file;
    return picture.value_or(test_pictures::Picture{});
  }
};

}  // namespace drawn_race
