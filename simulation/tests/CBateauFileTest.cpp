// The boat's file chunk: a round trip of every tuning value with two polars and the manoeuvre
// records, the optional fields of each SDAT version, the setters' clamps and ranges applied on
// reading, values that are not finite (and polar speeds no boat sails) refused, and wrong tags and
// cut chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "framework/io/StreamResultCodes.h"
#include "simulation/sea/CBhvAssiette.h"
#include "simulation/tests/SimulationTestSupport.h"
#include "tests/support/BehaviourFixture.h"
#include "tests/support/ChunkBuilder.h"

namespace simulation_test {
namespace {

using behaviour_test::ChunkBuilder;
using behaviour_test::CountingBhv;
using behaviour_test::ReadChunksInto;
using behaviour_test::WrittenChunks;

// Twenty-five angles from 0 to 360 degrees in radians, with both ends of the turn included.
std::vector<float> PolarAngles() {
  std::vector<float> angles;
  for (int degree = 0; degree <= 360; degree += 15) angles.push_back(static_cast<float>(degree) * kPi / 180.0f);
  return angles;
}

// Half the wind speed abeam and nothing head to wind or dead downwind: a 12-kn wind gives 6 kn at
// 90 degrees. Because the result varies with angle and wind, a polar that was read wrongly shows
// up in Evaluate.
float Speed(float angle, float wind) { return wind * 0.5f * std::fabs(std::sin(angle)); }

// Builds boat files from two parts: the base chunks, written by the real writer, and a SHIP chunk
// put together by hand. The tests can then choose versions and values that the writer itself would
// not produce.
class BoatFileTest : public SimulationFixture {
 protected:
  // The game object's chunks of a named boat: what every boat file holds before "SHIP".
  std::vector<std::uint8_t> BaseChunks() {
    NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
    boat->SetName("Skiff");
    // The result starts at 1 so that the 0 checked below must have been set by the writer.
    std::uint32_t result = 1;
    std::vector<std::uint8_t> bytes = WrittenChunks(*boat, &result);
    EXPECT_EQ(result, 0u);
    const auto ship = std::search(bytes.begin(), bytes.end(), std::begin("SHIP"), std::begin("SHIP") + 4);
    // The whole boat is written and everything from the SHIP tag on is cut off. The base chunks
    // thus follow the writer if their layout changes.
    bytes.erase(ship, bytes.end());
    return bytes;
  }
  // A SHIP chunk holding one SDAT of the version (no polar), with the fields the version has.
  static std::vector<std::uint8_t> Ship(std::uint16_t version) {
    // The field order is fixed and a version inserts its extras in the middle: version 4 has the
    // drag after the first three floats, version 1 has two more floats before the easing, and
    // versions above 2 end with the moves byte. A field in the wrong place would shift all that
    // follow.
    ChunkBuilder b;
    b.Begin("SHIP", 1).Begin("SDAT", version).F32(20.0f).F32(8.0f).F32(4.0f);
    if (version == 4) b.F32(0.25f);
    b.F32(2.0f).F32(12.0f).F32(6.0f);
    if (version == 1) b.F32(0.7f).F32(0.3f);
    b.F32(0.75f).U16(0);
    if (version > 2) b.U8(0);
    return b.End().End().Bytes();
  }
  // The first vector is taken by value and extended, so the caller's bytes stay as they were.
  static std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(BoatFileTest, EveryTuningValueAndTwoPolarsRoundTrip) {
  NodRef<CBateau> written = NodRef<CBateau>::Adopt(new CBateau());
  written->SetName("Skiff");
  written->SetInertia(12.0f);
  written->SetTurnScale(9.0f);
  written->SetTurnOffset(4.5f);
  written->SetDragCoefficient(0.75f);
  written->SetLeewayBase(2.5f);
  written->SetLeewayScale(11.0f);
  written->SetHeelScale(7.0f);
  written->SetHeelEasing(0.25f);
  // False is used because boats move by default; a flag lost on the way would otherwise go
  // unnoticed.
  written->SetMoves(false);
  written->SetSurfFactor(3.0f);
  written->SetBroachFactor(0.5f);
  written->SetBroachThreshold(0.6f);
  written->SetShadowAngle(0.4f);
  written->SetShadowRange(7.0f);
  written->SetManoeuvreDuration(CBateau::kSpiHoist, 3.0f);
  written->SetManoeuvreSpeedFactor(CBateau::kSpiHoist, 0.7f);
  written->AddPolar(MakePolar(1, {8.0f, 12.0f}, PolarAngles(), Speed).Get());
  written->AddPolar(MakePolar(2, {8.0f, 12.0f}, PolarAngles(), Speed).Get());
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
  ASSERT_EQ(result, 0u);

  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  ASSERT_EQ(ReadChunksInto(*read, bytes), 0u);
  EXPECT_EQ(read->GetName(), "Skiff");
  EXPECT_FLOAT_EQ(read->GetInertia(), 12.0f);
  // The test does not set the speed response itself, so it compares the two boats instead of
  // naming a value.
  EXPECT_FLOAT_EQ(read->GetSpeedResponse(), written->GetSpeedResponse());
  EXPECT_FLOAT_EQ(read->GetTurnScale(), 9.0f);
  EXPECT_FLOAT_EQ(read->GetTurnOffset(), 4.5f);
  EXPECT_FLOAT_EQ(read->GetDragCoefficient(), 0.75f);
  EXPECT_FLOAT_EQ(read->GetLeewayBase(), 2.5f);
  EXPECT_FLOAT_EQ(read->GetLeewayScale(), 11.0f);
  EXPECT_FLOAT_EQ(read->GetHeelScale(), 7.0f);
  EXPECT_FLOAT_EQ(read->GetHeelEasing(), 0.25f);
  EXPECT_FALSE(read->GetMoves());
  EXPECT_FLOAT_EQ(read->GetSurfFactor(), 3.0f);
  EXPECT_FLOAT_EQ(read->GetBroachFactor(), 0.5f);
  EXPECT_FLOAT_EQ(read->GetBroachThreshold(), 0.6f);
  EXPECT_FLOAT_EQ(read->GetShadowAngle(), 0.4f);
  EXPECT_FLOAT_EQ(read->GetShadowRange(), 7.0f);
  EXPECT_FLOAT_EQ(read->GetManoeuvreRecord(CBateau::kSpiHoist)->duration, 3.0f);
  EXPECT_FLOAT_EQ(read->GetManoeuvreRecord(CBateau::kSpiHoist)->speedFactor, 0.7f);
  ASSERT_EQ(read->GetPolarCount(), 2);
  EXPECT_EQ(read->GetPolar(1)->GetConfig(), 2);
  // Both arguments lie between table entries: 1.3 rad is about 74.5 degrees, between 60 and 75,
  // and 9 lies between the winds 8 and 12. The comparison therefore covers the interpolation over
  // several stored speeds.
  EXPECT_FLOAT_EQ(read->GetPolar(0)->Evaluate(1.3f, 9.0f), written->GetPolar(0)->Evaluate(1.3f, 9.0f));
  EXPECT_GT(read->GetVmgEntry(10).upwind, 0.0f) << "the VMG table is built from the polars read";
  EXPECT_GT(read->GetVmgEntry(10).downwind, 0.0f);
}

TEST_F(BoatFileTest, TheWrittenSectionsFollowEachOtherInOrder) {
  NodRef<CBateau> boat = NodRef<CBateau>::Adopt(new CBateau());
  boat->SetName("Skiff");
  std::uint32_t result = 1;
  const std::vector<std::uint8_t> bytes = WrittenChunks(*boat, &result);
  ASSERT_EQ(result, 0u);
  std::vector<std::size_t> at;
  for (const char* tag : {"SHIP", "SDAT", "SSRF", "SLOF", "SDEV", "SMAN"}) {
    // A tag that is not found gives the end of the data, so its position equals bytes.size().
    at.push_back(static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), tag, tag + 4) - bytes.begin()));
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // Together with the sorted order this proves that all six tags are present: a missing one would
  // sit at bytes.size(), and sorting would force the last position up to that as well.
  EXPECT_LT(at.back(), bytes.size());
  // The version follows the four-byte tag and the four-byte length, so its low byte is at offset 8
  // of the chunk.
  EXPECT_EQ(bytes[at[1] + 8], 4) << "SDAT is written in version 4";
}

// What a boat read from each SDAT version should hold. Fields the version lacks must come out as
// the boat's defaults.
struct DataVersionCase {
  std::uint16_t version;
  float drag;    // 0.5 when the version has none (the default)
  bool moves;    // true when the version has no moves byte (the default)
  int floating;  // floating behaviours the version adds
};

class DataVersionTest : public BoatFileTest, public ::testing::WithParamInterface<DataVersionCase> {};

TEST_P(DataVersionTest, TheVersionDecidesTheOptionalFields) {
  const DataVersionCase c = GetParam();
  // Reading version 1 creates a floating behaviour by its class id, so the test factory needs a
  // maker for it. The other versions do not use the maker.
  factory.makers[framework::ClassIdOf("CBhvAssiette")] = [] { return new CBhvAssiette(); };
  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), Ship(c.version))), 0u);
  EXPECT_FLOAT_EQ(read->GetInertia(), 20.0f);
  EXPECT_FLOAT_EQ(read->GetDragCoefficient(), c.drag);
  EXPECT_FLOAT_EQ(read->GetLeewayBase(), 2.0f);
  EXPECT_FLOAT_EQ(read->GetHeelScale(), 6.0f);
  // The easing sits behind the optional fields, so it comes out as 0.75 only if the reader
  // consumed exactly the floats its version has.
  EXPECT_FLOAT_EQ(read->GetHeelEasing(), 0.75f) << "the easing follows the optional fields";
  EXPECT_EQ(read->GetMoves(), c.moves);
  EXPECT_EQ(read->GetBehaviourCount(), c.floating);
  if (c.floating > 0) {
    auto* floating = dynamic_cast<CBhvAssiette*>(read->FindBehaviour(framework::ClassIdOf("CBhvAssiette")));
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->always, 1) << "a boat floats at any distance";
    // The two extra floats of version 1, 0.7 and 0.3, do not belong to the boat; they are handed
    // to the floating behaviour it gets.
    EXPECT_FLOAT_EQ(floating->GetReserved2(), 0.7f);
    EXPECT_FLOAT_EQ(floating->pitchRate, 0.3f);
  }
  EXPECT_EQ(read->GetPolarCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, DataVersionTest,
                         ::testing::Values(DataVersionCase{1, 0.5f, true, 1}, DataVersionCase{2, 0.5f, true, 0},
                                           DataVersionCase{3, 0.5f, false, 0}, DataVersionCase{4, 0.25f, false, 0}),
                         [](const auto& info) { return "Version" + std::to_string(info.param.version); });

