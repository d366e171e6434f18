// Corvane value codes: 16-bit floats, packed angle triples, quantisation, plain-version tracks
// (encode, decode, edge cases, short and oversized tracks), row keys and the writer's default tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneTracks.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) { return {b.begin(), b.end()}; }

TEST(CorvaneTracksTest, HalfFloatCodes) {
  struct Case {
    uint16_t code;
    float value;
  };
  const Case cases[] = {
      {0x0000, 0.0f}, {0x3C00, 1.0f},      {0xC000, -2.0f},     {0x8000, -std::ldexp(1.0f, -15)},
      {0x3800, 0.5f}, {0x4248, 3.140625f}, {0x7FFF, 131008.0f}, {0x0001, std::ldexp(1.0f + 1.0f / 1024, -15)}};
  for (const Case& c : cases) {
    EXPECT_EQ(HalfToFloat(c.code), c.value) << std::hex << c.code;
    if (c.code != 0x8000) {
      EXPECT_EQ(FloatToHalf(c.value), c.code) << c.value;
    }
  }
  // Encoding rounds to the nearest code and saturates; tiny values and NaN become 0.
  EXPECT_EQ(FloatToHalf(1.0004f), 0x3C00);
  EXPECT_EQ(FloatToHalf(1.0006f), 0x3C01);
  EXPECT_EQ(FloatToHalf(1.0e9f), 0x7FFF);
  EXPECT_EQ(FloatToHalf(1.0e-9f), 0x0000);
  EXPECT_EQ(FloatToHalf(std::nanf("")), 0x0000);
}

TEST(CorvaneTracksTest, PackedAnglesRoundTripAtTwoUnits) {
  struct Case {
    float h, e, t;     // packed
    float uh, ue, ut;  // unpacked
  };
  const Case cases[] = {
      {100, 200, -4, 100, 200, 2876},  // negative turn comes back wrapped
      {0, 0, 0, 0, 0, 0},
      {101, 201, 3, 100, 200, 2},     // odd units drop to the resolution of 2
      {1440, 720, 0, 1440, 720, 0},   // the default cone angles
      {3000, 0, 1441, 120, 0, 1440},  // whole turns removed; 1441 -> -1439 -> 2 x -720
      {0, 900, 0, 1440, 540, 0},      // past the pole: heading turns half a turn
      {100, -1000, 0, -1340, -440, 0},
      {-1439, -720, 1440, -1440, -720, 1440},  // bit 0 cleared rounds down
  };
  for (const Case& c : cases) {
    const CorvaneVec3 a = UnpackAngles(PackAngles(c.h, c.e, c.t));
    EXPECT_EQ(a.x, c.uh) << c.h << " " << c.e << " " << c.t;
    EXPECT_EQ(a.y, c.ue) << c.h << " " << c.e << " " << c.t;
    EXPECT_EQ(a.z, c.ut) << c.h << " " << c.e << " " << c.t;
  }
}

TEST(CorvaneTracksTest, QuantizeUsesRoundHalfEvenAndTheLargestMagnitude) {
  const float values[] = {1.0f, -0.5f, 0.25f, 0.0f};
  int32_t ints[4];
  const float scale = CorvaneQuantize(values, 4, 3, ints);  // q = 7
  EXPECT_FLOAT_EQ(scale, 1.0f / 7.0f);
  EXPECT_EQ(ints[0], 7);
  EXPECT_EQ(ints[1], -4);  // -3.5 rounds to even
  EXPECT_EQ(ints[2], 2);   // 1.75
  EXPECT_EQ(ints[3], 0);
  const float zeros[] = {0.0f, 0.0f};
  EXPECT_EQ(CorvaneQuantize(zeros, 2, 10, ints), 0.0f);
  EXPECT_EQ(ints[0], 0);
}

