// CollisionTestSupport: test helper: game objects placed on real engine-side frames, with their
// collision behaviours, for the collision tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionManager.h"
#include "tests/support/BehaviourFixture.h"

namespace collision_test {

using framework::CVect3;

// A game object on its own frame at a place of the world.
struct Placed {
  NodRef<CGMRepere> frame;
  CObjQRN* object = nullptr;  // held by the frame
};

// The message groups, a collision manager, the game clock saved and restored, and the frames
// the test placed (released before the manager goes).
class CollisionFixture : public behaviour_test::BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock().GameTime = 1000;
    framework::TheGameClock().FrameTime = 20;
    manager = NodRef<CCollisionManager>::Adopt(new CCollisionManager());
    manager->SetStarted(true);
  }
  void TearDown() override {
    placed.clear();
    manager.Reset();
    framework::TheGameClock() = m_savedClock;
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  // A new object of type T on a new frame at position (world).
  template <class T = CObjQRN>
  T* Place(const CVect3& position) {
    Placed p;
    p.frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
    auto* object = new T();
    object->AddRef();
    p.frame->SetAttachedObject(object);
    p.frame->SetPosition(position, framework::kWorldFrame, false);
    p.object = object;
    placed.push_back(std::move(p));
    return object;
  }
  static CGMRepere* FrameOf(CObjQRN* object) { return static_cast<CGMRepere*>(CRepere::FromLink(object->GetFrame())); }
  // A collision behaviour of that kind attached to the object and activated (which starts it).
  static CBhvCollision* Collide(CObjQRN* object, std::int32_t kind) {
    auto* collision = behaviour_test::MadeWithReference<CBhvCollision>();
    collision->SetKind(kind);
    EXPECT_TRUE(object->AddBehaviour(collision));
    object->ActivateBehaviour(collision);
    return collision;
  }

  NodRef<CCollisionManager> manager;
  std::vector<Placed> placed;

 private:
  framework::GameClock m_savedClock;
};

}  // namespace collision_test
