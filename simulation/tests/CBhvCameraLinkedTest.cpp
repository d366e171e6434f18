// The linked camera: placed on the offset point and aimed at the target, smoothing and pinning,
// the saved offsets, the link dropped with its object, and the "BHVL" file.
#include "simulation/behaviours/CBhvCameraLinked.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/io/StreamResultCodes.h"
#include "simulation/tests/SeaTestSupport.h"

namespace sea_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;

// A boat frame at (10, 0, 20) turned a quarter turn, a camera on its own frame, and the behaviour
// on the boat frame linking the camera.
class CameraLinkedTest : public SeaFixture {
 protected:
  // Boat and camera get frames of their own, so the camera moves only when the behaviour writes
  // its frame. The turned boat keeps offsets in boat axes apart from world axes: an offset added
  // without the boat's rotation would land in the wrong place.
  void SetUp() override {
    SeaFixture::SetUp();
    boat = NewFrame("Bateau");
    boat->SetPosition(CVect3(10.0f, 0.0f, 20.0f), framework::kWorldFrame, false);
    boat->SetAngles(0.0f, kPi / 2.0f, 0.0f, -1, false);
    eye = NewFrame("Camera 1");
    camera = new CGMCamera();
    camera->AddRef();
    camera->SetName("Camera 1");
    camera->AttachToFrame(eye);
    link = behaviour_test::MadeWithReference<CBhvCameraLinked>();
    ASSERT_TRUE(boat->AddBehaviour(link));
    link->SetLinkedObject(camera);
    link->cameraOffset = CVect3(0.0f, 6.0f, -25.0f);
    link->targetOffset = CVect3(0.0f, 3.0f, 10.0f);
    // Both offsets are saved after they are set, so a later restore has (0, 6, -25) and (0, 3, 10)
    // to return to. Saving before the assignments would keep the earlier values and fail the
    // restore checks.
    link->SaveCameraOffset();
    link->SaveTargetOffset();
  }
  void TearDown() override {
    eye->Release();
    boat->Release();
    SeaFixture::TearDown();
  }
  // The expected world place is worked out from the boat's transform at the time of the call, so
  // call it after the boat has moved. A value taken earlier keeps the old place, which the
  // smoothing test uses on purpose.
  CVect3 OnBoat(const CVect3& offset) {
    CVect3 w;
    boat->TransformPoint(&w, offset.x, offset.y, offset.z);
    return w;
  }
  // Read from the frame and not from the camera object, since the behaviour places the linked
  // object by moving its frame.
  CVect3 CameraPlace() {
    CVect3 p;
    eye->GetPosition(&p, framework::kWorldFrame);
    return p;
  }

  CGMRepere* boat = nullptr;
  CGMRepere* eye = nullptr;
  CGMCamera* camera = nullptr;
  CBhvCameraLinked* link = nullptr;
};

TEST_F(CameraLinkedTest, WithEveryFactorOneTheCameraSitsOnTheOffsetPointAndLooksAtTheTarget) {
  // A factor of 1 covers the whole distance in one step, so there is no lag to allow for. The
  // target factors matter as well, because the aim point is smoothed apart from the camera's
  // place.
  link->cameraSmoothXZ = link->cameraSmoothY = link->targetSmoothXZ = link->targetSmoothY = 1.0f;
  boat->ActivateBehaviour(link);
  for (int frame = 0; frame < 3; ++frame) {
    boat->SetPosition(CVect3(10.0f + 4.0f * frame, 0.0f, 20.0f), framework::kWorldFrame, false);
    ASSERT_EQ(link->Process(), 1);
    ExpectNearVector(CameraPlace(), OnBoat(link->cameraOffset), 1e-3f);
    CVect3 direction;
    CVect3 up;
    camera->GetAxes(&direction, &up, framework::kWorldFrame);
    CVect3 toTarget = OnBoat(link->targetOffset) - CameraPlace();
    // The axis from GetAxes is compared as a unit vector, so the difference is normalised first.
    // Its length cannot be zero here: the offsets differ by (0, -3, 35), about 35.1 long.
    toTarget = toTarget * (1.0f / std::sqrt(toTarget.LengthSquared()));
    ExpectNearVector(direction, toTarget, 1e-3f);
  }
}

TEST_F(CameraLinkedTest, TheFirstStepPlacesAtOnceThenSmoothingFollowsAndAZeroFactorHolds) {
  link->cameraSmoothXZ = 0.5f;
  link->cameraSmoothY = 0.0f;
  boat->ActivateBehaviour(link);
  // The first step after activation ignores the factors. With a height factor of 0 the camera
  // could otherwise never reach its starting height.
  link->Process();
  const CVect3 start = OnBoat(link->cameraOffset);
  ExpectNearVector(CameraPlace(), start, 1e-3f);
  boat->SetPosition(CVect3(10.0f, 8.0f, 28.0f), framework::kWorldFrame, false);
  link->Process();
  const CVect3 moved = OnBoat(link->cameraOffset);
  // The boat went from z 20 to 28, so the offset point moved by 8 and a factor of 0.5 leaves the
  // camera 4 beyond its start. The height rose by 8 too, but its factor of 0 holds it.
  EXPECT_NEAR(CameraPlace().z, (start.z + moved.z) * 0.5f, 1e-3f);
  EXPECT_NEAR(CameraPlace().y, start.y, 1e-4f);
}

