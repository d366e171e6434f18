// The collision behaviour: starting and registering, the measure of velocity and turn rate from
// the host's place at start, hosts that never move, the attach and group messages, and its chunks.
#include "simulation/collision/CBhvCollision.h"

#include <gtest/gtest.h>

#include "framework/io/StreamResultCodes.h"
#include "simulation/behaviours/CBhvAnimation.h"
#include "simulation/collision/CCollisionDataCache.h"
#include "simulation/tests/CollisionTestSupport.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using namespace collision_test;
using behaviour_test::ChunkBuilder;

class CBhvCollisionTest : public CollisionFixture {
 protected:
  // A host that moves: it carries an animation behaviour.
  CObjQRN* Mover(const CVect3& position) {
    CObjQRN* object = Place(position);
    // The animation is added before Collide puts the collision behaviour on the host. A host from
    // plain Place has no animation and is not treated as moving.
    EXPECT_TRUE(object->AddBehaviour(behaviour_test::MadeWithReference<CBhvAnimation>()));
    return object;
  }
  // The frame is moved before the behaviours run, so the measure covers the way from the previous
  // place to this one. Passing the same position twice stands for a host that stood still.
  static void Step(CObjQRN* object, const CVect3& position) {
    FrameOf(object)->SetPosition(position, framework::kWorldFrame, false);
    object->ProcessBehaviours();
  }
};

TEST_F(CBhvCollisionTest, AMoverStartedFarFromTheOriginReportsNoVelocityInItsFirstFrame) {
  // Had the last place begun at the origin instead of the host's own position, the first 20 ms
  // frame would show 1000 m travelled, or 50000 m/s.
  CObjQRN* object = Mover(CVect3(1000, 0, 0));
  CBhvCollision* collision = Collide(object, CBhvCollision::kBoat);
  ASSERT_TRUE(collision->IsMoving());
  object->ProcessBehaviours();
  EXPECT_EQ(collision->GetVelocity().LengthSquared(), 0.0f);
  EXPECT_EQ(collision->GetTurnRate().LengthSquared(), 0.0f);
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
}

TEST_F(CBhvCollisionTest, VelocityIsInKnotsAndTurnRateIsTheDirectionChangePerSecond) {
  CObjQRN* object = Mover(CVect3());
  CBhvCollision* collision = Collide(object, CBhvCollision::kBoat);
  Step(object, CVect3(1, 0, 0));  // 1 m in 20 ms: 50 m/s
  // The factor turns metres per millisecond into knots: 1 m over 20 ms gives 1945.5253 / 20, about
  // 97.28.
  EXPECT_NEAR(collision->GetVelocity().x, 1945.5253f / 20.0f, 1e-3f);
  // From the frame's own forward axis (+Z) to +X in 20 ms.
  EXPECT_NEAR(collision->GetTurnRate().x, 50.0f, 1e-3f);
  // The direction goes from (0, 0, 1) to (1, 0, 0), a change of (1, 0, -1). Divided by 0.02 s this
  // is (50, 0, -50).
  EXPECT_NEAR(collision->GetTurnRate().z, -50.0f, 1e-3f);

  // A frame of 0 ms divides by 0.0001 ms; a host that stood still takes its forward axis.
  framework::TheGameClock().FrameTime = 0;
  Step(object, CVect3(1, 0, 0));
  EXPECT_EQ(collision->GetVelocity().LengthSquared(), 0.0f);
  // The direction turns from +X back to +Z, so z changes by 1. Over 0.0001 ms, which is 1e-7 s,
  // that makes 1e7. Floats near this size are 1 apart, hence the wide tolerance.
  EXPECT_NEAR(collision->GetTurnRate().z, 1.0e7f, 10.0f);
}

TEST_F(CBhvCollisionTest, AHostThatCannotMoveNeverMeasuresButFollowsItsPosition) {
  CObjQRN* mark = Place(CVect3());
  CBhvCollision* collision = Collide(mark, CBhvCollision::kMark);
  EXPECT_FALSE(collision->IsMoving());
  Step(mark, CVect3(3, 0, 0));
  // The step of 3 m in one frame would count as speed on a moving host. Here the velocity stays
  // zero while the position is still brought up to date.
  EXPECT_EQ(collision->GetVelocity().LengthSquared(), 0.0f);
  EXPECT_EQ(collision->GetPosition().x, 3.0f);
}

