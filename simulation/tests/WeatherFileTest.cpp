// The weather objects' chunks: round trips of the view ("METE"), a zone ("ELTM") and a point
// ("PTME"), the older versions of their sub-chunks, wrong tags, cut chunks, and values in a file
// that must not hang the wind or spoil its weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/io/StreamResultCodes.h"
#include "simulation/tests/WeatherTestSupport.h"
#include "tests/support/ChunkBuilder.h"

namespace weather_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// Checks what the weather view, zone and point write to chunks and read back from them. The tests
// take one of two routes: an object filled through its setters is written, read into a fresh
// object and written again, or a chunk is built by hand to give an older version, a wrong tag, a
// short body or extreme values. A hand-built body holds just the class's own chunk, so BaseChunks
// supplies the bytes the reader expects ahead of it and Joined puts the two together. The last
// test goes further: it places the loaded view in the scene, steps it and samples its wind.
class WeatherFileTest : public WeatherFixture {
 protected:
  // The behaviour owner's chunks of a named weather object: what comes before its own chunk.
  template <class T>
  static std::vector<std::uint8_t> BaseChunks(const char* ownTag) {
    NodRef<T> object = NodRef<T>::Adopt(new T());
    object->SetName("Wx");
    // Starts at a failure value, so a write that never sets the result is noticed.
    std::uint32_t result = 1;
    std::vector<std::uint8_t> bytes = WrittenChunks(*object, &result);
    EXPECT_EQ(result, 0u);
    // Cuts at the first byte of the class's own tag, so a hand-built chunk can be appended exactly
    // where the real one stood.
    bytes.resize(static_cast<std::size_t>(behaviour_test::FindTag(bytes, ownTag)));
    return bytes;
  }
  // Takes the first part by value and appends to that copy, so the caller's bytes stay as they
  // were.
  static std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Writes the object and expects result 0. A failed write is recorded but does not stop the test,
  // so the bytes are returned either way.
  template <class T>
  static std::vector<std::uint8_t> Written(T& object) {
    std::uint32_t result = 1;
    std::vector<std::uint8_t> bytes = WrittenChunks(object, &result);
    EXPECT_EQ(result, 0u);
    return bytes;
  }
};

TEST_F(WeatherFileTest, ViewRoundTripsEverySetting) {
  NodRef<CMeteoView> written = NodRef<CMeteoView>::Adopt(new CMeteoView());
  written->SetName("Meteo");
  written->SetSizeX(4000.0f);
  written->SetSizeZ(3000.0f);
  written->SetWeightFactor(2000.0f);
  written->SetBaseSpeed(12.0f);
  written->SetBaseDirection(3.1415927f);
  written->SetParameterB(6.0f);
  written->SetKind(CMeteoView::kKindCurrent);
  written->SetOscillation({true, 0.02f, 0.05f});
  written->SetMtou(true, 4.5f);
  // In order: base, step, on, alternate, maxShifts, minInterval, maxInterval. The checks below
  // read them back by name, so a change in the order of the struct's fields shows up there.
  written->SetShiftSettings({9.0f, 6.0f, false, true, 5, 200.0f, 500.0f});
  const std::vector<std::uint8_t> bytes = Written(*written);

  NodRef<CMeteoView> read = NodRef<CMeteoView>::Adopt(new CMeteoView());
  // Stops the test on a failed read, since the getters below would then only describe a partly
  // filled object.
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetName(), "Meteo");
  EXPECT_EQ(read->GetExtentX(), 4000.0f);
  EXPECT_EQ(read->GetExtentZ(), 3000.0f);
  EXPECT_EQ(read->GetWeightFactor(), 2000.0f);
  EXPECT_EQ(read->GetBaseSpeed(), 12.0f);
  EXPECT_EQ(read->GetBaseDirection(), 3.1415927f);
  // The current direction must already equal the base direction after reading, without a step of
  // the view.
  EXPECT_EQ(read->GetDirection(), 3.1415927f);
  EXPECT_EQ(read->GetParameterB(), 6.0f);
  EXPECT_EQ(read->GetKind(), CMeteoView::kKindCurrent);
  EXPECT_TRUE(read->GetOscillation().on);
  EXPECT_EQ(read->GetOscillation().frequency, 0.02f);
  EXPECT_EQ(read->GetOscillation().amplitude, 0.05f);
  const CMeteoView::ShiftSettings& shifts = read->GetShiftSettings();
  EXPECT_EQ(shifts.base, 9.0f);
  EXPECT_EQ(shifts.step, 6.0f);
  EXPECT_FALSE(shifts.on);
  EXPECT_TRUE(shifts.alternate);
  EXPECT_EQ(shifts.maxShifts, 5u);
  EXPECT_EQ(shifts.minInterval, 200.0f);
  EXPECT_EQ(shifts.maxInterval, 500.0f);
  // Writing the read object again must give the same bytes. The Mtou pair set above has no getter
  // check in this test, so this comparison is what covers it.
  EXPECT_EQ(Written(*read), bytes);
}

