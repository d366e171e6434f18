// The ghost recorder: the bytes of a recorded second, a replay that follows the recorded positions
// one sample behind up to the last one, samples too close in time read one period apart, the
// legacy layout, the header's length forms and the lengths refused, pipes and oversized recordings
// refused without waiting, and the pause that records nothing.
#include "app/CDemoFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/BoatOnFrame.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "tests/support/Fifo.h"
#include "tests/support/TempFolder.h"

namespace {

using engine_test::BoatOnFrame;
using framework::CVect3;

// Binary mode keeps newline bytes as they are, and stream-buffer iterators do not skip white
// space. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the file truncates it, so a test can write several recordings in turn under one name.
void WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Holds a scripted time source, the game clock that reads it, the recorder under test and a
// temporary folder for the files. Time moves on only through Frame, so sample times can be
// predicted to the millisecond.
class DemoFactoryTest : public ::testing::Test {
 protected:
  // Moves the game clock on by ms, as an unpaused frame does.
  void Frame(int ms, bool paused = false) {
    now += ms;
    clock.AdvanceFrame(paused);
  }
  // A recording of count full samples 20 ms apart from game time 5000 (or `apart` ms), sample k at
  // x = k.
  std::vector<std::uint8_t> Recording(int count, int apart = 20) {
    std::vector<std::uint8_t> bytes;
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(app::detail::AppendRecordingHeader(bytes, "GHOST\n", 1));
    for (int k = 0; k < count; ++k) {
      app::detail::RecordingSample sample;
      // The time stays positive for the backward recording too: sample 99 at -20 ms apart lies at
      // 5000 - 1980 = 3020.
      sample.time = static_cast<std::uint32_t>(5000 + apart * k);
      sample.position = CVect3(static_cast<float>(k), 0.5f, 2.0f);
      sample.angles = CVect3(0.0f, 0.1f * static_cast<float>(k), 0.0f);
      sample.up = CVect3(0.0f, 1.0f, 0.0f);
      sample.speed = 3.0f;
      // Like x, the rudder and the heading carry the sample's number, so a replay test can read
      // from the boat which sample is on show.
      sample.rudder = k;
      sample.spinnaker = CBateau::kSpiNone;
      sample.heading = 0.01f * static_cast<float>(k);
      app::detail::AppendRecordingSample(bytes, sample);
    }
    return bytes;
  }

  // Has to come before clock, whose function reads it. It starts at 5000, the time of the first
  // sample in Recording.
  std::int64_t now = 5000;
  framework::GameClock clock{[this] { return now; }};
  CDemoFactory demo{clock};
  test_support::TempFolder folder;
};

TEST_F(DemoFactoryTest, OneScriptedSecondGivesTheHeaderTheSailsAndSamplesAtLeast15MsApart) {
  clock.StartRaceClock();
  BoatOnFrame player;
  player.boat->SetSpeed(6.5f);
  player.boat->SetRudder(-20, false);
  player.boat->SetSheetsEased(true);
  ASSERT_EQ(demo.StartRecording(folder / "Current.RCD", player.boat, "AUCKLAND2"), 1);
  // Frames of 7 to 11 ms; the boat is at x = game time.
  for (int ms = 0; ms < 1000;) {
    // Gives 7, 8, 9, 10 and 11 ms for the first five frames, so the frames do not line up with the
    // sample period.
    const int step = 7 + (ms / 7) % 5;
    ms += step;
    Frame(step);
    player.frame->SetPosition(CVect3(static_cast<float>(clock.GameTime), 0.0f, 0.0f), framework::kWorldFrame, true);
    demo.RecordSample();
  }
  demo.StopRecording();

  const std::vector<std::uint8_t> bytes = ReadAll(folder / "Current.RCD");
  // The first byte is the length, 10: the nine characters of the name and the newline that the
  // recorder adds. The literal is split because an A right after \x0a would be read as one more
  // hex digit.
  const std::string header =
      "\x0a"
      "AUCKLAND2\n";
  ASSERT_GT(bytes.size(), header.size() + 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 11), header);
  platform::ByteReader in(bytes);
  in.Skip(header.size());
  EXPECT_EQ(in.U32(), static_cast<std::uint32_t>(CBateau::kConfigGenoa)) << "the sail configuration";
  // A sample takes 64 bytes: the time, one float, then position, angles and up vector of 12 bytes
  // each, and speed, rudder, sheets, spinnaker and heading of 4 bytes each.
  ASSERT_EQ(in.Remaining() % 64, 0u);
  // A spacing of exactly 15 ms would allow about 67 samples in the second. Whole frames overshoot
  // it, so fewer fit, and the bound of 50 leaves room for that.
  EXPECT_GE(in.Remaining() / 64, 50u);
  std::uint32_t previous = 0;
  for (int k = 0; !in.AtEnd(); ++k) {
    SCOPED_TRACE(k);
    const std::uint32_t time = in.U32();
    if (k > 0) {
      EXPECT_GE(time - previous, 15u);
    }
    EXPECT_EQ(in.F32(), 1.0f);
    // The first sample was taken before the boat moved.
    EXPECT_EQ(in.F32(), k == 0 ? 0.0f : static_cast<float>(time)) << "position x";
    // Passes over y and z of the position and then the three angles.
    in.Skip(8 + 12);
    EXPECT_EQ(in.F32(), 0.0f) << "up x";
    EXPECT_EQ(in.F32(), 1.0f) << "up y";
    in.Skip(4);
    EXPECT_EQ(in.F32(), 6.5f);
    EXPECT_EQ(in.S32(), -20);
    EXPECT_EQ(in.U32(), 1u) << "sheets eased";
    EXPECT_EQ(in.U32(), static_cast<std::uint32_t>(CBateau::kSpiNone));
    in.Skip(4);
    previous = time;
  }
}

