// The race session's message payloads byte for byte, their exact-length checks, the setup path's
// check, and the latency, resend period and clock alignment of a network race.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "framework/time/GameClock.h"
#include "race/network/NetTiming.h"
#include "race/network/SessionMessage.h"
#include "race/network/SetupPath.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace race::net;
using Bytes = std::vector<std::uint8_t>;

// Shifting out the low byte first fixes the layout whatever the machine's own byte order: 12345 is
// 0x3039 and becomes 39 30 00 00. A negative field is passed as its two's complement word, so -5
// is expected as 0xFFFFFFFB.
Bytes Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// The bit pattern is kept, not the value converted: 0.25f is 0x3E800000 and becomes 00 00 80 3E.
Bytes LeFloat(float f) { return Le32(std::bit_cast<std::uint32_t>(f)); }
// The parts follow each other with no separator or length between them, so a stray padding byte or
// a swapped field in an encoder breaks the comparison.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SessionMessage, PayloadsAreLittleEndianFieldByField) {
  // Flags and mode take two bytes each, then come the 17 characters of the path and its closing
  // NUL: 22 bytes.
  EXPECT_EQ(Encode(SetupMessage{0x0013, 1, "S\\Composite\\R.qrn"}),
            Join({{0x13, 0x00, 0x01, 0x00},
                  Bytes{'S', '\\', 'C', 'o', 'm', 'p', 'o', 's', 'i', 't', 'e', '\\', 'R', '.', 'q', 'r', 'n', 0}}))
      << "path length + 5 bytes";
  EXPECT_EQ(Encode(AckMessage{4, 3, -1}), Join({Le32(4), Le32(3), Le32(0xFFFFFFFF)}));
  const BoatRecord boats[] = {{1, 1, 0, 6}, {10, 10, 1, 16}};
  // No count goes before the records. Two of four words each make 32 bytes, and a reader has only
  // the payload's size to tell how many there are.
  EXPECT_EQ(Encode(std::span<const BoatRecord>(boats)),
            Join({Le32(1), Le32(1), Le32(0), Le32(6), Le32(10), Le32(10), Le32(1), Le32(16)}));
  EXPECT_EQ(Encode(ClockMessage{7, 12345, 1000, 3}), Join({Le32(7), Le32(12345), Le32(1000), Le32(3)}));
  EXPECT_EQ(EncodeLatency(450), Le32(450));
  // Unlike the boat list, the weather carries its count in front, because the seed follows the
  // shifts: 4 + 16 + 4 = 24 bytes here.
  WeatherMessage weather;
  weather.shifts = {{0.25f, 30.0f, 25.0f, 35.0f}};
  weather.seed = 0xABCDEF01;
  EXPECT_EQ(Encode(weather),
            Join({Le32(1), LeFloat(0.25f), LeFloat(30.0f), LeFloat(25.0f), LeFloat(35.0f), Le32(0xABCDEF01)}));
  EXPECT_EQ(Encode(StartMessage{-5, 9}), Join({Le32(0xFFFFFFFB), Le32(9)}));
}

TEST(SessionMessage, BoatStateRecordsAreThirtyTwoBytesWithTheirByteFieldsAtTheirOffsets) {
  // The player and four floats fill the first 20 bytes; the three byte fields then start at
  // offsets 20, 24 and 28, each followed by three zero bytes. The second player number is above
  // 255, so reading just its low byte would fail below.
  const BoatStateRecord records[] = {{10, 1.5f, -2.0f, 0.75f, 3.0f, static_cast<std::uint8_t>(-10), 6, 0x07},
                                     {0x105, 0.0f, 0.0f, 0.0f, 0.0f, 0, 8, 0}};
  const Bytes bytes = Encode(std::span<const BoatStateRecord>(records));
  ASSERT_EQ(bytes.size(), 64u);
  const Bytes first(bytes.begin(), bytes.begin() + 32);
  EXPECT_EQ(first, Join({Le32(10), LeFloat(1.5f), LeFloat(-2.0f), LeFloat(0.75f), LeFloat(3.0f),
                         Bytes{0xF6, 0, 0, 0, 6, 0, 0, 0, 0x07, 0, 0, 0}}))
      << "rudder -10 travels as 0xF6; the other bytes are zero";
  const auto decoded = DecodeBoatStates(bytes);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->size(), 2u);
  EXPECT_EQ((*decoded)[0].player, 10);
  // The record holds the rudder as an unsigned byte, 246 for -10, so a reader must cast it back to
  // a signed byte to get the side right.
  EXPECT_EQ(static_cast<std::int8_t>((*decoded)[0].rudder), -10);
  EXPECT_EQ((*decoded)[0].heading, 0.75f);
  EXPECT_EQ((*decoded)[1].player, 0x105);
  EXPECT_EQ((*decoded)[1].spinnaker, 8);
}

