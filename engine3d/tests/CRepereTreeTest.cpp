// The frame tree: linking and unlinking children with their messages and references, scene
// messages passed down to attached objects and graphics, the attached object's reference, and the
// frame's own scale, box and graphics.
#include "engine3d/scene/CRepere.h"

#include <gtest/gtest.h>

#include "engine3d/tests/SceneTestSupport.h"

namespace scene_test {
namespace {

using behaviour_test::FakeGraphic;

// Exercises the links between frames and what hangs on them: child frames, one attached object and
// a list of graphics. Linking takes a reference and sends an attach message down the linked
// branch; unlinking sends a detach message and gives the reference back. Reference counts are
// checked after each step, because a frame created by a test keeps that test's own reference
// beside the tree's. Recording frames and objects show which messages arrived and how often.
class FrameTreeTest : public SceneFixture {};

// A frame that records the messages it gets.
class RecordingFrame : public CGMRepere {
 public:
  // Records the id and then lets the normal handling run, so the frame still passes messages on as
  // usual.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    ids.push_back(id);
    return CGMRepere::HandleMessage(id, a1, a2);
  }
  std::vector<std::uint32_t> ids;
};

TEST_F(FrameTreeTest, AChildIsLinkedOnceWithOneAttachMessage) {
  CGMRepere* parent = NewFrame("parent");
  auto* child = new RecordingFrame();
  child->AddRef();
  parent->AddChildFrame(child);
  // The repeated add must change nothing: no second entry, message or reference.
  parent->AddChildFrame(child);
  EXPECT_EQ(parent->GetChildFrameCount(), 1);
  EXPECT_EQ(child->ids, std::vector<std::uint32_t>{EMSG_ATTACH});
  EXPECT_EQ(child->GetParentFrame(), parent);
  EXPECT_EQ(child->GetRefCount(), 2) << "the parent holds its own reference";

  CGMRepere* stranger = NewFrame("stranger");
  EXPECT_FALSE(stranger->RemoveChildFrame(child)) << "not its child";
  EXPECT_EQ(child->ids.size(), 1u);

  // The link's reference moves into the returned holder, so the child outlives the unlinking.
  // Resetting the holder takes the count from 2 to 1, the test's own.
  NodRef<CRepere> back = parent->RemoveChildFrame(child);
  EXPECT_EQ(back.Get(), child);
  EXPECT_EQ(child->ids.back(), EMSG_DETACH);
  EXPECT_EQ(child->GetParentFrame(), nullptr);
  EXPECT_EQ(parent->GetChildFrameCount(), 0);
  back.Reset();
  EXPECT_EQ(child->GetRefCount(), 1);
  for (CRepere* frame :
       {static_cast<CRepere*>(child), static_cast<CRepere*>(parent), static_cast<CRepere*>(stranger)}) {
    frame->Release();
  }
}

TEST_F(FrameTreeTest, ReleasingAllChildrenUnlinksOneStillHeldElsewhere) {
  CGMRepere* parent = NewFrame("parent");
  CGMRepere* kept = NewFrame("kept");
  CGMRepere* dropped = NewFrame("dropped");
  CGMRepere* grandchild = NewFrame("grandchild");
  parent->AddChildFrame(kept);
  parent->AddChildFrame(dropped);
  dropped->AddChildFrame(grandchild);
  // kept has two references and dropped now has one, so the clearing below unlinks the first and
  // destroys the second. The destroyed frame in turn releases grandchild, whose count goes from 2
  // to 1.
  dropped->Release();  // the tree's reference is now the only one
  parent->RemoveAllChildFrames();
  EXPECT_EQ(parent->GetChildFrameCount(), 0);
  EXPECT_EQ(parent->GetFirstChildFrame(), nullptr);
  EXPECT_EQ(kept->GetParentFrame(), nullptr) << "a child held elsewhere ends without parent";
  EXPECT_EQ(kept->GetRefCount(), 1);
  EXPECT_EQ(grandchild->GetParentFrame(), nullptr);
  EXPECT_EQ(grandchild->GetRefCount(), 1) << "its parent went and let it go";
  for (CRepere* frame :
       {static_cast<CRepere*>(parent), static_cast<CRepere*>(kept), static_cast<CRepere*>(grandchild)}) {
    frame->Release();
  }
}

TEST_F(FrameTreeTest, ChildrenComeInInsertionOrder) {
  CGMRepere* parent = NewFrame("parent");
  CGMRepere* first = NewFrame("first");
  CGMRepere* second = NewFrame("second");
  EXPECT_EQ(first->Init("first", parent), 0);
  second->Init("second", parent);
  // GetFirstChildFrame restarts the walk and GetNextChildFrame advances it, ending with null after
  // the last child.
  EXPECT_EQ(parent->GetFirstChildFrame(), first);
  EXPECT_EQ(parent->GetNextChildFrame(), second);
  EXPECT_EQ(parent->GetNextChildFrame(), nullptr);
  // Moving a child to another parent unlinks it from the first.
  first->AddChildFrame(second);
  EXPECT_EQ(parent->GetChildFrameCount(), 1);
  EXPECT_EQ(second->GetParentFrame(), first);
  for (CRepere* frame : {static_cast<CRepere*>(parent), static_cast<CRepere*>(first), static_cast<CRepere*>(second)}) {
    frame->Release();
  }
}

TEST_F(FrameTreeTest, SceneMessagesReachEveryObjectBelowButOthersStop) {
  CGMRepere* root = NewFrame("root");
  CGMRepere* child = NewFrame("child");
  auto* top = new RecordingObject();
  auto* below = new RecordingObject();
  top->AddRef();
  below->AddRef();
  // Both objects are attached before the frames are linked, so the single attach message counted
  // below comes from AddChildFrame.
  top->AttachToFrame(root);
  below->AttachToFrame(child);
  root->AddChildFrame(child);
  child->Release();
  EXPECT_EQ(below->Count(EMSG_ATTACH), 1);
  EXPECT_EQ(top->Count(EMSG_ATTACH), 0) << "only what is below the frame attached";
  // The group message travels from the root to both objects, while the reserved one is not handed
  // down to the child's object.
  SendMsg(root, EMSG_GROUP_LEAVE, 0, 0);
  SendMsg(root, EMSG_RESERVED_5, 0, 0);
  EXPECT_EQ(top->Count(EMSG_GROUP_LEAVE), 1);
  EXPECT_EQ(below->Count(EMSG_GROUP_LEAVE), 1);
  EXPECT_EQ(below->Count(EMSG_RESERVED_5), 0);
  root->Release();
}

TEST_F(FrameTreeTest, TheFrameHoldsTheReferenceItsObjectsOwnerHandedOver) {
  CGMRepere* frame = NewFrame();
  bool destroyed = false;
  struct Tracked : RecordingObject {
    explicit Tracked(bool* gone) : m_gone(gone) {}
    ~Tracked() override { *m_gone = true; }
    bool* m_gone;
  };
  auto* object = new Tracked(&destroyed);
  object->AddRef();
  // The frame takes over the caller's reference without adding one, so the count stays at 1.
  frame->SetAttachedObject(object);
  EXPECT_EQ(object->GetFrame(), frame);
  EXPECT_EQ(object->GetRefCount(), 1);
  // Setting the same object again must be noticed first: releasing the old one before storing the
  // new would destroy it, since the frame holds its only reference.
  frame->SetAttachedObject(object);
  EXPECT_EQ(object->GetRefCount(), 1) << "unchanged: nothing happens";

  object->AddRef();  // the test keeps it past the frame
  frame->Release();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(object->GetFrame(), nullptr) << "the object forgets a frame that went";
  object->Release();
  EXPECT_TRUE(destroyed);
}

TEST_F(FrameTreeTest, WithoutObjectTheGraphicsAreScaledShownAndMeasured) {
  CGMRepere* frame = NewFrame();
  CVect3 min;
  CVect3 max;
  // With nothing to measure the call returns false and leaves an inverted box, its minimum above
  // its maximum, so any real point compared with it would replace both ends.
  EXPECT_FALSE(frame->GetBoundingBox(&min, &max, 0));
  ExpectNear(min, CVect3(100000, 100000, 100000), 0.0f);
  ExpectNear(max, CVect3(-100000, -100000, -100000), 0.0f);
  // Preset to 9 so that the zero scale checked next must have been written by the call.
  CVect3 scale(9, 9, 9);
  frame->GetScale(&scale);
  ExpectNear(scale, CVect3(0, 0, 0), 0.0f);

  auto* graphic = new FakeGraphic();
  graphic->boxMin = CVect3(-1, 0, -2);
  graphic->boxMax = CVect3(1, 3, 2);
  frame->AddGraphic(graphic);
  // The second add is ignored, which leaves one attach and one reference.
  frame->AddGraphic(graphic);
  EXPECT_EQ(graphic->attaches, 1);
  EXPECT_EQ(graphic->GetRefCount(), 1) << "the frame holds its own reference";
  frame->SetPosition(CVect3(10, 0, 0), framework::kWorldFrame, false);
  // With 0 the box is in world space: x goes from -1 to -1 + 10 = 9. With -1, below, the frame's
  // position is left out and the maximum stays (1, 3, 2).
  ASSERT_TRUE(frame->GetBoundingBox(&min, &max, 0));
  ExpectNear(min, CVect3(9, 0, -2), 0.0f);
  ASSERT_TRUE(frame->GetBoundingBox(&min, &max, -1));
  ExpectNear(max, CVect3(1, 3, 2), 0.0f);
  const CVect3 doubled(2, 2, 2);
  frame->SetScale(&doubled, true);
  frame->GetScale(&scale);
  ExpectNear(scale, doubled, 0.0f);
  frame->SetVisible(false);
  EXPECT_FALSE(graphic->shown);
  frame->SetActive(false);
  EXPECT_EQ(graphic->detaches, 1) << "an active graphic is detached";
  // The extra reference keeps the graphic alive past its removal, so that its count can be read as
  // it falls from 2 to 1.
  graphic->AddRef();
  frame->RemoveGraphic(graphic);
  EXPECT_EQ(frame->GetFirstGraphic(), nullptr);
  EXPECT_EQ(graphic->GetRefCount(), 1);
  graphic->Release();
  frame->Release();
}

}  // namespace
}  // namespace scene_test