TEST_F(DemoFactoryTest, PlaybackFollowsTheRecordedPositionsOneSampleBehindUpToTheLastSample) {
  WriteAll(folder / "Best.RCD", Recording(100));
  clock.StartRaceClock();
  BoatOnFrame ghost;
  ASSERT_EQ(demo.StartPlayback(folder / "Best.RCD", ghost.boat), 1);
  EXPECT_EQ(ghost.Position().x, 0.0f);
  std::vector<float> shown{0.0f};
  int result = 1;
  // 400 frames of 11 ms on average make 4400 ms, over twice the 1980 ms of the recording. A replay
  // that never ended would still leave the loop and then fail the check on the result.
  for (int frame = 0; frame < 400 && result == 1; ++frame) {
    Frame(frame % 2 == 0 ? 9 : 13);
    result = demo.PlaybackStep();
    // The divisions by 20 below drop the rest: after frames of 9, 13 and 9 ms, 31 ms have passed
    // and sample 1 is expected.
    const int elapsed = clock.GameTime - 5000;
    if (result == 1) {
      // Sample k is shown from its own time on, while sample k + 1 is read ahead.
      EXPECT_EQ(ghost.Position().x, static_cast<float>(elapsed / 20)) << elapsed;
      EXPECT_FLOAT_EQ(ghost.boat->GetHeading(), 0.01f * static_cast<float>(elapsed / 20));
      EXPECT_EQ(ghost.boat->GetRudder(), elapsed / 20);
    }
    if (shown.back() != ghost.Position().x) shown.push_back(ghost.Position().x);
  }
  EXPECT_EQ(result, 0) << "the replay ends";
  EXPECT_FALSE(demo.IsPlaying());
  EXPECT_EQ(shown.back(), 99.0f) << "the last sample is reached";
  // It ended in the first frame at or after the last sample's time.
  EXPECT_GE(clock.GameTime - 5000, 99 * 20);
  // No frame is longer than 13 ms, so the one that first reaches 1980 ms ends at 1992 ms at the
  // latest.
  EXPECT_LT(clock.GameTime - 5000, 99 * 20 + 13);
  EXPECT_EQ(demo.PlaybackStep(), 0) << "nothing more without a played boat";
}

TEST_F(DemoFactoryTest, SamplesSharingOneTimeOrRunningBackwardsAreReadOnePeriodApart) {
  clock.StartRaceClock();
  // With 0 all samples carry the time 5000, with -20 they count down from it. Taken as they stand,
  // all of them would already be due in the first frame.
  for (const int apart : {0, -20}) {
    SCOPED_TRACE(apart);
    WriteAll(folder / "Crafted.RCD", Recording(100, apart));
    BoatOnFrame ghost;
    ASSERT_EQ(demo.StartPlayback(folder / "Crafted.RCD", ghost.boat), 1);
    for (int frame = 1; frame <= 10; ++frame) {
      Frame(16);
      ASSERT_EQ(demo.PlaybackStep(), 1) << "the replay goes on at frame " << frame;
      // Sample k is shown once k periods have passed.
      EXPECT_EQ(ghost.Position().x, static_cast<float>(frame * 16 / CDemoFactory::kSamplePeriod));
    }
    // Only 160 ms of the replay have run, so it is closed by hand. The second pass starts at a
    // later game time and still expects its periods to count from 0.
    demo.Close();
  }
}

