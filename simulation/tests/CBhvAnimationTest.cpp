// The animation behaviour: single and looping plays on a track, relative plays and their origin
// captures, the track found by id, the track leaving, saved contexts and the files of both root
// versions.
#include "simulation/behaviours/CBhvAnimation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/time/GameClock.h"
#include "motion/CQRNKey.h"
#include "motion/CQRNTrack.h"
#include "platform/fs/Fs.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using namespace behaviour_test;

// The animations are told to send this id and the counter subscribes to it, so both sides have to
// use the same constant.
constexpr std::uint32_t kCountedMessage = EMSG_SOUND_EVENT;

// A track of keys at 0 and durationMs that records what the behaviour asks of it.
class RecordingTrack : public CQRNTrack {
 public:
  // The keys are members and the track is given their addresses, so they live exactly as long as
  // the track. A duration of 0 adds the first key alone, which makes a track without length
  // instead of two keys at the same time.
  explicit RecordingTrack(std::uint32_t durationMs) {
    m_first.SetTime(0);
    m_last.SetTime(durationMs);
    AddKey(&m_first);
    if (durationMs > 0) AddKey(&m_last);
  }
  // Nothing is posed; the call is only recorded. The base mode is read at the moment of each
  // apply, so the list shows the mode in force for that frame and not the one set last.
  void Apply(std::uint32_t timeMs, CNod* target, bool) override {
    applied.push_back(timeMs);
    lastTarget = target;
    baseModes.push_back(GetBaseMode());
  }
  void CaptureBase(CNod*) override { captures.push_back(applied.size()); }
  bool AttachContext(CNod* user) override {
    saved = user;
    return true;
  }
  bool RestoreContext(CNod* user) override {
    restored = user;
    return true;
  }

  std::vector<std::uint32_t> applied;
  std::vector<std::int32_t> baseModes;
  // Number of applies made before each capture.
  std::vector<std::size_t> captures;
  CNod* lastTarget = nullptr;
  CNod* saved = nullptr;
  CNod* restored = nullptr;

 private:
  CQRNKey m_first;
  CQRNKey m_last;
};

// Counts the messages it receives.
class MessageCounter : public CObjQRN {
 public:
  MessageCounter() { Subscribe(kCountedMessage); }
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    if (id == kCountedMessage) ++received;
    return CObjQRN::HandleMessage(id, a1, a2);
  }
  int received = 0;
};

class CBhvAnimationTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // Made once the message groups exist, so that it subscribes.
    receiver = std::make_unique<MessageCounter>();
    // The game clock is shared by the whole program, so it is put back in TearDown. Starting at
    // 50000 rather than 0 makes a play time that was not counted from the behaviour's start show
    // up in the recorded values.
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock().GameTime = 50000;
  }
  void TearDown() override {
    framework::TheGameClock() = m_savedClock;
    // The receiver goes before the registry is cleared and the base fixture is torn down, the
    // reverse of the order in SetUp.
    receiver.reset();
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  CBhvAnimation* Animation(CQRNTrack* track, bool loop, std::int32_t relative = 0) {
    auto* animation = MadeWithReference<CBhvAnimation>();
    animation->SetMessageId(kCountedMessage);
    animation->AddReceiver(receiver.get());
    animation->SetLoop(loop);
    animation->SetRelative(relative);
    EXPECT_TRUE(host.AddBehaviour(animation));
    // The track has to be in place before the activation below, because that starts the play and a
    // relative play captures its origin then.
    animation->SetTrack(track);
    host.ActivateBehaviour(animation);
    return animation;
  }
  // A track the fixture holds until after the host has let its behaviours go.
  RecordingTrack& Track(std::uint32_t durationMs) {
    tracks.push_back(NodRef<RecordingTrack>::Adopt(new RecordingTrack(durationMs)));
    return *tracks.back().Get();
  }
  // Frames at the play times given (ms since the behaviour's start at 50000).
  void RunAt(std::initializer_list<std::uint32_t> times) {
    for (std::uint32_t t : times) {
      // The times are absolute play times and not increments: RunAt({500, 1200}) runs frames at
      // clock 50500 and 51200, with nothing in between.
      framework::TheGameClock().GameTime = static_cast<std::int32_t>(50000 + t);
      host.ProcessBehaviours();
    }
  }

  std::unique_ptr<MessageCounter> receiver;
  // Declared before the host and so destroyed after it, since members go in reverse order. Moved
  // below the host, the tracks could go while animations on it still point at them.
  std::vector<NodRef<RecordingTrack>> tracks;
  CObjBhv host;

 private:
  framework::GameClock m_savedClock;
};