TEST_F(WeatherFileTest, ShiftSettingsOfVersionOneKeepTheDefaultCountAndIntervals) {
  // The version 1 body ends after base, step and the on flag. METE holds no other sub-chunk here,
  // and the read must still succeed.
  const std::vector<std::uint8_t> body =
      ChunkBuilder().Begin("METE", 1).Begin("MBAS", 1).F32(10.0f).F32(5.0f).U8(1).End().End().Bytes();
  NodRef<CMeteoView> read = NodRef<CMeteoView>::Adopt(new CMeteoView());
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks<CMeteoView>("METE"), body)), 0u);
  const CMeteoView::ShiftSettings& shifts = read->GetShiftSettings();
  EXPECT_EQ(shifts.base, 10.0f);
  EXPECT_EQ(shifts.step, 5.0f);
  EXPECT_TRUE(shifts.on);
  // From here on the values are not in the chunk: 2 shifts and intervals of 300 to 720 are what a
  // new view already holds, and reading version 1 must leave them alone.
  EXPECT_EQ(shifts.maxShifts, 2u);
  EXPECT_EQ(shifts.minInterval, 300.0f);
  EXPECT_EQ(shifts.maxInterval, 720.0f);
}

TEST_F(WeatherFileTest, ZoneRoundTripsItsWindModeAndDrift) {
  NodRef<CMeteoElt> written = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  written->SetName("Risee");
  written->SetSizeX(400.0f);
  written->SetSizeZ(300.0f);
  written->SetWeightFactor(50.0f);
  written->SetBaseSpeed(4.0f);
  written->SetBaseDirection(3.4f);
  written->SetDriftOffset(1.5f);
  written->SetParameterB(7.0f);
  written->SetMode(CMeteoElt::kModeAdding);
  // Only the direction flag is switched off; the speed flag keeps its default, so the checks below
  // can tell the two flags apart if they are swapped.
  written->SetUseDirection(false);
  written->SetDrift(true, 0, 120.0f, 30.0f);
  const std::vector<std::uint8_t> bytes = Written(*written);

  NodRef<CMeteoElt> read = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetExtentX(), 400.0f);
  EXPECT_EQ(read->GetExtentZ(), 300.0f);
  EXPECT_EQ(read->GetWeightFactor(), 50.0f);
  EXPECT_EQ(read->GetBaseSpeed(), 4.0f);
  EXPECT_EQ(read->GetBaseDirection(), 3.4f);
  EXPECT_EQ(read->GetDriftOffset(), 1.5f);
  EXPECT_EQ(read->GetParameterB(), 7.0f);
  EXPECT_EQ(read->GetMode(), CMeteoElt::kModeAdding);
  EXPECT_FALSE(read->UsesDirection());
  EXPECT_TRUE(read->UsesSpeed());
  EXPECT_TRUE(read->IsDrifting());
  EXPECT_EQ(read->GetPeriod(), 120.0f);
  EXPECT_EQ(read->GetInitialAge(), 30.0f);
  EXPECT_EQ(Written(*read), bytes);
}

TEST_F(WeatherFileTest, OlderZoneChunksReadWithoutTheirLaterFields) {
  // EDAT version 1 carries no drift offset, and ECOM version 1 is a single byte that turns
  // drifting on. XTRA is a tag the zone does not know; its four bytes must be skipped without
  // failing the read.
  const std::vector<std::uint8_t> body = ChunkBuilder()
                                             .Begin("ELTM", 1)
                                             .Begin("EDAT", 1)
                                             .F32(80.0f)
                                             .F32(1.0f)
                                             .F32(90.0f)  // size
                                             .F32(1000.0f)
                                             .F32(6.0f)
                                             .F32(2.0f)  // weight, speed, direction
                                             .F32(8.0f)
                                             .U16(1)
                                             .U8(1)
                                             .U8(0)  // parameter B, mode, flags
                                             .End()
                                             .Begin("ECOM", 1)
                                             .U8(1)
                                             .End()
                                             .Begin("XTRA", 1)
                                             .U32(99)
                                             .End()
                                             .End()
                                             .Bytes();
  NodRef<CMeteoElt> read = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks<CMeteoElt>("ELTM"), body)), 0u);
  EXPECT_EQ(read->GetExtentX(), 80.0f);
  EXPECT_EQ(read->GetExtentZ(), 90.0f);
  EXPECT_EQ(read->GetDriftOffset(), 0.0f);
  EXPECT_EQ(read->GetParameterB(), 8.0f);
  EXPECT_EQ(read->GetMode(), CMeteoElt::kModeReplacing);
  // The second flag byte, 0, is the one for speed.
  EXPECT_FALSE(read->UsesSpeed());
  EXPECT_TRUE(read->IsDrifting());
  // Drifting is on although the chunk gives no period, so the period stays 0.
  EXPECT_EQ(read->GetPeriod(), 0.0f);
}