TEST_F(BoatFileTest, ReadingGoesThroughTheSettersClamps) {
  ChunkBuilder b;
  b.Begin("SHIP", 1);
  // Heel scale 25 is above its limit and easing 1.5 outside its range. The two are treated
  // differently: the scale is clamped to 10, while the easing is refused and stays at its default
  // of 0.5.
  b.Begin("SDAT", 2).F32(10.0f).F32(10.0f).F32(5.0f).F32(3.0f).F32(10.0f).F32(25.0f).F32(1.5f).U16(0).End();
  b.Begin("SSRF", 1).F32(-2.0f).End();
  b.Begin("SLOF", 1).F32(-1.0f).F32(-0.5f).End();
  // The shadow angle 3.0 is cut to pi / 2 and the range -4 raised to 0.01, so the range never
  // becomes zero or negative.
  b.Begin("SDEV", 1).F32(3.0f).F32(-4.0f).End();
  // A chunk with a tag the boat does not know stands between two known ones. The reader has to
  // skip it by its length to find SMAN behind it.
  b.Begin("XTRA", 1).U32(7).End();
  // Two records, each a kind, a speed factor and a duration. Kind 5 is the stowed spinnaker; kind
  // 42 is not in the table, and its record must still be consumed without adding an entry.
  b.Begin("SMAN", 1).U16(2).U16(5).F32(0.9f).F32(8.0f).U16(42).F32(0.1f).F32(1.0f).End();
  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), b.End().Bytes())), 0u);
  EXPECT_FLOAT_EQ(read->GetHeelScale(), 10.0f) << "at most 10";
  EXPECT_FLOAT_EQ(read->GetHeelEasing(), 0.5f) << "1.5 is refused";
  EXPECT_FLOAT_EQ(read->GetSurfFactor(), 10.0f) << "a negative surf factor is refused";
  EXPECT_FLOAT_EQ(read->GetBroachFactor(), 0.0f);
  EXPECT_FLOAT_EQ(read->GetBroachThreshold(), 0.0f);
  EXPECT_FLOAT_EQ(read->GetShadowAngle(), 1.5707964f);
  EXPECT_FLOAT_EQ(read->GetShadowRange(), 0.01f);
  EXPECT_FLOAT_EQ(read->GetManoeuvreRecord(CBateau::kSpiStowed)->duration, 8.0f);
  EXPECT_EQ(read->GetManoeuvreCount(), 9) << "a kind the table lacks is ignored";
}