TEST_F(CBhvAnimationTest, ASinglePlayAppliesUpToTheEndThenTheLastPoseOnceAndSendsOnce) {
  RecordingTrack& track = Track(2000);
  CBhvAnimation* animation = Animation(&track, false);
  // The frame at 2000 gives the last pose, sends the message and ends the behaviour, so the frame
  // at 2100 adds nothing to any of the lists.
  RunAt({0, 1000, 1999, 2000, 2100});
  EXPECT_EQ(track.applied, (std::vector<std::uint32_t>{0, 1000, 1999, 2000}));
  EXPECT_EQ(track.lastTarget, &host);
  EXPECT_FALSE(animation->IsActive());
  EXPECT_EQ(receiver->received, 1);
}

TEST_F(CBhvAnimationTest, AFrameLateAtTheEndStillGetsExactlyTheLastPose) {
  RecordingTrack& track = Track(2000);
  Animation(&track, false);
  // The second frame comes 600 ms past the end. Its time is cut back to 2000, so the target rests
  // on the last key however late the frame is.
  RunAt({1500, 2600});
  EXPECT_EQ(track.applied, (std::vector<std::uint32_t>{1500, 2000}));
}

TEST_F(CBhvAnimationTest, ALoopingPlayWrapsTheTimeAndSendsOnlyAtTheEndOfTheFirstCycle) {
  RecordingTrack& track = Track(1000);
  CBhvAnimation* animation = Animation(&track, true);
  // With a cycle of 1000 ms, 1200 and 1900 fall in cycle 1 at 200 and 900, 2300 in cycle 2 at 300,
  // and 3100 in cycle 3 at 100. Three cycles have ended by then, yet the message has been sent
  // once.
  RunAt({500, 1200, 1900, 2300, 3100});
  EXPECT_EQ(track.applied, (std::vector<std::uint32_t>{500, 200, 900, 300, 100}));
  EXPECT_EQ(animation->GetLoopCount(), 3u);
  EXPECT_TRUE(animation->IsActive());
  EXPECT_EQ(receiver->received, 1);
  EXPECT_TRUE(track.captures.empty());
}

