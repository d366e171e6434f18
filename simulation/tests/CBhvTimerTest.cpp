// The timer behaviour: its window on the race clock and on its own start, once-only messages,
// switching off at the window's end, and its chunks.
#include "simulation/behaviours/CBhvTimer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/time/GameClock.h"
#include "platform/fs/Fs.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

namespace {

using namespace behaviour_test;

// Drives a timer through a game clock set by hand and notes when its message arrives. SetUp puts
// the race start at 1000, so race time 5000 is game time 6000. RunRaceTime moves the clock and
// processes the host; a timer that is due sends kMessage, and Receiver stores the game time of its
// arrival. The clock is global, so it is saved before the tests change it and put back afterwards.
// The last test goes through a file instead, damaging its bytes between loads.
constexpr std::uint32_t kMessage = EMSG_SOUND_EVENT;

// The one file of a folder.
stdfs::path OnlyFile(const stdfs::path& folder) {
  std::vector<stdfs::path> files;
  for (const auto& entry : stdfs::directory_iterator(folder)) files.push_back(entry.path());
  EXPECT_EQ(files.size(), 1u);
  // A failed EXPECT does not leave the function, so an empty folder must not reach front().
  return files.empty() ? stdfs::path() : files.front();
}
std::vector<std::uint8_t> ReadBytes(const stdfs::path& file) {
  return platform::fs::ReadWholeFile(file).value_or(std::vector<std::uint8_t>());
}
void WriteBytes(const stdfs::path& file, const std::vector<std::uint8_t>& bytes) {
  // ASSERT_TRUE returns from this helper alone, which therefore must be void; the calling test
  // carries on.
  ASSERT_TRUE(platform::fs::WriteFileAtomic(file, bytes));
}

// Notes the game time of every message it receives.
class Receiver : public CObjQRN {
 public:
  Receiver() { Subscribe(kMessage); }
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override {
    if (id == kMessage) times.push_back(framework::TheGameClock().GameTime);
    return CObjQRN::HandleMessage(id, a1, a2);
  }
  std::vector<std::int32_t> times;
};

class CBhvTimerTest : public BehaviourFixture {
 protected:
  void SetUp() override {
    BehaviourFixture::SetUp();
    // Made once the message groups exist, so that it subscribes.
    receiver = std::make_unique<Receiver>();
    m_savedClock = framework::TheGameClock();
    framework::GameClock& clock = framework::TheGameClock();
    clock.RaceStartTime = 1000;
    clock.GameTime = 1000;
  }
  void TearDown() override {
    framework::TheGameClock() = m_savedClock;
    // The receiver goes while the message groups it subscribed to still exist.
    receiver.reset();
    CObjQRN::ClearRegistry();
    BehaviourFixture::TearDown();
  }

  // Everything is set before activation, so the first processed frame sees the complete window.
  // Times are in milliseconds.
  CBhvTimer* Timer(std::uint32_t start, std::uint32_t length, bool onceOnly) {
    auto* timer = MadeWithReference<CBhvTimer>();
    timer->SetMessageId(kMessage);
    timer->SetOnceOnly(onceOnly);
    timer->SetWindow(start, length);
    timer->AddReceiver(receiver.get());
    EXPECT_TRUE(host.AddBehaviour(timer));
    host.ActivateBehaviour(timer);
    return timer;
  }
  // Frames every step ms from the race time `from` to `to` inclusive.
  void RunRaceTime(std::int32_t from, std::int32_t to, std::int32_t step) {
    // The step must be above zero, or the loop does not end.
    for (std::int32_t t = from; t <= to; t += step) {
      framework::TheGameClock().GameTime = 1000 + t;
      host.ProcessBehaviours();
    }
  }

  std::unique_ptr<Receiver> receiver;
  CObjBhv host;

