// Cameras: the view-projection of the engine-side camera, the fov clamp and degenerate lenses, the
// camera registry and the current camera, the moves carried out on the frame, a camera without a
// frame, and the camera file.
#include "engine3d/scene/CGMCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "engine3d/tests/SceneTestSupport.h"
#include "framework/io/StreamResultCodes.h"

namespace scene_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;
using framework::CMat4;
using framework::CVect4;

constexpr float kPi = std::numbers::pi_v<float>;

// Screen x, y and depth of a world point: M·(p, 1) divided by its w.
CVect3 Project(const CMat4& m, const CVect3& p) {
  // Row i of the matrix is dotted with (p, 1), so the translation sits in the w column and out[3]
  // is the divisor. Nothing guards against a divisor of 0, so pass points that lie in front of the
  // camera.
  float out[4];
  for (int i = 0; i < 4; ++i) out[i] = m[i].x * p.x + m[i].y * p.y + m[i].z * p.z + m[i].w;
  return CVect3(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

// Stops at the first infinite or not-a-number element of the 16.
bool AllFinite(const CMat4& m) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!std::isfinite(m[i][j])) return false;
    }
  }
  return true;
}

// Gives each test a camera attached to a frame of its own that is not yet in a scene. The frame
// owns the camera through the reference handed over in SetUp, so the camera pointer here is just a
// view that dies with the frame.
class CameraTest : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    frame = NewFrame("eye");
    camera = new CGMCamera();
    camera->AddRef();
    camera->AttachToFrame(frame);  // the frame takes the reference over
  }
  void TearDown() override {
    // Releasing the frame is enough, because it holds the camera's reference; a Release on the
    // camera as well would be one too many. The base class is torn down last, the reverse of
    // SetUp.
    frame->Release();
    SceneFixture::TearDown();
  }
  // Relies on the attached frame: without one GetPosition leaves its output as it was, as a later
  // test shows.
  CVect3 Position() {
    CVect3 p;
    camera->GetPosition(&p, framework::kWorldFrame);
    return p;
  }

  CGMRepere* frame = nullptr;
  CGMCamera* camera = nullptr;
};

TEST_F(CameraTest, TheTargetIsTheCentreAndNearAndFarAreDepthsZeroAndOne) {
  camera->SetFov(kPi / 3);
  camera->SetNear(1.0f);
  frame->SetPosition(CVect3(10, 5, -3), framework::kWorldFrame, false);
  frame->SetAngles(0.2f, 0.9f, 0.0f, -1, false);
  camera->BuildViewProjection();
  const CMat4& m = camera->GetViewProjection();
  CVect3 direction;
  CVect3 up;
  camera->GetAxes(&direction, &up, framework::kWorldFrame);
  const CVect3 eye = Position();
  const CVect3 target = camera->GetBasisTarget();
  // The basis target lies where the half height fills half the widened angle. With fov pi/3 the
  // tangent is about 0.914, so the target is about 300 / 0.914 = 328 units ahead of the eye, hence
  // the loose tolerance of 1e-2.
  ExpectNear(target, eye + direction * (camera->GetHalfHeight() / std::tan(kPi / 3 * 1.414f / 2)), 1e-2f);
  const CVect3 centre = Project(m, target);
  // Screen coordinates put the middle of the view at 0.5, not at 0.
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  // Near was set to 1, so a point one unit ahead must land on depth 0, and one at kFarDistance on
  // depth 1.
  EXPECT_NEAR(Project(m, eye + direction * 1.0f).z, 0.0f, 1e-4f);
  EXPECT_NEAR(Project(m, eye + direction * CGMCamera::kFarDistance).z, 1.0f, 1e-4f);
  // Up on the screen is towards y = 0.
  EXPECT_LT(Project(m, target + up * 10.0f).y, 0.5f);
}

