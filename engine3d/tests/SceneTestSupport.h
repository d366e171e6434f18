// SceneTestSupport: test support of the scene objects: a temporary base with the light, camera and composite
// folders, the message groups, and a factory making the real frames, cameras and lights; a game
// object that records the messages it gets; helpers for frames, vectors and log lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/scene/CAmbientLight.h"
#include "engine3d/scene/CDirectionalLight.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CGMRepere.h"
#include "engine3d/scene/CLight.h"
#include "engine3d/scene/COmniLight.h"
#include "engine3d/scene/CSpotLight.h"
#include "engine3d/scene/CameraRegistry.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"
#include "tests/support/LogCapture.h"

namespace scene_test {

using framework::CVect3;

// A game object that records the ids of the messages it handles, with the first argument of the
// last position and rotation messages read as vectors.
class RecordingObject : public CObjQRN {
 public:
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    ids.push_back(id);
    if (id == EMSG_ROTATION_SET) {
      localAngles = *reinterpret_cast<const CVect3*>(a1);
      worldAngles = *reinterpret_cast<const CVect3*>(a2);
    }
    return CObjQRN::HandleMessage(id, a1, a2);
  }
  int Count(std::uint32_t id) const {
    int n = 0;
    for (std::uint32_t seen : ids) n += seen == id ? 1 : 0;
    return n;
  }
  std::vector<std::uint32_t> ids;
  CVect3 localAngles;
  CVect3 worldAngles;
};

// A new engine-side frame with one reference for the caller.
inline CGMRepere* NewFrame(const char* name = "frame") {
  auto* frame = new CGMRepere();
  frame->AddRef();
  frame->CreateFromName(name);
  return frame;
}

using test_support::LogCapture;

inline void ExpectNear(const CVect3& actual, const CVect3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline float Distance(const CVect3& a, const CVect3& b) { return std::sqrt((a - b).LengthSquared()); }

// The behaviour tests' base with the scene's folders, and the factory making the engine-side
// frame and camera and the four light kinds for their ids. The scene registries are emptied
// afterwards.
class SceneFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    for (const char* folder : {"atom/light", "atom/camera", "composite"}) {
      std::filesystem::create_directories(Base() / folder);
    }
    folders.folders[2] = "atom/light/";
    folders.folders[3] = "atom/camera/";
    Make<CGMRepere>(framework::ClassIdOf("CRepere"));
    Make<CGMCamera>(framework::ClassIdOf("CCamera"));
    Make<CAmbientLight>(framework::ClassIdOf("CAmbientLight"));
    Make<CDirectionalLight>(framework::ClassIdOf("CDirectionalLight"));
    Make<CSpotLight>(framework::ClassIdOf("CSpotLight"));
    Make<COmniLight>(framework::ClassIdOf("COmniLight"));
  }
  void TearDown() override {
    ClearCameraRegistry();
    SetCurrentCameraIndex(0);
    CLight::ClearRegistry();
    CObjQRN::ClearRegistry();
    CObjGDB::ClearRegistry();
    BehaviourFixture::TearDown();
  }

 private:
  template <class T>
  void Make(std::uint32_t classId) {
    factory.makers[classId] = [] { return new T(); };
  }
};

}  // namespace scene_test