TEST_F(WeatherFileTest, PointRoundTripsAndOldPointsKeepTheirFalloff) {
  NodRef<CMeteoPoint> written = NodRef<CMeteoPoint>::Adopt(new CMeteoPoint());
  written->SetName("P");
  written->SetStrength(14.0f);
  written->SetExponent(2.0f);
  written->SetCoreSize(64.0f);
  written->SetFalloff(0.5f);
  written->SetDirection(2.0f);
  written->SetSectorOn(true);
  written->SetSectorStart(-1.0f);
  written->SetSectorEnd(1.0f);
  const std::vector<std::uint8_t> bytes = Written(*written);
  NodRef<CMeteoPoint> read = NodRef<CMeteoPoint>::Adopt(new CMeteoPoint());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetStrength(), 14.0f);
  EXPECT_EQ(read->GetExponent(), 2.0f);
  EXPECT_EQ(read->GetCoreSize(), 64.0f);
  EXPECT_EQ(read->GetFalloff(), 0.5f);
  EXPECT_FLOAT_EQ(read->GetDirection(), 2.0f);
  EXPECT_TRUE(read->IsSectorOn());
  EXPECT_EQ(read->GetSectorStartRaw(), -1.0f);
  EXPECT_EQ(read->GetSectorEndRaw(), 1.0f);
  // The raw bounds stay as set, while these getters shift them by a full turn: -1 becomes about
  // 5.28 and 1 becomes about 7.28. The end may thus exceed two pi, which keeps it above the start
  // and the sector 2 radians wide.
  EXPECT_FLOAT_EQ(read->GetSectorStart(), kTwoPi - 1.0f);
  EXPECT_FLOAT_EQ(read->GetSectorEnd(), kTwoPi + 1.0f);
  EXPECT_EQ(Written(*read), bytes);

  // Version 1 has no falloff: the default stays; a falloff of 0 in version 2 is refused.
  for (const bool withZeroFalloff : {false, true}) {
    ChunkBuilder b;
    // Strength, exponent and core size come first in both versions. Version 2 puts the falloff
    // between them and the direction, which is followed by the sector flag, start and end.
    b.Begin("PTME", 1).Begin("PTMD", withZeroFalloff ? 2 : 1).F32(12.0f).F32(1.0f).F32(100.0f);
    if (withZeroFalloff) b.F32(0.0f);
    b.F32(1.0f).U8(0).F32(0.0f).F32(1.57f).End().End();
    NodRef<CMeteoPoint> old = NodRef<CMeteoPoint>::Adopt(new CMeteoPoint());
    ASSERT_EQ(ReadChunksInto(*old, Joined(BaseChunks<CMeteoPoint>("PTME"), b.Bytes())), 0u);
    EXPECT_EQ(old->GetStrength(), 12.0f);
    // Holds in both passes: nothing was read in version 1, and the 0 read in version 2 did not
    // replace the default of 1.
    EXPECT_EQ(old->GetFalloff(), 1.0f);
    // Shows that the fields stay aligned. A refused falloff must still be consumed, or the
    // direction would read as 0. In version 1 the direction is also 1, so taking it for the
    // falloff would pass the check above but fail here.
    EXPECT_FLOAT_EQ(old->GetDirection(), 1.0f);
  }
}