TEST_F(CameraTest, EachBuildFollowsTheCameraAsItIsThen) {
  camera->SetFov(1.0f);
  frame->SetPosition(CVect3(0, 5, 0), framework::kWorldFrame, false);
  camera->BuildViewProjection();
  // Taken by value: the getter returns a reference to the camera's own matrix, so a reference here
  // would follow the later builds and compare the matrix with itself.
  const CMat4 first = camera->GetViewProjection();
  camera->BuildViewProjection();
  // Compared bit for bit, so a rebuild of an unmoved camera may not even differ in rounding.
  EXPECT_EQ(std::memcmp(&first, &camera->GetViewProjection(), sizeof(CMat4)), 0) << "nothing moved";
  frame->SetPosition(CVect3(40, 5, -7), framework::kWorldFrame, false);
  camera->BuildViewProjection();
  const CVect3 target = camera->GetBasisTarget();
  const CVect3 centre = Project(camera->GetViewProjection(), target);
  EXPECT_NEAR(centre.x, 0.5f, 1e-5f) << "the matrix of the moved camera";
  EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
  EXPECT_GT(std::fabs(Project(first, target).x - 0.5f), 0.01f) << "the old matrix did not see it centred";
  // A lens change alone, without a move, must also reach the next build: the depth 0 plane shifts
  // to 50 units ahead.
  camera->SetNear(50.0f);
  camera->BuildViewProjection();
  CVect3 direction;
  CVect3 up;
  camera->GetAxes(&direction, &up, framework::kWorldFrame);
  EXPECT_NEAR(Project(camera->GetViewProjection(), Position() + direction * 50.0f).z, 0.0f, 1e-4f) << "the new near";
}

TEST_F(CameraTest, TheHalfHeightOfTheDefaultViewportIsNotQuite300) {
  camera->SetFov(1.0f);
  camera->UpdateBasis();
  // A round 300 would be off by 0.005, fifty times the tolerance, so the check tells the two
  // apart.
  EXPECT_NEAR(camera->GetHalfHeight(), 299.995f, 1e-4f);
  camera->SetFar(50.0f);
  camera->BuildViewProjection();
  EXPECT_EQ(camera->GetFarDistance(), CGMCamera::kFarDistance) << "far stays 20000";
}

TEST_F(CameraTest, FovIsClampedIntoItsUsableRange) {
  struct Case {
    float given;
    float stored;
  };
  // The cases cover both ends, a value just over the upper limit (1.57075 becomes 1.57074), one
  // left alone, and NaN, which must end at the lower limit. A plain std::clamp would hand NaN
  // back, since its comparisons with NaN are false.
  for (const Case& c : {Case{0.0f, 0.00001f}, Case{-1.0f, 0.00001f}, Case{2.0f, 1.57074f}, Case{1.57075f, 1.57074f},
                        Case{0.9f, 0.9f}, Case{NAN, 0.00001f}}) {
    camera->SetFov(c.given);
    EXPECT_FLOAT_EQ(camera->GetFov(), c.stored) << c.given;
  }
}

TEST_F(CameraTest, NoLensGivesAnInfiniteOrNotANumberMatrix) {
  // With fov 0 the tangent that divides the half height is 0 as well.
  CGMCamera lensless;  // fov still 0, as before its file or SetFov
  lensless.BuildViewProjection();
  EXPECT_TRUE(AllFinite(lensless.GetViewProjection()));
  camera->SetFov(1.0f);
  // Near equal to far leaves a depth range of zero to divide by.
  camera->SetNear(CGMCamera::kFarDistance);
  camera->BuildViewProjection();
  EXPECT_TRUE(AllFinite(camera->GetViewProjection()));
}