TEST_F(DemoFactoryTest, PipesAndOversizedRecordingsAreRefusedWithoutWaiting) {
  BoatOnFrame boat;
  // Opening a named pipe normally blocks until someone opens the other end. Nobody does here, so
  // both starts have to refuse the path without waiting.
  ASSERT_TRUE(test_support::MakeFifo(folder / "Pipe.RCD"));
  EXPECT_TRUE(test_support::ReturnsWithoutTheOtherEnd(
      folder / "Pipe.RCD", [&] { EXPECT_EQ(demo.StartPlayback(folder / "Pipe.RCD", boat.boat), 0); }));
  EXPECT_TRUE(test_support::ReturnsWithoutTheOtherEnd(
      folder / "Pipe.RCD", [&] { EXPECT_EQ(demo.StartRecording(folder / "Pipe.RCD", boat.boat, "X"), 0); }));
  // The largest recording plays (the zeros after its samples read as more of them); a byte more
  // is refused.
  for (const std::uint64_t size : {app::detail::kMaxRecordingBytes, app::detail::kMaxRecordingBytes + 1}) {
    SCOPED_TRACE(size);
    WriteAll(folder / "Large.RCD", Recording(3));
    // resize_file fills the added part with zeros and keeps the header and the three samples, so
    // the size is the only difference between the two cases.
    std::filesystem::resize_file(folder / "Large.RCD", size);
    EXPECT_EQ(demo.StartPlayback(folder / "Large.RCD", boat.boat), size <= app::detail::kMaxRecordingBytes ? 1 : 0);
  }
}

TEST_F(DemoFactoryTest, ALegacySixtyByteRecordingPlaysWithItsDirectionAndUpAxes) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(app::detail::AppendRecordingHeader(bytes, "OLD\n", 1));
  platform::ByteWriter out(bytes);
  for (int k = 0; k < 3; ++k) {
    // The times 100, 130 and 160 lie far from the game time of 5000, so the replay has to count
    // from its first sample and its own start.
    out.U32(static_cast<std::uint32_t>(100 + 30 * k));
    // Position; the direction, then the up vector; speed, rudder, sheets, spinnaker, heading.
    for (float v : {10.0f + static_cast<float>(k), 2.0f, 3.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 4.0f}) out.F32(v);
    out.S32(5);
    out.U32(0);
    out.U32(CBateau::kSpiNone);
    out.F32(1.5f);
  }
  // 60 bytes are the time, ten floats and four more fields of 4 bytes each. Compared with the
  // 64-byte sample, the float after the time is absent and a direction vector stands where the
  // angles are.
  ASSERT_EQ(bytes.size(), 1u + 4u + 4u + 3u * 60u);
  WriteAll(folder / "Old.RCD", bytes);
  clock.StartRaceClock();
  BoatOnFrame ghost;
  ASSERT_EQ(demo.StartPlayback(folder / "Old.RCD", ghost.boat), 1);
  EXPECT_EQ(ghost.Position().x, 10.0f);
  Frame(30);
  ASSERT_EQ(demo.PlaybackStep(), 1);
  const CVect3 position = ghost.Position();
  EXPECT_EQ(position.x, 11.0f);
  EXPECT_EQ(position.y, 2.0f);
  EXPECT_EQ(position.z, 3.0f);
  CVect3 direction;
  CVect3 up;
  ghost.frame->GetAxes(&direction, &up, framework::kWorldFrame);
  EXPECT_FLOAT_EQ(direction.x, 1.0f) << "the frame looks along +x";
  EXPECT_FLOAT_EQ(up.y, 1.0f);
  EXPECT_EQ(ghost.boat->GetSpeed(), 4.0f);
  EXPECT_EQ(ghost.boat->GetRudder(), 5);
  EXPECT_FLOAT_EQ(ghost.boat->GetHeading(), 1.5f);
  // 60 ms after the start the last sample is due. The step that puts it on the boat is also the
  // one that reports the end.
  Frame(30);
  EXPECT_EQ(demo.PlaybackStep(), 0);
  EXPECT_EQ(ghost.Position().x, 12.0f);
}