// Every payload goes through all nine decoders, since several types share a size: sixteen zero
// bytes pass as a setup, a boat list, a new boat and a clock. The size therefore can't tell the
// type; it only rejects a payload that doesn't fit the type already known.
TEST(SessionMessage, EveryTypeIsTakenOnlyAtItsExactSize) {
  struct Case {
    const char* what;
    Bytes payload;
    bool setup, ack, list, newBoat, states, clock, latency, weather, start;
  };
  const Bytes nul = {0x13, 0, 0, 0, 'a', 0};
  // An empty list of boats or states is valid and holds no records. A setup has no fixed size: it
  // needs a NUL after its first four bytes, which is why the zeros inside the two leading words
  // don't count. Eight zero bytes are a valid weather too, with count 0 and a seed.
  const Case cases[] = {
      {"empty", {}, false, false, true, false, true, false, false, false, false},
      {"four bytes", Bytes(4, 0), false, false, false, false, false, false, true, false, false},
      {"setup of 6 bytes with its NUL", nul, true, false, false, false, false, false, false, false, false},
      {"setup without a NUL", {0x13, 0, 0, 0, 'a', 'b'}, false, false, false, false, false, false, false, false, false},
      {"setup whose only NUL is in a word",
       {0, 0, 0, 0, 'a'},
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false,
       false},
      {"eight bytes", Bytes(8, 0), true, false, false, false, false, false, false, true, true},
      {"twelve bytes", Bytes(12, 0), true, true, false, false, false, false, false, false, false},
      {"sixteen bytes", Bytes(16, 0), true, false, true, true, false, true, false, false, false},
      {"seventeen bytes", Bytes(17, 0), true, false, false, false, false, false, false, false, false},
      {"thirty-two bytes", Bytes(32, 0), true, false, true, false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeSetup(c.payload).has_value(), c.setup);
    EXPECT_EQ(DecodeAck(c.payload).has_value(), c.ack);
    EXPECT_EQ(DecodeBoatList(c.payload).has_value(), c.list);
    EXPECT_EQ(DecodeNewBoat(c.payload).has_value(), c.newBoat);
    EXPECT_EQ(DecodeBoatStates(c.payload).has_value(), c.states);
    EXPECT_EQ(DecodeClock(c.payload).has_value(), c.clock);
    EXPECT_EQ(DecodeLatency(c.payload).has_value(), c.latency);
    EXPECT_EQ(DecodeWeather(c.payload).has_value(), c.weather);
    EXPECT_EQ(DecodeStart(c.payload).has_value(), c.start);
  }
}

TEST(SessionMessage, AWeatherCountMustMatchItsPayload) {
  // One shift takes 16 bytes, so a payload of count, shift and seed is 24 bytes and agrees with a
  // count of 1 alone. With count 0 it would have to be 8 bytes, as in the last case.
  const Bytes shift(16, 0);
  EXPECT_TRUE(DecodeWeather(Join({Le32(1), shift, Le32(5)})).has_value());
  EXPECT_FALSE(DecodeWeather(Join({Le32(2), shift, Le32(5)})).has_value()) << "a count past the payload";
  EXPECT_FALSE(DecodeWeather(Join({Le32(0xFFFFFFFF), shift, Le32(5)})).has_value());
  EXPECT_FALSE(DecodeWeather(Join({Le32(0), shift, Le32(5)})).has_value()) << "bytes the count does not hold";
  EXPECT_FALSE(DecodeWeather(Join({Le32(1), shift, Le32(5), Bytes{0}})).has_value());
  const auto none = DecodeWeather(Join({Le32(0), Le32(77)}));
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->shifts.empty());
  EXPECT_EQ(none->seed, 77u);
}

TEST(SessionMessage, TheSetupPathEndsAtItsFirstNul) {
  // The payload ends in a NUL as well, but the path stops at the earlier one, and the 'x' between
  // them is dropped without the message being refused.
  const auto setup = DecodeSetup(Bytes{0x22, 0x00, 0x01, 0x00, 'A', '\\', 'B', 0, 'x', 0});
  ASSERT_TRUE(setup.has_value());
  EXPECT_EQ(setup->flags, 0x22);
  EXPECT_EQ(setup->mode, 1);
  EXPECT_EQ(setup->path, "A\\B");
}

TEST(SetupPath, OnlyASiteCompositeOfPlainNamesIsTaken) {
  struct Case {
    std::string path;
    bool taken;
  };
  // A taken path has exactly three parts: a folder, Composite and a .qrn name, the last two in
  // either case. The NUL is appended as a std::string because a literal would be cut at it. The
  // path of 240 letters has only plain names, so its length of 259 is what refuses it.
  const Case cases[] = {
      {"BaseAuckland2\\Composite\\Auckland2.qrn", true},
      {"site_1\\COMPOSITE\\Race_2.QRN", true},
      {"..\\Composite\\Race.qrn", false},
      {"Site\\Composite\\..\\Race.qrn", false},
      {"Site\\Composite\\Sub\\Race.qrn", false},
      {"\\Site\\Composite\\Race.qrn", false},
      {"C:\\Site\\Composite\\Race.qrn", false},
      {"Site/Composite/Race.qrn", false},
      {"Site\\Other\\Race.qrn", false},
      {"Site\\Composite\\Race.txt", false},
      {"Site\\Composite\\.qrn", false},
      {"Site\\Composite\\Ra ce.qrn", false},
      {"Site\\Composite\\Race.qrn" + std::string(1, '\0'), false},
      {"", false},
      {std::string(240, 'a') + "\\Composite\\Race.qrn", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSetupPath(c.path), c.taken) << c.path;
  }
}

