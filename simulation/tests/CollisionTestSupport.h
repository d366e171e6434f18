// CollisionTestSupport: test helper: game objects placed on real engine-side frames with their hull
// boxes and collision behaviours, a collision manager, and the racing rules' double, for the
// collision tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CGMRepere.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CCollisionManager.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/RulesDouble.h"

namespace collision_test {

using framework::CVect3;
using test_support::RulesDouble;

// A box primitive on a new child frame of parent, at the offset from it, with corners +-half.
inline CGMRepere* AddBox(CRepere& parent, const CVect3& offset, const CVect3& half) {
  auto* frame = new CGMRepere();
  parent.AddChildFrame(frame);
  CVect3 at;
  parent.GetPosition(&at, framework::kWorldFrame);
  frame->SetPosition(at + offset, framework::kWorldFrame, false);
  auto* box = new CPrimitiveBox();
  box->AddRef();
  frame->SetAttachedObject(box);
  box->SetBox(half, half * -1.0f);
  return frame;
}

// New game objects on new frames at positions of the world, held until the placer goes.
class Placer {
 public:
  template <class T = CObjQRN>
  T* Place(const CVect3& position) {
    NodRef<CGMRepere> frame = NodRef<CGMRepere>::Adopt(new CGMRepere());
    auto* object = new T();
    object->AddRef();
    frame->SetAttachedObject(object);
    frame->SetPosition(position, framework::kWorldFrame, false);
    frames.push_back(std::move(frame));
    return object;
  }
  std::vector<NodRef<CGMRepere>> frames;
};

inline CGMRepere* FrameOf(CObjQRN* object) { return static_cast<CGMRepere*>(CRepere::FromLink(object->GetFrame())); }

inline CVect3 PositionOf(CObjQRN* object) {
  CVect3 p;
  FrameOf(object)->GetPosition(&p, framework::kWorldFrame);
  return p;
}

// A collision behaviour of that kind attached to the object and activated (which starts it).
inline CBhvCollision* Collide(CObjQRN* object, std::int32_t kind) {
  auto* collision = behaviour_test::MadeWithReference<CBhvCollision>();
  collision->SetKind(kind);
  EXPECT_TRUE(object->AddBehaviour(collision));
  object->ActivateBehaviour(collision);
  return collision;
}

// The message groups, a started collision manager, the game clock saved and restored, and the
// objects the test placed (released before the manager goes).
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
    placer.frames.clear();
    manager.Reset();
    framework::TheGameClock() = m_savedClock;
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  template <class T = CObjQRN>
  T* Place(const CVect3& position) {
    return placer.Place<T>(position);
  }

  NodRef<CCollisionManager> manager;
  Placer placer;

 private:
  framework::GameClock m_savedClock;
};

}  // namespace collision_test
