// Frames in space: the angle conventions of SetAngles and SetAnglesVec, the rotation message,
// positions in other frames' coordinates, and children dragged rigidly when their parent moves or
// turns.
#include "engine3d/scene/CGMRepere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine3d/tests/SceneTestSupport.h"

namespace scene_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Each test gets its own fixture object, so no frame carries over from one test to the next. Tests
// may hold plain pointers, because the fixture keeps one reference to every frame made through
// Frame().
class FrameTest : public SceneFixture {
 protected:
  // The frames are released first, while what SceneFixture set up is still there; the base class
  // tears down last. A test must not release a frame from Frame() itself, or this loop would do it
  // a second time.
  void TearDown() override {
    for (CGMRepere* frame : m_frames) frame->Release();
    SceneFixture::TearDown();
  }
  // A frame the test releases at the end.
  CGMRepere* Frame(const char* name = "frame") { return m_frames.emplace_back(NewFrame(name)); }
  // GetAxes fills both axes in one call, so the up vector is fetched and dropped. The result is in
  // world coordinates, also for a frame with a parent.
  static CVect3 Direction(CRepere* frame) {
    CVect3 direction;
    CVect3 up;
    frame->GetAxes(&direction, &up, framework::kWorldFrame);
    return direction;
  }
  static CVect3 Up(CRepere* frame) {
    CVect3 direction;
    CVect3 up;
    frame->GetAxes(&direction, &up, framework::kWorldFrame);
    return up;
  }
  // Without a reference the answer is in world coordinates. kParentFrame, or CRepere::RefTo of
  // some frame, gives the same point as seen from there.
  static CVect3 Position(CRepere* frame, framework::FrameReference reference = framework::kWorldFrame) {
    CVect3 p;
    frame->GetPosition(&p, reference);
    return p;
  }

 private:
  std::vector<CGMRepere*> m_frames;
};

// With all angles at 0 a frame looks along +Z. A turn y about the vertical gives (sin y, 0, cos
// y), so y = pi/2 gives (1, 0, 0), and the up axis stays as it was.
TEST_F(FrameTest, QuarterTurnAboutTheVerticalLooksAlongX) {
  CGMRepere* root = Frame();
  root->SetAngles(0.0f, kPi / 2, 0.0f, -1, false);
  ExpectNear(Direction(root), CVect3(1, 0, 0));
  ExpectNear(Up(root), CVect3(0, 1, 0));
}

// The fourth argument names the frame the angles are meant in: -1 for the frame's own stored
// angles, 0 for the world. Going from world to own angles subtracts the parent's, component by
// component: 0.5 - 0.1 = 0.4, 0.7 - 0.2 = 0.5, 0.9 - 0.3 = 0.6. Reading them with 0 adds the
// parent's back.
TEST_F(FrameTest, WorldAnglesUnderATurnedParentAreStoredRelativeToIt) {
  CGMRepere* parent = Frame("parent");
  CGMRepere* child = Frame("child");
  parent->AddChildFrame(child);
  parent->SetAngles(0.1f, 0.2f, 0.3f, -1, false);
  child->SetAngles(0.5f, 0.7f, 0.9f, 0, false);
  CVect3 own;
  child->GetAngles(&own, -1);
  ExpectNear(own, CVect3(0.4f, 0.5f, 0.6f));
  CVect3 world;
  child->GetAngles(&world, 0);
  ExpectNear(world, CVect3(0.5f, 0.7f, 0.9f));
}

// For a = 0.6 about x, SetAnglesVec looks up at about (0, 0.565, 0.825) and SetAngles looks down
// at (0, -0.565, 0.825). About y both give (0.565, 0, 0.825). Code that swaps one call for the
// other must therefore negate x.
TEST_F(FrameTest, AngleTriplesAndAngleTurnsDifferOnlyInTheSenseOfX) {
  const float a = 0.6f;
  struct Case {
    const char* name;
    CVect3 angles;
    CVect3 byVector;
    CVect3 bySetAngles;
  };
  for (const Case& c :
       {Case{"x", CVect3(a, 0, 0), CVect3(0, std::sin(a), std::cos(a)), CVect3(0, -std::sin(a), std::cos(a))},
        Case{"y", CVect3(0, a, 0), CVect3(std::sin(a), 0, std::cos(a)), CVect3(std::sin(a), 0, std::cos(a))}}) {
    SCOPED_TRACE(c.name);
    CGMRepere* turned = Frame();
    turned->SetAnglesVec(&c.angles, -1, true);
    ExpectNear(Direction(turned), c.byVector);
    // A second, fresh frame is used so that the turn just made with SetAnglesVec cannot add to
    // this one.
    CGMRepere* set = Frame();
    set->SetAngles(c.angles.x, c.angles.y, c.angles.z, -1, true);
    ExpectNear(Direction(set), c.bySetAngles);
  }
}