TEST_F(CameraTest, TheRegistryIsOrderedByIdWithAutomaticKeysFirst) {
  std::vector<CGMCamera*> made;
  // Makes a camera without registering it. No reference is counted on these, so the test owns them
  // through the list and deletes them itself.
  auto make = [&made](std::int32_t id) {
    made.push_back(new CGMCamera());
    made.back()->SetId(id);
    return made.back();
  };
  CGMCamera* five = make(5);
  CGMCamera* three = make(3);
  EXPECT_TRUE(RegisterCamera(five));
  EXPECT_TRUE(RegisterCamera(three));
  EXPECT_EQ(GetCameraByIndex(0), three);
  EXPECT_EQ(GetCameraByIndex(1), five);
  CGMCamera* first = make(0);
  CGMCamera* second = make(0);
  RegisterCamera(first);
  // The order is now first, second, three, five: cameras with id 0 go ahead of the numbered ones
  // and keep their order of registration.
  RegisterCamera(second);
  EXPECT_EQ(GetCameraByIndex(0), first);
  EXPECT_EQ(GetCameraByIndex(1), second);
  EXPECT_FALSE(RegisterCamera(make(5))) << "key 5 is taken";
  EXPECT_EQ(GetCameraCount(), 4);
  EXPECT_EQ(GetCameraByIndex(4), nullptr);
  EXPECT_EQ(GetCameraByIndex(-1), nullptr);

  EXPECT_TRUE(SetCurrentCamera(five));
  EXPECT_EQ(GetCurrentCameraIndex(), 3);
  EXPECT_EQ(GetCurrentCamera(), five);
  EXPECT_FALSE(SetCurrentCamera(camera)) << "not registered";
  EXPECT_FALSE(SetCurrentCamera(nullptr));
  // Three entries remain, at indices 0 to 2, while the current index stays 3 and so points past
  // the end. It does not follow camera five down to index 2.
  EXPECT_TRUE(UnregisterCamera(three));
  EXPECT_EQ(GetCurrentCamera(), nullptr) << "the index is an ordinal";
  for (CGMCamera* c : made) delete c;
  EXPECT_EQ(GetCameraCount(), 0) << "destroyed cameras leave";
  // Emptying the registry leaves the index alone too.
  EXPECT_EQ(GetCurrentCameraIndex(), 3);
  CGMCamera another;
  EXPECT_EQ(GetCurrentCameraIndex(), 0) << "making a camera resets the index";
}

TEST_F(CameraTest, ACameraJoinsWhenItsFrameIsAttachedAndLeavesWhenDetached) {
  CGMRepere* scene = NewFrame("scene");
  scene->AddChildFrame(frame);
  // Hanging the frame under a scene frame registers the camera, with no call to RegisterCamera.
  ASSERT_EQ(GetCameraCount(), 1);
  SetCameraViewports(10.0f, 20.0f, 1023.99f, 767.99f);
  EXPECT_EQ(camera->GetViewX(), 10.0f);
  EXPECT_EQ(camera->GetViewHeight(), 767.99f);
  // Reset drops the reference that the removal hands back; the fixture still holds its own for
  // TearDown.
  scene->RemoveChildFrame(frame).Reset();
  EXPECT_EQ(GetCameraCount(), 0);
  scene->Release();
}

TEST_F(CameraTest, OrbitingTurnsThePositionAboutTheVerticalAndLowersTheHeading) {
  camera->SetPosition(10, 5, 0, framework::kWorldFrame);
  const float heading = camera->GetHeading();
  camera->OrbitAround(0, 0, 0, kPi / 2);
  // A quarter turn takes x = 10 to z = 10 and keeps the height of 5.
  ExpectNear(Position(), CVect3(0, 5, 10), 1e-5f);
  EXPECT_FLOAT_EQ(camera->GetHeading(), heading - kPi / 2);
}

TEST_F(CameraTest, LevelStrafeFollowsTheDirectionUnnormalised) {
  camera->StrafeLevel(2);
  ExpectNear(Position(), CVect3(2, 0, 0));
  frame->SetAxes(CVect3(0.6f, 0.8f, 0), CVect3(0, 0, 1), framework::kWorldFrame, false);
  camera->StrafeLevel(2);
  // The step is the amount times (d.z, 0, -d.x) of the direction d. For (0.6, 0.8, 0) that is 2 x
  // -0.6 = -1.2 along z; a normalised step would have been -2.
  ExpectNear(Position(), CVect3(2, 0, -1.2f));
}

TEST_F(CameraTest, LookingAtAPointTurnsTheFrameAndRemembersThePoint) {
  camera->LookAt(10, 0, 0, framework::kWorldFrame);
  CVect3 direction;
  CVect3 up;
  camera->GetAxes(&direction, &up, framework::kWorldFrame);
  ExpectNear(direction, CVect3(1, 0, 0));
  ExpectNear(up, CVect3(0, 1, 0));
  // The point is kept exactly as given, unlike the basis target, whose distance comes from the
  // lens.
  ExpectNear(camera->GetTarget(), CVect3(10, 0, 0), 0.0f);
}