 private:
  framework::GameClock m_savedClock;
};

TEST_F(CBhvTimerTest, AWindowSendsOnEveryFrameInsideItAndSwitchesOffAtItsEnd) {
  CBhvTimer* timer = Timer(5000, 1000, false);
  RunRaceTime(0, 7000, 250);
  // Both ends of the window count: race times 5000 to 6000 in steps of 250 are five frames, game
  // times 6000 to 7000. The frame exactly on the end sends and then switches the timer off.
  EXPECT_EQ(receiver->times, (std::vector<std::int32_t>{6000, 6250, 6500, 6750, 7000}));
  EXPECT_FALSE(timer->IsActive());
}

TEST_F(CBhvTimerTest, AOnceOnlyMessageGoesOutOnceInTheWindow) {
  Timer(5000, 1000, true);
  RunRaceTime(0, 7000, 250);
  // The same five frames fall in the window, but the first one uses up the message.
  EXPECT_EQ(receiver->times, (std::vector<std::int32_t>{6000}));
}

TEST_F(CBhvTimerTest, AWindowEndMissedByTheFramesLeavesTheTimerActiveAndIdle) {
  CBhvTimer* timer = Timer(5000, 1000, false);
  RunRaceTime(0, 7100, 350);  // frames at 5250, 5600 and 5950 send; none lands on 6000 exactly
  EXPECT_EQ(receiver->times.size(), 3u);
  // Only a frame exactly on the window's end switches the timer off. After 5950 comes 6300, which
  // is too late both to send and to switch off.
  EXPECT_TRUE(timer->IsActive());
}

TEST_F(CBhvTimerTest, NoLengthSendsOnceAtTheStartAndSwitchesOffUnlessToldToStay) {
  CBhvTimer* timer = Timer(0, 0, false);
  RunRaceTime(0, 0, 1);
  EXPECT_EQ(receiver->times.size(), 1u);
  EXPECT_FALSE(timer->IsActive());

  receiver->times.clear();
  host.ActivateBehaviour(timer);
  // With no length and the start already passed, staying active means sending on each frame, here
  // at 10, 20 and 30.
  timer->SetStayActive(true);
  RunRaceTime(10, 30, 10);
  EXPECT_EQ(receiver->times.size(), 3u);
  EXPECT_TRUE(timer->IsActive());
}

TEST_F(CBhvTimerTest, OnItsOwnTimeBaseAReactivatedTimerCountsFromThatMoment) {
  // The clock is set before Timer activates the behaviour, so the count runs from 3000. A start of
  // 500 is then due at game time 3500, which is race time 2500.
  framework::TheGameClock().GameTime = 3000;
  CBhvTimer* timer = Timer(500, 0, false);
  timer->SetTimeBase(CBhvTimer::kSinceTimerStart);
  RunRaceTime(2000, 2400, 100);
  EXPECT_TRUE(receiver->times.empty());
  RunRaceTime(2500, 2500, 1);
  EXPECT_EQ(receiver->times, (std::vector<std::int32_t>{3500}));
  EXPECT_FALSE(timer->IsActive());

  framework::TheGameClock().GameTime = 10000;
  // Activation by message takes a new starting moment, 10000, so the next send falls at 10500 and
  // the frame at 10400 stays silent.
  SendMsg(timer, EMSG_BHV_ACTIVATE, 0, 0);
  ASSERT_TRUE(timer->IsActive());
  RunRaceTime(9400, 9500, 100);
  EXPECT_EQ(receiver->times, (std::vector<std::int32_t>{3500, 10500}));
}

TEST_F(CBhvTimerTest, TheFileRoundTripsAndAnotherRootOrACutFileIsRefused) {
  CBhvTimer timer;
  timer.SetName("horn");
  timer.SetMessageId(kMessage);
  timer.SetWindow(5000, 1000);
  timer.SetTimeBase(CBhvTimer::kSinceTimerStart);
  timer.SetStayActive(true);
  ASSERT_EQ(timer.Save(), 0u);

  CBhvTimer read;
  ASSERT_EQ(read.LoadById(timer.GetId()), 0u);
  EXPECT_EQ(read.GetWindowStart(), 5000u);
  EXPECT_EQ(read.GetWindowLength(), 1000u);
  EXPECT_EQ(read.GetTimeBase(), CBhvTimer::kSinceTimerStart);
  EXPECT_TRUE(read.IsStayActive());
  EXPECT_EQ(read.GetMessageId(), kMessage);

  const stdfs::path file = OnlyFile(Base() / "atom" / "behavior");
  std::vector<std::uint8_t> bytes = ReadBytes(file);
  ASSERT_EQ(FindTag(bytes, "BHVT"), 0);
  // The root tag is at offset 0, so this byte is its last letter and the file now begins with
  // BHVX.
  bytes[3] = 'X';
  WriteBytes(file, bytes);
  CBhvTimer wrongRoot;
  EXPECT_NE(wrongRoot.LoadById(timer.GetId()), 0u);

  // The tag is made whole again first, so that the missing three bytes are the sole reason for the
  // refusal.
  bytes[3] = 'T';
  bytes.resize(bytes.size() - 3);
  WriteBytes(file, bytes);
  CBhvTimer cut;
  EXPECT_NE(cut.LoadById(timer.GetId()), 0u);
}

}  // namespace