// Every float of a SHIP chunk in order: SDAT version 4 (inertia, turn scale, turn offset, drag,
// leeway base and scale, heel scale, easing), SSRF, SLOF (2), SDEV (2), SMAN (one record: speed
// factor, duration); `poisoned` takes `value` instead of its plain one.
std::vector<std::uint8_t> ShipWith(int poisoned, float value) {
  const float plain[] = {20.0f, 8.0f, 4.0f, 0.25f, 2.0f, 12.0f, 6.0f, 0.75f, 3.0f, 0.5f, 0.6f, 0.4f, 7.0f, 0.9f, 8.0f};
  std::vector<float> v(std::begin(plain), std::end(plain));
  v[static_cast<std::size_t>(poisoned)] = value;
  ChunkBuilder b;
  b.Begin("SHIP", 1).Begin("SDAT", 4);
  // The first eight values belong to SDAT. The polar count of 0 and the moves byte behind them are
  // integers, so they are not among the values that can be poisoned.
  for (std::size_t i = 0; i < 8; ++i) b.F32(v[i]);
  b.U16(0).U8(1).End();
  b.Begin("SSRF", 1).F32(v[8]).End();
  b.Begin("SLOF", 1).F32(v[9]).F32(v[10]).End();
  b.Begin("SDEV", 1).F32(v[11]).F32(v[12]).End();
  b.Begin("SMAN", 1).U16(1).U16(CBateau::kSpiHoist).F32(v[13]).F32(v[14]).End();
  return b.End().Bytes();
}
// Has to match the number of entries in `plain`: the parameter is used as an index there, so a
// larger count would write past the vector and a smaller one would leave the last floats untested.
constexpr int kShipFloats = 15;