// A camera counting the position messages its frame sends it.
class CountingCamera : public CGMCamera {
 public:
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    // Counts first, then passes the message on so the camera still does its own handling.
    positions += id == EMSG_POSITION_SET ? 1 : 0;
    return CGMCamera::HandleMessage(id, a1, a2);
  }
  int positions = 0;
};

TEST_F(CameraTest, ZeroMovesDoNothingAtAll) {
  CGMRepere* other = NewFrame("other");
  auto* counting = new CountingCamera();
  counting->AddRef();
  counting->AttachToFrame(other);
  counting->MoveForward(0);
  counting->MoveUp(0);
  counting->Raise(0);
  EXPECT_EQ(counting->positions, 0);
  // The control: it proves that a real move reaches the counter, without which the zero above
  // would show nothing.
  counting->Raise(1);
  EXPECT_EQ(counting->positions, 1);
  other->Release();
}

TEST_F(CameraTest, WithoutAFrameOperationsDoNothingButSettingsAreKept) {
  CGMCamera loose;
  // A marker value that must survive, as GetPosition has no frame to read from.
  CVect3 p(7, 7, 7);
  loose.SetPosition(1, 2, 3, framework::kWorldFrame);
  loose.MoveForward(5);
  loose.OrbitAround(0, 0, 0, 1);
  loose.LookAt(1, 0, 0, framework::kWorldFrame);
  loose.GetPosition(&p, framework::kWorldFrame);
  ExpectNear(p, CVect3(7, 7, 7), 0.0f);
  // Roll and heading are stored in the camera itself, so they can be read back without a frame.
  loose.SetRoll(0.5f);
  loose.SetHeading(0.25f);
  EXPECT_EQ(loose.GetRoll(), 0.5f);
  EXPECT_EQ(loose.GetHeading(), 0.25f);
}

TEST_F(CameraTest, TheCameraFileKeepsTheLensAndRefusesAnotherSection) {
  camera->CreateFromName("lens");
  camera->SetFov(0.7f);
  camera->SetNear(3.0f);
  camera->SetFar(900.0f);
  camera->SetRoll(0.25f);
  // Starts at a non-zero value so that the 0 checked below must have been written by the call.
  std::uint32_t written = 1;
  const auto bytes = WrittenChunks(*camera, &written);
  ASSERT_EQ(written, 0u);
  CGMCamera copy;
  ASSERT_EQ(ReadChunksInto(copy, bytes), 0u);
  EXPECT_FLOAT_EQ(copy.GetFov(), 0.7f);
  EXPECT_FLOAT_EQ(copy.GetNear(), 3.0f);
  EXPECT_FLOAT_EQ(copy.GetFar(), 900.0f);
  EXPECT_FLOAT_EQ(copy.GetRoll(), 0.25f);
  // Not set in this test. The expected value is 3.1415 and not kPi, which the float comparison
  // would reject.
  EXPECT_FLOAT_EQ(copy.GetHeading(), 3.1415f);

  ChunkBuilder other;
  // The leading sections match those of the third builder, so the refusal comes from the SCAX tag
  // where SCAM is expected.
  other.Named("lens").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("SCAX", 1).End();
  EXPECT_EQ(ReadChunksInto(copy, other.Bytes()), framework::kErrWrongTag);
  ChunkBuilder shortDistances;
  shortDistances.Named("lens").Begin("SBHV", 1).Begin("BHVS", 1).U16(0).End().End().Begin("SCAM", 1);
  // The tags are right here, but the CCAM chunk ends after a single float, so reading its values
  // runs short.
  shortDistances.Begin("CCAM", 1).F32(1).End().End();
  EXPECT_EQ(ReadChunksInto(copy, shortDistances.Bytes()), framework::kErrChunkRead);
}

}  // namespace
}  // namespace scene_test