TEST(CorvaneTracksTest, FloatTrackEdgeCases) {
  // First order, width 0, scale 0.5, first value 4: n copies of 2.0 in 7 bytes.
  const std::vector<uint8_t> flat = Bytes({0x00, 0x00, 0x00, 0x00, 0x3F, 0x04, 0x00});
  float out[5];
  platform::ByteReader in(flat);
  EXPECT_EQ(DecodeFloatTrack(out, 5, in), 7u);
  for (float v : out) EXPECT_EQ(v, 2.0f);

  // Width 3 deltas 011 and 111 packed as 0b01111100: 3 and -1 after the first value.
  const std::vector<uint8_t> deltas = Bytes({0x03, 0x00, 0x00, 0x80, 0x3F, 0x01, 0x00, 0x7C});
  platform::ByteReader d(deltas);
  EXPECT_EQ(DecodeFloatTrack(out, 3, d), 8u);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 4.0f);
  EXPECT_EQ(out[2], 3.0f);
}

TEST(CorvaneTracksTest, SecondOrderIntTrackWithWidthZeroIsARamp) {
  const std::vector<uint8_t> ramp = Bytes({0x80 | 0x60, 10, 0, 3, 0});
  int32_t out[4];
  uint8_t header = 0;
  platform::ByteReader in(ramp);
  EXPECT_EQ(DecodeIntTrack(out, 4, in, &header), 5u);
  EXPECT_EQ(header & 0x60, 0x60);  // the caller's bits come back
  EXPECT_EQ(out[0], 10);
  EXPECT_EQ(out[1], 13);
  EXPECT_EQ(out[2], 16);
  EXPECT_EQ(out[3], 19);
}

// A table of values through the plain float track: each comes back within half a step of the
// quantisation at the given bits, and the track is exactly as long as its reader says.
TEST(CorvaneTracksTest, FloatTracksRoundTripWithinQuantisation) {
  struct Case {
    std::vector<float> values;
    int bits;
  };
  const Case cases[] = {
      {{2.0f}, 10},
      {{0.0f, 0.0f, 0.0f}, 10},
      {{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 10},  // second order wins: all deltas 0
      {{1.0f, -1.0f, 1.0f, -1.0f, 0.5f, 3.0f}, 8},
      {{-120.0f, 4.5f, 60.0f, 0.001f}, 12},
      {{1.0f, 1.0f, 1.0f, 1.0f}, 1},
      {std::vector<float>(512, 0.7f), 10},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.values.size());
    std::vector<uint8_t> bytes;
    platform::ByteWriter writer(bytes);
    EncodeFloatTrack(writer, c.values.data(), n, c.bits);
    std::vector<float> out(c.values.size());
    platform::ByteReader reader(bytes);
    EXPECT_EQ(DecodeFloatTrack(out.data(), n, reader), bytes.size());
    float m = 0.0f;
    for (float v : c.values) m = std::max(m, std::fabs(v));
    const float step = m / static_cast<float>((1 << c.bits) - 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], c.values[i], step * 0.5f + 1e-6f) << i;
  }
}

TEST(CorvaneTracksTest, PhaseTracksRoundTripAcrossTheWrap) {
  const std::vector<int32_t> phases = {2870, 10, 1500, 0, 2879, 720, 5000, -10};
  std::vector<uint8_t> bytes;
  platform::ByteWriter writer(bytes);
  EncodePhaseTrack(writer, phases.data(), static_cast<int>(phases.size()), 0x40);
  std::vector<int32_t> out(phases.size());
  uint8_t header = 0;
  platform::ByteReader reader(bytes);
  DecodeIntTrack(out.data(), static_cast<int>(out.size()), reader, &header);
  EXPECT_EQ(header & 0x70, 0x40);
  for (size_t i = 0; i < phases.size(); ++i) {
    EXPECT_EQ(CCorvaneMath::WrapAngle(out[i]), CCorvaneMath::WrapAngle(phases[i])) << i;
  }
}