TEST_F(WeatherFileTest, AWrongTopTagAndACutChunkAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> base;
    std::vector<std::uint8_t> body;
    std::uint32_t expected;
    // Borrowed from the references declared below, which must outlive the table. Several cases
    // share one reader, so an object is read into again after an earlier refusal.
    CObjGDB* reader;
  };
  NodRef<CMeteoView> view = NodRef<CMeteoView>::Adopt(new CMeteoView());
  NodRef<CMeteoElt> zone = NodRef<CMeteoElt>::Adopt(new CMeteoElt());
  NodRef<CMeteoPoint> point = NodRef<CMeteoPoint>::Adopt(new CMeteoPoint());
  // The wrong tag cases need valid base chunks in front, or the read would fail before reaching
  // the tag, as the last case shows with a different code. The cut chunks are properly closed but
  // hold too few fields, so the reader runs out of data inside them.
  const Case cases[] = {
      {"view under another tag", BaseChunks<CMeteoView>("METE"), ChunkBuilder().Begin("ELTM", 1).End().Bytes(),
       framework::kErrWrongTag, view.Get()},
      {"zone under another tag", BaseChunks<CMeteoElt>("ELTM"), ChunkBuilder().Begin("METE", 1).End().Bytes(),
       framework::kErrWrongTag, zone.Get()},
      {"point under another tag", BaseChunks<CMeteoPoint>("PTME"), ChunkBuilder().Begin("PTMX", 1).End().Bytes(),
       framework::kErrWrongTag, point.Get()},
      {"cut MDAT", BaseChunks<CMeteoView>("METE"),
       ChunkBuilder().Begin("METE", 1).Begin("MDAT", 1).F32(1.0f).End().End().Bytes(), framework::kErrChunkRead,
       view.Get()},
      {"cut EDAT", BaseChunks<CMeteoElt>("ELTM"),
       ChunkBuilder().Begin("ELTM", 1).Begin("EDAT", 2).F32(1.0f).F32(1.0f).End().End().Bytes(),
       framework::kErrChunkRead, zone.Get()},
      {"cut PTMD", BaseChunks<CMeteoPoint>("PTME"),
       ChunkBuilder().Begin("PTME", 1).Begin("PTMD", 2).F32(1.0f).End().End().Bytes(), framework::kErrChunkRead,
       point.Get()},
      {"no base chunks", {}, ChunkBuilder().Begin("PTME", 1).End().Bytes(), framework::kErrChunkRead, point.Get()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadChunksInto(*c.reader, Joined(c.base, c.body)), c.expected) << c.name;
  }
}

TEST_F(WeatherFileTest, HugeAnglesAndANegativeFrequencyFromAFileDoNotHangTheWind) {
  const float inf = std::numeric_limits<float>::infinity();
  // The base direction is 3e30. Neighbouring floats of that size lie far more than two pi apart,
  // so taking off one turn at a time would leave the value unchanged and a loop doing so would
  // never end.
  const std::vector<std::uint8_t> body = ChunkBuilder()
                                             .Begin("METE", 1)
                                             .Begin("MDAT", 1)
                                             .F32(4000.0f)
                                             .F32(1.0f)
                                             .F32(4000.0f)
                                             .F32(1000000.0f)
                                             .F32(12.0f)
                                             .F32(3e30f)
                                             .F32(5.0f)
                                             .U16(0)
                                             .End()
                                             .Begin("MOSC", 1)
                                             .U8(1)
                                             .F32(-0.5f)
                                             .F32(inf)
                                             .End()
                                             .End()
                                             .Bytes();
  auto* view = new CMeteoView();
  ASSERT_EQ(ReadChunksInto(*view, Joined(BaseChunks<CMeteoView>("METE"), body)), 0u);
  // A negative frequency is finite and is kept as read, so the steps below run with it.
  EXPECT_EQ(view->GetOscillation().frequency, -0.5f);
  EXPECT_EQ(view->GetOscillation().amplitude, 0.087f);  // not finite: refused
  Place(view, Root(), -2000.0f, -2000.0f);
  // The value -7e29 brings the same loss of precision from the negative side.
  CMeteoElt* zone = PlaceZone(FrameOf(view), CMeteoElt::kModeAdding, 5.0f, -7e29f, -100.0f, -100.0f, 200.0f);
  SetClock(20, 1000);
  for (int i = 0; i < 10; ++i) view->Step();
  // Starts outside the accepted range, so a call that leaves the direction unwritten fails the
  // first check.
  float direction = -1.0f;
  float speed = -1.0f;
  view->GetWindAt(0.0f, 0.0f, &direction, &speed);
  // The direction must come back within one turn, from 0 up to but not including two pi. A NaN
  // fails both comparisons.
  EXPECT_GE(direction, 0.0f);
  EXPECT_LT(direction, kTwoPi);
  EXPECT_TRUE(std::isfinite(speed));
  (void)zone;
}

}  // namespace
}  // namespace weather_test