TEST_F(CameraLinkedTest, APinnedHeightHoldsUntilTheCameraOffsetIsRestored) {
  boat->ActivateBehaviour(link);
  link->pinnedHeight = 42.0f;
  // With the boat at height 0, an offset of (1, 1, 1) cannot give a height near 42, so the check
  // passes only through the pin.
  link->cameraOffset = CVect3(1.0f, 1.0f, 1.0f);
  link->Process();
  EXPECT_FLOAT_EQ(CameraPlace().y, 42.0f);
  ASSERT_EQ(link->RestoreState(), 1);
  EXPECT_EQ(link->pinnedHeight, 0.0f);
  ExpectNearVector(link->cameraOffset, CVect3(0.0f, 6.0f, -25.0f));
}

TEST_F(CameraLinkedTest, AnObjectThatIsNotACameraIsMovedButNotTurned) {
  NodRef<CObjQRN> buoy = NodRef<CObjQRN>::Adopt(new CObjQRN());
  CGMRepere* place = NewFrame("Bouee");
  buoy->AddRef();
  buoy->AttachToFrame(place);
  // This replaces the camera linked in SetUp. The behaviour accepts any CObjQRN, and
  // GetLinkedCamera answers null when the object is not a camera.
  link->SetLinkedObject(buoy.Get());
  EXPECT_EQ(link->GetLinkedCamera(), nullptr);
  link->cameraSmoothXZ = link->cameraSmoothY = 1.0f;
  boat->ActivateBehaviour(link);
  link->Process();
  CVect3 p;
  place->GetPosition(&p, framework::kWorldFrame);
  ExpectNearVector(p, OnBoat(link->cameraOffset), 1e-3f);
  buoy.Reset();
  place->Release();
}

TEST_F(CameraLinkedTest, TheLinkIsDroppedWhenTheLinkedObjectsFrameLeavesTheScene) {
  // The message names the linked camera's frame, not the boat's. The pointer travels as an
  // integer, so it is first converted to the base type named here; with several bases the address
  // can depend on that type.
  link->HandleMessage(EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(static_cast<CObjBhv*>(eye)), 0);
  EXPECT_EQ(link->GetLinkedObject(), nullptr);
  EXPECT_EQ(link->GetLinkedId(), 0);
  EXPECT_EQ(link->Process(), 0);
}

TEST_F(CameraLinkedTest, TheFileRoundTripsTheOffsetsFactorsAndTheLinkedCamera) {
  link->cameraSmoothXZ = 0.25f;
  link->targetSmoothY = 0.75f;
  link->spareOffsetA = CVect3(1.0f, 2.0f, 3.0f);
  ASSERT_EQ(link->Save(), 0u);
  // An id of 0 means no link, so a nonzero id is required before the ids are compared; two zeros
  // would match without proving anything.
  ASSERT_NE(camera->GetId(), 0);
  NodRef<CBhvCameraLinked> read = NodRef<CBhvCameraLinked>::Adopt(new CBhvCameraLinked());
  ASSERT_EQ(read->LoadById(link->GetId()), 0u);
  EXPECT_EQ(read->GetLinkedId(), camera->GetId());
  EXPECT_FLOAT_EQ(read->cameraSmoothXZ, 0.25f);
  EXPECT_FLOAT_EQ(read->targetSmoothY, 0.75f);
  ExpectNearVector(read->cameraOffset, CVect3(0.0f, 6.0f, -25.0f));
  ExpectNearVector(read->targetOffset, CVect3(0.0f, 3.0f, 10.0f));
  ExpectNearVector(read->spareOffsetA, CVect3(1.0f, 2.0f, 3.0f));
  // The live offset is cleared before the restore, so the value that returns must be the saved
  // copy made by the load.
  read->cameraOffset = CVect3();
  read->RestoreCameraOffset();
  ExpectNearVector(read->cameraOffset, CVect3(0.0f, 6.0f, -25.0f));
}

TEST_F(CameraLinkedTest, AnotherSectionTagFailsAfterTheOffsetsAreSavedAsTheirOwnCopies) {
  CBhvCameraLinked read;
  read.cameraOffset = CVect3(1.0f, 2.0f, 3.0f);
  read.targetSmoothXZ = 0.5f;
  ChunkBuilder b;
  // The base part is complete and the behaviour's own section carries a foreign tag, so the read
  // gets as far as that section and fails there.
  b.Named("BhvObjectLinked").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End().Begin("SBHX", 1).End();
  EXPECT_EQ(ReadChunksInto(read, b.Bytes()), framework::kErrWrongTag);
  read.cameraOffset = CVect3();
  read.targetSmoothXZ = 0.1f;
  // The test never saved these values itself. Getting (1, 2, 3) and 0.5 back shows that the read
  // copied the current settings before it failed.
  read.RestoreState();
  ExpectNearVector(read.cameraOffset, CVect3(1.0f, 2.0f, 3.0f));
  EXPECT_FLOAT_EQ(read.targetSmoothXZ, 0.5f);
}

}  // namespace
}  // namespace sea_test
