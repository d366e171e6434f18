// AnimationTestSupport: test support of the key, track, path and key-framer tests: a base folder with the animation
// folder, the factory making keys, tracks and paths, a live key-framer, frames that tell world
// from parent coordinates and count their moves, and the hanging of tracks and keys in a scene
// as the 3-D engine's frames do it.
#pragma once

#include <memory>
#include <vector>

#include "framework/objects/CObjQRN.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNKeyFramer.h"
#include "motion/CQRNPath.h"
#include "motion/CQRNTrack.h"
#include "tests/support/BehaviourFixture.h"

namespace animation_test {

using framework::CVect3;

inline void ExpectNear(const CVect3& actual, const CVect3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A frame keeping world and parent positions, absolute and own angles apart, counting the moves
// and turns it is asked for.
class SpyFrame : public behaviour_test::FakeFrame {
 public:
  void GetPosition(CVect3* out, framework::FrameReference reference) override {
    *out = reference == framework::kParentFrame ? local : position;
  }
  void SetPosition(const CVect3& p, framework::FrameReference reference, bool notify) override {
    ++positionSets;
    notified = notify;
    (reference == framework::kParentFrame ? local : position) = p;
  }
  void GetAngles(CVect3* out, int mode) override { *out = mode == -1 ? ownAngles : angles; }
  void SetAngles(float x, float y, float z, int mode, bool notify) override {
    ++angleSets;
    notified = notify;
    (mode == -1 ? ownAngles : angles) = CVect3(x, y, z);
  }

  CVect3 local;
  CVect3 ownAngles;
  int positionSets = 0;
  int angleSets = 0;
  bool notified = false;
};

// A fresh base with the "atom/Animation/" folder (category 10), the factory making keys, tracks
// and paths, and a key-framer created and set up as the main engine does. The scene objects
// hung with the helpers go before the key-framer at the end of each test.
class AnimationFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    behaviour_test::stdfs::create_directories(Base() / "atom" / "Animation");
    folders.folders[10] = "atom/Animation/";
    factory.makers[CQRNKey::ClassRecord()->classId] = [] { return new CQRNKey(); };
    factory.makers[CQRNTrack::ClassRecord()->classId] = [] { return new CQRNTrack(); };
    factory.makers[CQRNPath::ClassRecord()->classId] = [] { return new CQRNPath(); };
    keyFramer = new CQRNKeyFramer();
    keyFramer->AddRef();
    ASSERT_TRUE(keyFramer->Init());
  }
  void TearDown() override {
    DropScene();
    ReleaseKeyFramer();
    BehaviourFixture::TearDown();
  }

  void ReleaseKeyFramer() {
    if (keyFramer != nullptr) {
      keyFramer->Release();
      keyFramer = nullptr;
    }
  }

  // Key frames first (their keys leave their tracks), then the other frames.
  void DropScene() {
    keyFrames.clear();
    frames.clear();
  }

  SpyFrame* NewFrame(std::vector<std::unique_ptr<SpyFrame>>& owner, const CVect3& world) {
    owner.push_back(std::make_unique<SpyFrame>());
    owner.back()->position = world;
    return owner.back().get();
  }

  // A new object of kind T set up with Init on a new frame at world, which holds it, and
  // attached to the scene (EMSG_ATTACH from the scene root).
  template <class T>
  T* Hang(const CVect3& world, SpyFrame** frameOut = nullptr) {
    SpyFrame* frame = NewFrame(frames, world);
    T* object = new T();
    object->AddRef();
    object->Init("object", frame);
    SendMsg(object, EMSG_ATTACH, 0, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(frame)));
    if (frameOut != nullptr) {
      *frameOut = frame;
    }
    return object;
  }

  // A key at timeMs on a new frame at local (relative to the track's frame) with own angles,
  // made a child of trackFrame: the key joins the track attached to that frame.
  CQRNKey* HangKey(SpyFrame* trackFrame, std::uint32_t timeMs, const CVect3& local, const CVect3& ownAngles = CVect3(),
                   SpyFrame** frameOut = nullptr) {
    auto* key = new CQRNKey();
    key->AddRef();
    key->SetTime(timeMs);
    SpyFrame* frame = NewFrame(keyFrames, trackFrame->position + local);
    frame->local = local;
    frame->ownAngles = ownAngles;
    key->AttachToFrame(frame);
    SendMsg(key, EMSG_ATTACH, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(trackFrame)),
            reinterpret_cast<std::intptr_t>(static_cast<CNod*>(frame)));
    if (frameOut != nullptr) {
      *frameOut = frame;
    }
    return key;
  }

  CQRNKeyFramer* keyFramer = nullptr;
  std::vector<std::unique_ptr<SpyFrame>> frames;
  std::vector<std::unique_ptr<SpyFrame>> keyFrames;
};

}  // namespace animation_test