TEST_F(CBhvAnimationTest, ARelativeLoopCapturesItsOriginAtTheStartAndAtEveryNewCycle) {
  RecordingTrack& track = Track(1000);
  Animation(&track, true, 1);
  // The frames at 1100 and 2050 are the first of their cycles and capture again; 600 and 1500 fall
  // inside a cycle already begun and do not.
  RunAt({0, 600, 1100, 1500, 2050});
  // Before the first apply, then before the applies of cycles 1 and 2.
  EXPECT_EQ(track.captures, (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_EQ(track.baseModes.back(), 1);
}

TEST_F(CBhvAnimationTest, RelativeTwoIsRelativeWithoutAnyCapture) {
  RecordingTrack& track = Track(1000);
  Animation(&track, true, 2);
  // Each frame falls in a new cycle, where relative 1 would capture every time. With 2 the track
  // still gets the mode at each apply, but its origin is left alone.
  RunAt({0, 1500, 2500});
  EXPECT_TRUE(track.captures.empty());
  EXPECT_EQ(track.baseModes, (std::vector<std::int32_t>{2, 2, 2}));
}

TEST_F(CBhvAnimationTest, AResetPlaysAgainFromZeroWithAFreshCapture) {
  RecordingTrack& track = Track(1000);
  CBhvAnimation* animation = Animation(&track, false, 1);
  RunAt({0, 1000});
  ASSERT_FALSE(animation->IsActive());
  // The clock moves before the restart because play time is counted from it: the frame at 70250
  // must give 250, not 20250.
  framework::TheGameClock().GameTime = 70000;
  animation->Reset();
  // The finished single play made the behaviour inactive, so after the reset it has to be
  // activated again before frames reach it.
  host.ActivateBehaviour(animation);
  framework::TheGameClock().GameTime = 70250;
  host.ProcessBehaviours();
  EXPECT_EQ(track.applied.back(), 250u);
  EXPECT_EQ(track.captures.size(), 2u);
}

TEST_F(CBhvAnimationTest, ATrackOfNoDurationIsAppliedOnlyAtTimeZeroAndNeverEnds) {
  RecordingTrack& track = Track(0);
  CBhvAnimation* animation = Animation(&track, false);
  // For a track without length, times 10 and 5000 are not taken as past the end: no last pose, no
  // message, and the behaviour stays active.
  RunAt({0, 10, 5000});
  EXPECT_EQ(track.applied, (std::vector<std::uint32_t>{0}));
  EXPECT_TRUE(animation->IsActive());
  EXPECT_EQ(receiver->received, 0);
}

TEST_F(CBhvAnimationTest, TheTrackIsFoundByIdAtStartAndLeavesWithItsGroup) {
  RecordingTrack* track = &Track(1000);
  track->SetId(4242);
  ASSERT_TRUE(CObjQRN::Register(track));
  auto* animation = MadeWithReference<CBhvAnimation>();
  // Only the id is given; the track itself is looked up in the registry when the behaviour starts,
  // so it has to be registered before the activation.
  animation->SetTrackId(4242);
  ASSERT_TRUE(host.AddBehaviour(animation));
  host.ActivateBehaviour(animation);
  ASSERT_EQ(animation->GetTrack(), track);
  EXPECT_EQ(track->GetTargetCount(), 1);

  // The track gets the behaviour itself as the user of the saved context, not the host that it
  // animates.
  animation->SaveState();
  animation->RestoreState();
  EXPECT_EQ(track->saved, animation);
  EXPECT_EQ(track->restored, animation);

  // The message carries the departing track as its first argument. The behaviour then drops the
  // pointer, sets the id to 0 and takes its target off the track, so a later start cannot look for
  // the track again.
  SendMsg(animation, EMSG_GROUP_LEAVE, reinterpret_cast<std::intptr_t>(track), 0);
  EXPECT_EQ(animation->GetTrack(), nullptr);
  EXPECT_EQ(animation->GetTrackId(), 0);
  EXPECT_EQ(track->GetTargetCount(), 0);
}

TEST_F(CBhvAnimationTest, AnUnknownTrackIdLeavesTheBehaviourIdle) {
  auto* animation = MadeWithReference<CBhvAnimation>();
  animation->SetTrackId(777);
  ASSERT_TRUE(host.AddBehaviour(animation));
  host.ActivateBehaviour(animation);
  // Without a track there is no duration to reach, so even a late frame neither ends the play nor
  // fails.
  RunAt({0, 5000});
  EXPECT_EQ(animation->GetTrack(), nullptr);
  EXPECT_TRUE(animation->IsActive());
}

TEST_F(CBhvAnimationTest, TheFileKeepsThePlaySettingsAndAVersionOneRootReadsThePlainBehaviour) {
  CBhvAnimation animation;
  animation.SetName("flyby");
  animation.SetMessageId(kCountedMessage);
  animation.SetTrackId(0);
  animation.SetLoop(true);
  animation.SetRelative(1);
  animation.SetInterpolation(2);
  // Save and LoadById both report success as 0. The second object is found through the id that the
  // first one has after saving.
  ASSERT_EQ(animation.Save(), 0u);
  CBhvAnimation read;
  ASSERT_EQ(read.LoadById(animation.GetId()), 0u);
  EXPECT_TRUE(read.IsLoop());
  EXPECT_EQ(read.GetRelative(), 1);
  EXPECT_EQ(read.GetInterpolation(), 2);
  EXPECT_EQ(read.GetMessageId(), kCountedMessage);

  // An older file: root version 1 with the plain behaviour's chunks ("SBSM", no "SBHS").
  ChunkBuilder old;
  old.Begin("BVAN", 1).Named("old").Begin("SBSM", 1).Begin("SBHD", 1).U8(1).End().End();
  // The nonzero values return below: 99 as the track id, the byte 1 as the loop flag and the last
  // 16-bit 1 as the interpolation.
  old.Begin("SBAN", 1).Begin("BVTR", 1).U32(99).End().Begin("BVTY", 1).U8(1).U16(0).U16(1).End().End().End();
  // The file name ends with the id in hexadecimal: 0x63 is 99. As the file is written by hand and
  // not through Save, its name has to be indexed below before LoadById can find it.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(Base() / "atom" / "behavior" / "old_0x00063.qla", old.Bytes()));
  ASSERT_TRUE(CObjGDB::IndexName(99, "old_0x00063"));
  CBhvAnimation legacy;
  ASSERT_EQ(legacy.LoadById(99), 0u);
  EXPECT_EQ(legacy.GetTrackId(), 99);
  EXPECT_TRUE(legacy.IsLoop());
  EXPECT_EQ(legacy.GetInterpolation(), 1);
}

}  // namespace