TEST(CorvaneTracksTest, ShortOrOversizedTracksThrow) {
  const std::vector<uint8_t> flat = Bytes({0x05, 0x00, 0x00, 0x00, 0x3F, 0x04, 0x00, 0xFF});
  float out[600];
  for (size_t len = 0; len < flat.size(); ++len) {
    platform::ByteReader in(std::span<const uint8_t>(flat).first(len));
    EXPECT_THROW(DecodeFloatTrack(out, 3, in), platform::ByteReadError) << len;
  }
  platform::ByteReader big(flat);
  EXPECT_THROW(DecodeFloatTrack(out, 600, big), platform::ByteReadError);
  // A non-finite scale is a corrupt file, not a value.
  const std::vector<uint8_t> nan = Bytes({0x00, 0x00, 0x00, 0xC0, 0x7F, 0x01, 0x00});
  platform::ByteReader n(nan);
  EXPECT_THROW(DecodeFloatTrack(out, 1, n), platform::ByteReadError);
}

TEST(CorvaneTracksTest, UniformRampTest) {
  const float equal[] = {0.5f, 0.5f, 0.5f};
  EXPECT_EQ(IsUniformRamp(equal, 3, 10), 0);
  const float even[] = {0.0f, 1.0f / 3, 2.0f / 3, 1.0f};
  EXPECT_EQ(IsUniformRamp(even, 4, 10), 1);
  const float slightly[] = {0.0f, 0.3334f, 0.6666f, 1.0f};
  EXPECT_EQ(IsUniformRamp(slightly, 4, 10), 1);  // within one step of 1023
  const float uneven[] = {0.0f, 0.2f, 0.6f, 1.0f};
  EXPECT_EQ(IsUniformRamp(uneven, 4, 10), 0);
  const float falling[] = {1.0f, 0.5f, 0.0f};
  EXPECT_EQ(IsUniformRamp(falling, 3, 10), 0);
  EXPECT_EQ(IsUniformRamp(even, 1, 10), 0);
}

TEST(CorvaneTracksTest, RowDefaultsAndRowKeys) {
  CCorvaneCore core;
  CCorvaneRow* row = corvane_fixture::MakeRow(&core, {1.0f, 2.0f, 3.0f, 0.5f}, false, 0.0f);
  row->UniformRowKnots();
  EXPECT_EQ(RowKnotsUniform(*row, 10), 1);
  EXPECT_EQ(RowWeightsDefault(*row), 1);
  EXPECT_EQ(RowZOffsetsZero(*row), 1);
  row->points[3].knot = 0.9f;  // the last knot of a ring counts too
  EXPECT_EQ(RowKnotsUniform(*row, 10), 0);
  row->points[3].knot = 0.75f;
  row->points[1].weight = 0.9999f;  // still exactly 1 at 10 bits
  EXPECT_EQ(RowWeightsDefault(*row), 1);
  row->points[2].weight = 0.5f;
  row->points[3].zOffset = 0.25f;
  row->points[1].knot = 0.4f;
  EXPECT_EQ(RowWeightsDefault(*row), 0);
  EXPECT_EQ(RowZOffsetsZero(*row), 0);
  EXPECT_EQ(RowKnotsUniform(*row, 10), 0);

  std::vector<uint8_t> bytes;
  platform::ByteWriter writer(bytes);
  WriteRowKeys(*row, writer);
  CCorvaneRow copy(&core);
  copy.AllocateRowPoints(4);
  platform::ByteReader reader(bytes);
  EXPECT_EQ(ReadRowKeys(copy, reader), bytes.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(copy.points[i].radius, row->points[i].radius, 3.0f / 1023);
    EXPECT_EQ(copy.points[i].phase, row->points[i].phase);
    EXPECT_NEAR(copy.points[i].weight, row->points[i].weight, 1.0f / 1023);
    EXPECT_NEAR(copy.points[i].zOffset, row->points[i].zOffset, 0.25f / 1023);
  }
  delete row;

  // An even ramp that does not run from 0 to 1 is not the default of a line.
  CCorvaneRow* line = corvane_fixture::MakeRow(&core, {1.0f, 0.0f, -1.0f}, true, 0.0f);
  line->UniformRowKnots();
  EXPECT_EQ(RowKnotsUniform(*line, 10), 1);
  for (int i = 0; i < 3; ++i) line->points[i].knot = 0.1f + 0.4f * i;
  EXPECT_EQ(RowKnotsUniform(*line, 10), 0);
  delete line;
}

}  // namespace