TEST_F(CBhvCollisionTest, StartFailsWithoutAManagerAndRegistersNothing) {
  // The manager has to be gone before Collide, which would otherwise start the behaviour and
  // register it.
  manager.Reset();
  CObjQRN* object = Place(CVect3());
  CBhvCollision* collision = Collide(object, CBhvCollision::kBoat);
  EXPECT_FALSE(collision->IsStarted());
  CBhvCollision loose;
  EXPECT_FALSE(loose.Start());
}

TEST_F(CBhvCollisionTest, GroupMessagesOfOtherFramesLeaveTheRegistrationAlone) {
  CObjQRN* object = Place(CVect3());
  CBhvCollision* collision = Collide(object, CBhvCollision::kObstacle);
  // This second host has no collision behaviour, so the count of 1 belongs to the first host
  // alone.
  CObjQRN* other = Place(CVect3());
  // The handler compares the frame in the message with its own host's frame. A foreign frame
  // changes nothing; the host's own frame unregisters on leave and registers again on join.
  SendMsg(collision, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(other))), 0);
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
  SendMsg(collision, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(object))), 0);
  EXPECT_EQ(manager->GetRegisteredCount(), 0);
  SendMsg(collision, EMSG_GROUP_JOIN, reinterpret_cast<std::intptr_t>(static_cast<CNod*>(FrameOf(object))), 0);
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
  // Detach and attach carry no frame, so no comparison is needed: the behaviour drops its
  // registration and then takes it up again, and the count goes from 1 to 0 to 1.
  SendMsg(collision, EMSG_DETACH, 0, 0);
  EXPECT_EQ(manager->GetRegisteredCount(), 0);
  SendMsg(collision, EMSG_ATTACH, 0, 0);
  EXPECT_EQ(manager->GetRegisteredCount(), 1);
}

TEST_F(CBhvCollisionTest, TheFileKeepsWreckSpeedAndKind) {
  CBhvCollision collision;
  collision.SetName("hull");
  collision.SetWreckSpeed(7.5f);
  collision.SetKind(CBhvCollision::kMark);
  ASSERT_EQ(collision.Save(), 0u);
  CBhvCollision read;
  ASSERT_EQ(read.LoadById(collision.GetId()), 0u);
  EXPECT_EQ(read.GetWreckSpeed(), 7.5f);
  EXPECT_EQ(read.GetKind(), CBhvCollision::kMark);
}

TEST_F(CBhvCollisionTest, SettingsOfVersionOneKeepTheKindAndAnotherSectionIsAWrongTag) {
  auto chunks = [](const char* section, std::uint16_t version) {
    ChunkBuilder b;
    b.Named("old").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
    b.Begin(section, 1).Begin("BCOD", version).F32(4.0f);
    // Version 1 of the settings ends after the wreck speed; version 2 adds the kind as 16 bits,
    // where 1 reads back as kBoat.
    if (version >= 2) b.U16(1);
    return b.End().End().Bytes();
  };
  CBhvCollision old;
  // The kind is set beforehand because a version 1 chunk has none to offer: the reader must leave
  // the field as it was.
  old.SetKind(CBhvCollision::kMark);
  ASSERT_EQ(behaviour_test::ReadChunksInto(old, chunks("SBCO", 1)), 0u);
  EXPECT_EQ(old.GetWreckSpeed(), 4.0f);
  EXPECT_EQ(old.GetKind(), CBhvCollision::kMark);
  CBhvCollision current;
  ASSERT_EQ(behaviour_test::ReadChunksInto(current, chunks("SBCO", 2)), 0u);
  EXPECT_EQ(current.GetKind(), CBhvCollision::kBoat);
  CBhvCollision wrong;
  EXPECT_EQ(behaviour_test::ReadChunksInto(wrong, chunks("SBXX", 2)), framework::kErrWrongTag);
}

}  // namespace