TEST_F(DemoFactoryTest, TheThreeHeaderLengthFormsReadAndOverlongLengthsAreRefused) {
  // Cuts off the length byte and the six bytes of the text, leaving the sail configuration and two
  // samples, so that each case can put its own length form in front.
  const std::vector<std::uint8_t> body = [this] {
    std::vector<std::uint8_t> recording = Recording(2);
    return std::vector<std::uint8_t>(recording.begin() + 1 + 6, recording.end());
  }();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> prefix;
    bool plays;
  };
  // Lengths are stored low byte first: 6, 0 is 6, and 0x01, 0x10 is 0x1001 = 4097. A first byte of
  // 0xFF leads on to the 16-bit form, and 0xFFFF there leads on to the 32-bit one.
  const Case cases[] = {
      {"one byte", {6}, true},
      {"0xFF and 16 bits", {0xFF, 6, 0}, true},
      {"0xFF, 0xFFFF and 32 bits", {0xFF, 0xFF, 0xFF, 6, 0, 0, 0}, true},
      {"0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
      {"4097", {0xFF, 0x01, 0x10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = c.prefix;
    const std::string text = "GHOST\n";
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteAll(folder / "Forms.RCD", bytes);
    std::ifstream in(folder / "Forms.RCD", std::ios::binary);
    // The reader is tried on its own first, so a failure shows whether the header form or the
    // start of the replay is at fault.
    const std::optional<std::string> header = app::detail::RecordingReader(in).ReadHeader();
    EXPECT_EQ(header.has_value(), c.plays);
    if (header) {
      EXPECT_EQ(*header, text);
    }
    BoatOnFrame ghost;
    EXPECT_EQ(demo.StartPlayback(folder / "Forms.RCD", ghost.boat), c.plays ? 1 : 0);
    EXPECT_EQ(demo.IsPlaying(), c.plays);
  }
}

TEST_F(DemoFactoryTest, MissingFilesAndBoatsStartNothing) {
  BoatOnFrame boat;
  EXPECT_EQ(demo.StartPlayback(folder / "None.RCD", boat.boat), 0);
  EXPECT_EQ(demo.StartPlayback(folder / "None.RCD", nullptr), 0);
  // The missing folder is not created on the way; the start fails instead.
  EXPECT_EQ(demo.StartRecording(folder / "no-folder" / "Current.RCD", boat.boat, "X"), 0);
  EXPECT_EQ(demo.StartRecording(folder / "Current.RCD", nullptr, "X"), 0);
  WriteAll(folder / "Empty.RCD", Recording(0));
  EXPECT_EQ(demo.StartPlayback(folder / "Empty.RCD", boat.boat), 0) << "a recording without samples";
  EXPECT_FALSE(demo.IsPlaying());
  EXPECT_FALSE(demo.IsRecording());
}

TEST_F(DemoFactoryTest, APausedGameRecordsNothing) {
  clock.StartRaceClock();
  BoatOnFrame player;
  ASSERT_EQ(demo.StartRecording(folder / "Current.RCD", player.boat, "P"), 1);
  for (int i = 0; i < 10; ++i) {
    Frame(20);
    demo.RecordSample();
  }
  demo.StopRecording();
  const std::size_t recorded = ReadAll(folder / "Current.RCD").size();
  Frame(20);
  // Starting again under the same name replaces the file: the 71 bytes expected at the end are
  // fewer than the 711 of the first run.
  ASSERT_EQ(demo.StartRecording(folder / "Current.RCD", player.boat, "P"), 1);
  for (int i = 0; i < 50; ++i) {
    // The time source still moves on by 20 ms and only the game time stands still, so a recorder
    // that went by the source would add samples here.
    Frame(20, true);
    demo.RecordSample();
  }
  demo.StopRecording();
  EXPECT_EQ(ReadAll(folder / "Current.RCD").size(), 3u + 4u + 64u) << "only the first sample: game time stood still";
  // The 3 bytes are the length byte and "P" with its newline, the 4 the sail configuration.
  // StartRecording takes one sample and the ten frames, each longer than the sample period, add
  // ten more.
  EXPECT_EQ(recorded, 3u + 4u + 11u * 64u) << "a sample per unpaused frame";
}

}  // namespace