class NonFiniteShipTest : public BoatFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(NonFiniteShipTest, AValueThatIsNotFiniteIsAReadFailure) {
  const int poisoned = GetParam();
  for (const float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
    // Each value gets a new boat, so nothing from an earlier failed read can influence the next
    // one.
    NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
    EXPECT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), ShipWith(poisoned, value))), framework::kErrChunkRead)
        << "float " << poisoned << ": " << value;
  }
  // The counter-check: the same chunk with 1.0 in the same place is read without error. The
  // failures above are therefore due to the value and not to the way the chunk is built.
  NodRef<CBateau> plain = NodRef<CBateau>::Adopt(new CBateau());
  EXPECT_EQ(ReadChunksInto(*plain, Joined(BaseChunks(), ShipWith(poisoned, 1.0f))), 0u) << "float " << poisoned;
}

INSTANTIATE_TEST_SUITE_P(EveryFloat, NonFiniteShipTest, ::testing::Range(0, kShipFloats));

TEST_F(BoatFileTest, APolarWithASpeedNoBoatSailsOrAWindThatIsNotFiniteIsAReadFailure) {
  struct Case {
    const char* name;
    float wind;
    float speed;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The wind values fail only for not being finite, while speeds also have a plausible range: 1e30
  // and -2000 are ordinary finite floats and are refused all the same.
  for (const Case& c : {Case{"speed NaN", 12.0f, nan}, Case{"speed 1e30", 12.0f, 1e30f},
                        Case{"speed -2000", 12.0f, -2000.0f}, Case{"wind NaN", nan, 8.0f},
                        Case{"wind infinite", std::numeric_limits<float>::infinity(), 8.0f}}) {
    NodRef<CBateau> written = NodRef<CBateau>::Adopt(new CBateau());
    written->SetName("Skiff");
    written->AddPolar(MakePolar(1, {c.wind}, PolarAngles(), [&](float, float) { return c.speed; }).Get());
    std::uint32_t result = 1;
    const std::vector<std::uint8_t> bytes = WrittenChunks(*written, &result);
    // Writing such a polar succeeds; the check is made on reading. Without this assertion a failed
    // write could pass for a refused read.
    ASSERT_EQ(result, 0u) << c.name;
    NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
    EXPECT_EQ(ReadChunksInto(*read, bytes), framework::kErrChunkRead) << c.name;
  }
}

TEST_F(BoatFileTest, AbsurdTuningFromAFileIsHeldInTheSettersRanges) {
  ChunkBuilder b;
  b.Begin("SHIP", 1);
  // Inertia, turn scale, turn offset, drag, leeway base and scale, heel scale, easing.
  b.Begin("SDAT", 4).F32(1e-30f).F32(1e-38f).F32(-1e30f).F32(1e30f).F32(1e30f).F32(-1e30f).F32(-1e30f).F32(0.5f);
  b.U16(0).U8(1).End();
  b.Begin("SSRF", 1).F32(1e30f).End();
  b.Begin("SLOF", 1).F32(1e30f).F32(0.5f).End();
  b.Begin("SMAN", 1).U16(1).U16(CBateau::kSpiHoist).F32(1e30f).F32(2.0f).End();
  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), b.End().Bytes())), 0u);
  // The comparisons are exact because a clamped value is the range's own bound, with no arithmetic
  // in between.
  EXPECT_EQ(read->GetInertia(), CBateau::kInertiaRange.low);
  EXPECT_EQ(read->GetTurnScale(), 1e-38f) << "within its range; the step sails such a boat straight on";
  EXPECT_EQ(read->GetTurnOffset(), CBateau::kTurnOffsetRange.low);
  EXPECT_EQ(read->GetDragCoefficient(), CBateau::kDragCoefficientRange.high);
  EXPECT_EQ(read->GetLeewayBase(), CBateau::kLeewayBaseRange.high);
  EXPECT_EQ(read->GetLeewayScale(), CBateau::kLeewayScaleRange.low);
  EXPECT_EQ(read->GetHeelScale(), CBateau::kHeelScaleRange.low);
  EXPECT_EQ(read->GetSurfFactor(), CBateau::kSurfFactorRange.high);
  EXPECT_EQ(read->GetBroachFactor(), CBateau::kBroachFactorRange.high);
  EXPECT_EQ(read->GetManoeuvreRecord(CBateau::kSpiHoist)->speedFactor, CBateau::kManoeuvreSpeedFactorRange.high);
}