TEST_F(FrameTest, UnchangedAnglesSendNoRotationMessage) {
  CGMRepere* frame = Frame();
  auto* object = new RecordingObject();
  object->AddRef();
  object->AttachToFrame(frame);  // the frame takes the reference over
  // The first change, from 0 to 0.5 with notify on, is the one message the rest of the test counts
  // from. The frame has no parent, so the message carries the same local and world angles.
  frame->SetAngles(0.0f, 0.5f, 0.0f, -1, true);
  ASSERT_EQ(object->Count(EMSG_ROTATION_SET), 1);
  ExpectNear(object->localAngles, CVect3(0, 0.5f, 0));
  ExpectNear(object->worldAngles, CVect3(0, 0.5f, 0));
  const CVect3 before = Direction(frame);
  frame->SetAngles(0.0f, 0.5f, 0.0f, -1, true);
  // For a frame without parent, world angles and own angles are the same numbers, so this call too
  // changes nothing and must stay silent.
  frame->SetAngles(0.0f, 0.5f, 0.0f, 0, true);
  EXPECT_EQ(object->Count(EMSG_ROTATION_SET), 1);
  ExpectNear(Direction(frame), before, 0.0f);
  // Here the angle does change, from 0.5 to 0.7, so only the false notify argument keeps the count
  // at 1.
  frame->SetAngles(0.0f, 0.7f, 0.0f, -1, false);
  EXPECT_EQ(object->Count(EMSG_ROTATION_SET), 1) << "without notify";
}

TEST_F(FrameTest, MovingAParentDragsItsChild) {
  CGMRepere* parent = Frame("parent");
  CGMRepere* child = Frame("child");
  parent->AddChildFrame(child);
  // The parent is still at the origin, so the world position (5, 0, 0) is also the offset the
  // child keeps. Moving the parent to (1, 2, 3) then puts the child at (6, 2, 3).
  child->SetPosition(CVect3(5, 0, 0), framework::kWorldFrame, false);
  parent->SetPosition(CVect3(1, 2, 3), framework::kWorldFrame, false);
  ExpectNear(Position(child), CVect3(6, 2, 3));
  ExpectNear(Position(child, framework::kParentFrame), CVect3(5, 0, 0));
  // Seen from itself, a frame is at the origin wherever it stands in the world.
  ExpectNear(Position(child, CRepere::RefTo(child)), CVect3(0, 0, 0));
}

TEST_F(FrameTest, TurningAParentKeepsItsChildrensDistances) {
  CGMRepere* parent = Frame("parent");
  CGMRepere* child = Frame("child");
  CGMRepere* grandchild = Frame("grandchild");
  parent->AddChildFrame(child);
  child->AddChildFrame(grandchild);
  // The positions are set in world coordinates before any turn. They make a right angle with sides
  // 3 and 2, so parent and grandchild are sqrt(9 + 4) = sqrt(13) apart. The turn uses all three
  // angles at once, and a rigid drag must leave these three distances alone.
  parent->SetPosition(CVect3(1, 1, 1), framework::kWorldFrame, false);
  child->SetPosition(CVect3(4, 1, 1), framework::kWorldFrame, false);
  grandchild->SetPosition(CVect3(4, 3, 1), framework::kWorldFrame, false);
  parent->SetAngles(0.3f, 1.1f, -0.4f, -1, false);
  EXPECT_NEAR(Distance(Position(parent), Position(child)), 3.0f, 1e-4f);
  EXPECT_NEAR(Distance(Position(child), Position(grandchild)), 2.0f, 1e-4f);
  EXPECT_NEAR(Distance(Position(parent), Position(grandchild)), std::sqrt(13.0f), 1e-4f);
  // The child turned with its parent.
  ExpectNear(Direction(child), Direction(parent), 1e-5f);
}

TEST_F(FrameTest, PointsGoThroughTheFrameAndBack) {
  CGMRepere* frame = Frame();
  frame->SetPosition(CVect3(10, -4, 2.5f), framework::kWorldFrame, false);
  frame->SetAngles(0.2f, -2.0f, 0.9f, -1, false);
  for (const CVect3& p : {CVect3(0, 0, 0), CVect3(1, 2, 3), CVect3(-250, 40, 1000)}) {
    CVect3 world;
    CVect3 back;
    frame->TransformPoint(&world, p.x, p.y, p.z);
    frame->InverseTransformPoint(&back, world.x, world.y, world.z);
    // The tolerance grows with the size of the point, since float rounding does too: 1e-5 at the
    // origin, but about 0.01 for (-250, 40, 1000), whose length is about 1032.
    ExpectNear(back, p, 1e-5f * (1.0f + std::sqrt(p.LengthSquared())));
  }
}

TEST_F(FrameTest, AChildPlacedInAThirdFramesCoordinatesFollowsItsParentsTurn) {
  CGMRepere* parent = Frame("parent");
  CGMRepere* child = Frame("child");
  CGMRepere* third = Frame("third");
  parent->AddChildFrame(child);
  third->SetPosition(CVect3(10, 0, 0), framework::kWorldFrame, false);
  // The third frame serves only to convert the coordinates: 10 + 1 = 11 along x. The child stays a
  // child of its parent, so it is the parent's later turn that carries it along, while the third
  // frame stays put.
  child->SetPosition(CVect3(1, 0, 0), CRepere::RefTo(third), false);
  ExpectNear(Position(child), CVect3(11, 0, 0));
  parent->SetAngles(0.0f, kPi / 2, 0.0f, -1, false);
  // Turned a quarter about the vertical: +X goes to -Z.
  ExpectNear(Position(child), CVect3(0, 0, -11), 1e-4f);
}

// A frame without parent takes kParentFrame as the world. The zero tolerance demands that the
// numbers come back exactly, in both references.
TEST_F(FrameTest, ParentCoordinatesOfARootAreTheWorlds) {
  CGMRepere* root = Frame();
  root->SetPosition(CVect3(1, 2, 3), framework::kParentFrame, false);
  ExpectNear(Position(root), CVect3(1, 2, 3), 0.0f);
  ExpectNear(Position(root, framework::kParentFrame), CVect3(1, 2, 3), 0.0f);
}

}  // namespace
}  // namespace scene_test
