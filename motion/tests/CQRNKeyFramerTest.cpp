// The key-framer: the current instance and its node manager, start and stop, the track list,
// and what is left after it goes.
#include "motion/CQRNKeyFramer.h"

#include <gtest/gtest.h>

#include "motion/CMNodeManager.h"
#include "motion/CQRNPath.h"
#include "motion/CQRNTrack.h"
#include "motion/tests/AnimationTestSupport.h"

namespace {

using animation_test::AnimationFixture;

class CQRNKeyFramerTest : public AnimationFixture {};

TEST_F(CQRNKeyFramerTest, InitMakesTheProcessWideNodeManager) {
  EXPECT_EQ(CQRNKeyFramer::Instance(), keyFramer);
  ASSERT_NE(CQRNKeyFramer::NodeManager(), nullptr);
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), keyFramer->GetOwnNodeManager());
  EXPECT_EQ(keyFramer->GetClassId(), 0x80000578u);
  CQRNKeyFramer fresh;
  EXPECT_EQ(CQRNKeyFramer::Instance(), &fresh);
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), nullptr);
  EXPECT_TRUE(fresh.Init());
  EXPECT_NE(CQRNKeyFramer::NodeManager(), nullptr);
}

TEST_F(CQRNKeyFramerTest, StartStopAndTickKeepTheTracks) {
  CQRNTrack track;
  EXPECT_TRUE(keyFramer->RegisterTrack(&track));
  EXPECT_FALSE(keyFramer->IsRunning());
  keyFramer->Start();
  EXPECT_TRUE(keyFramer->IsRunning());
  keyFramer->Tick();
  EXPECT_EQ(keyFramer->GetTrackCount(), 1);
  keyFramer->Stop();
  EXPECT_FALSE(keyFramer->IsRunning());
  // A second Init starts over with an empty list and an empty manager.
  keyFramer->GetOwnNodeManager()->SetTime(3.0f);
  EXPECT_TRUE(keyFramer->Init());
  EXPECT_EQ(keyFramer->GetTrackCount(), 0);
  ASSERT_NE(keyFramer->GetOwnNodeManager(), nullptr);
  EXPECT_EQ(keyFramer->GetOwnNodeManager()->GetTime(), 0.0f);
}

TEST_F(CQRNKeyFramerTest, RegisterAndUnregisterRefuseWhatTheyCannotDo) {
  CQRNTrack track;
  CQRNTrack other;
  EXPECT_TRUE(keyFramer->RegisterTrack(&track));
  EXPECT_FALSE(keyFramer->RegisterTrack(&track));
  EXPECT_EQ(keyFramer->GetTrackCount(), 1);
  EXPECT_FALSE(keyFramer->RegisterTrack(nullptr));
  EXPECT_FALSE(keyFramer->UnregisterTrack(&other));
  EXPECT_FALSE(keyFramer->UnregisterTrack(nullptr));
  EXPECT_TRUE(keyFramer->UnregisterTrack(&track));
  EXPECT_FALSE(keyFramer->UnregisterTrack(&track));
  EXPECT_EQ(keyFramer->GetTrackCount(), 0);
}

TEST_F(CQRNKeyFramerTest, PathsThatGoLeaveNothingBoundToTheTime) {
  // Every race load makes and drops paths; the time must not keep writing into their nodes.
  CMNodeManager* manager = keyFramer->GetOwnNodeManager();
  const std::uint32_t nodes = manager->GetNodeCount();
  const std::uint32_t bound = manager->GetBoundInputCount();
  for (int load = 0; load < 3; ++load) {
    auto* path = new CQRNPath();
    path->AddRef();
    path->OnInit("path", nullptr);
    EXPECT_EQ(manager->GetBoundInputCount(), bound + CQRNPath::kChannelCount);
    path->Release();
    EXPECT_EQ(manager->GetNodeCount(), nodes);
    EXPECT_EQ(manager->GetBoundInputCount(), bound);
  }
}

TEST_F(CQRNKeyFramerTest, AfterDestructionNothingIsCurrent) {
  CQRNTrack track;
  keyFramer->RegisterTrack(&track);
  ReleaseKeyFramer();
  EXPECT_EQ(CQRNKeyFramer::Instance(), nullptr);
  EXPECT_EQ(CQRNKeyFramer::NodeManager(), nullptr);
  // The track outlives the key-framer and goes without touching it.
}

}  // namespace