TEST_F(BoatFileTest, ReadingResetsWhatWasSetBefore) {
  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  read->SetSurfFactor(2.0f);
  read->SetSheetsEased(true);
  ChunkBuilder b;
  // An empty SHIP chunk is valid, as its sections are optional. With nothing in it to overwrite
  // the earlier settings, the values checked below can come only from the reset.
  b.Begin("SHIP", 1).End();
  ASSERT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), b.Bytes())), 0u);
  EXPECT_FLOAT_EQ(read->GetSurfFactor(), 10.0f);
  EXPECT_FALSE(read->AreSheetsEased());
}

TEST_F(BoatFileTest, WrongTagsCutChunksAndUnknownVersionsAreRefused) {
  NodRef<CBateau> read = NodRef<CBateau>::Adopt(new CBateau());
  std::vector<std::uint8_t> ship = Ship(4);
  // The last seven bytes are the easing, the polar count and the moves byte. Dropping six leaves
  // one byte of the easing, so the data ends in the middle of a float while the chunk headers
  // still announce the full length.
  EXPECT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), std::vector<std::uint8_t>(ship.begin(), ship.end() - 6))),
            framework::kErrChunkRead)
      << "a cut SDAT";
  std::vector<std::uint8_t> renamed = ship;
  // Only the last letter of the tag differs, and length and content remain valid. The error is the
  // one for a wrong tag, not the general read failure of the other cases.
  std::memcpy(renamed.data(), "SHIQ", 4);
  EXPECT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), renamed)), framework::kErrWrongTag);
  std::vector<std::uint8_t> future = ship;
  // A chunk header takes ten bytes: tag, length and a two-byte version. SDAT starts at offset 10
  // inside SHIP, and its version is eight bytes further on, at 18.
  future[18] = 5;  // SDAT's version
  EXPECT_EQ(ReadChunksInto(*read, Joined(BaseChunks(), future)), framework::kErrChunkRead);
  const std::vector<std::uint8_t> base = BaseChunks();
  // Ten bytes are just the header of the first base chunk, so its content is missing and the read
  // fails before any SHIP chunk is looked for.
  EXPECT_EQ(ReadChunksInto(*read, std::vector<std::uint8_t>(base.begin(), base.begin() + 10)), framework::kErrChunkRead)
      << "a cut base chunk";
}

}  // namespace
}  // namespace simulation_test