TEST(SetupPath, TheCompositeIsFoundBelowTheStartFolderWithoutRegardToCase) {
  const test_support::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "site" / "composite");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the search.
  std::ofstream(folder.Path() / "site" / "composite" / "race.qrn") << "x";
  std::filesystem::create_directories(folder.Path() / "site" / "composite" / "Dir.qrn");
  const auto found = FindSetupComposite(folder.Path(), "Site\\Composite\\Race.qrn");
  ASSERT_TRUE(found.has_value());
  // The result carries the spelling found on disk, not the one in the message, so it also opens
  // where file names are case-sensitive.
  EXPECT_EQ(*found, folder.Path() / "site" / "composite" / "race.qrn");
  EXPECT_FALSE(FindSetupComposite(folder.Path(), "Site\\Composite\\Other.qrn").has_value()) << "missing";
  EXPECT_FALSE(FindSetupComposite(folder.Path(), "Site\\Composite\\Dir.qrn").has_value()) << "a folder";
  // Followed literally, this path leads back to the file made above, so the refusal comes from the
  // check of the path and not from a missing file.
  EXPECT_FALSE(FindSetupComposite(folder.Path() / "site", "..\\site\\composite\\race.qrn").has_value());
}

TEST(NetTiming, TheLatencyIsHalfTheRoundTripAndSetsTheResendPeriod) {
  struct Case {
    std::uint32_t roundTrip;
    bool lobbied;
    std::uint32_t latency;
    std::int32_t period;
  };
  // The period is four thirds of the latency, rounded down and held between 30 and 800, or from
  // 200 up when lobbied: 599 gives 798, 650 would give 866 and becomes 800, and 15 would give 20
  // and becomes 30 or 200.
  const Case cases[] = {
      {900, false, 450, 600},  {1300, false, 650, 800}, {30, false, 15, 30}, {30, true, 15, 200},
      {1199, false, 599, 798}, {1200, false, 600, 800}, {0, false, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roundTrip);
    // The host's race clock reads 100000 + the round trip when the acknowledgement stamped 100000
    // comes back; its race started at game time 7000.
    const ResendTiming timing = MeasureResendTiming(7000 + 100000 + c.roundTrip, 100000, 7000, 800, c.lobbied);
    EXPECT_EQ(timing.latency, c.latency);
    EXPECT_EQ(timing.period, c.period);
  }
  // The race start lies 16 before the wrap, so at time 10 the race clock reads 26; less the stamp
  // of 20 that is a round trip of 6, halved to 3. This needs unsigned 32-bit subtraction
  // throughout.
  EXPECT_EQ(MeasureResendTiming(10, 20, 0xFFFFFFF0, 800, false).latency, 3u) << "times wrap";
}

TEST(NetTiming, AlignmentTakesTheHostsClockAndReportsTheRaceStartsChange) {
  std::int64_t now = 90000;
  // The clock reads the captured variable, so time moves only when the test adds to it, and
  // AdvanceFrame must follow each step before the race clock is read.
  framework::GameClock clock([&now] { return now; });
  clock.StartRaceClock();
  now += 4000;
  clock.AdvanceFrame(false);
  ASSERT_EQ(clock.SinceRaceStart(), 4000);
  const std::int32_t shift = AlignClock(clock, 0, 12345);
  EXPECT_EQ(clock.PausedTime, 0);
  EXPECT_EQ(clock.LastClockTime, 94000) << "game time + the host's paused time";
  EXPECT_EQ(clock.RaceStartTime, 94000 - 12345);
  EXPECT_EQ(clock.SinceRaceStart(), 12345);
  // The change is signed: the start moves from 90000 back to 81655, which is -8345.
  EXPECT_EQ(shift, (94000 - 12345) - 90000);
  now += 20;
  clock.AdvanceFrame(false);
  EXPECT_EQ(clock.SinceRaceStart(), 12365) << "the race clock runs on from the host's";

  // A second alignment is measured from the start the first one set, not from the original: 74320
  // - 81655 is -7335. The paused time of 300 moves the game time as well, from 94020 to 94320.
  const std::int32_t again = AlignClock(clock, 300, 20000);
  EXPECT_EQ(clock.PausedTime, 300);
  EXPECT_EQ(clock.LastClockTime, 94020 + 300);
  EXPECT_EQ(clock.RaceStartTime, 94320 - 20000);
  EXPECT_EQ(again, (94320 - 20000) - (94000 - 12345));
}

}  // namespace
