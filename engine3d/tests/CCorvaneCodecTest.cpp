// The bit-packed codec: run widths and escape coding, prediction mode choice, channels across
// rows, the 2-bit symbol code, and object blocks through write and read.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneCodec.h"
#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneTracks.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

// A run written with the given widths and read back.
std::vector<int32_t> RoundTripRun(const std::vector<int32_t>& values, CCorvaneCodec::Widths w, size_t* bytes) {
  std::vector<uint8_t> buffer;
  CorvaneBitWriter writer(buffer);
  CCorvaneCodec::WriteRun(writer, values.data(), static_cast<int>(values.size()), w);
  *bytes = buffer.size();
  buffer.push_back(0xA5);  // the next field must not be consumed
  std::vector<int32_t> out(values.size());
  platform::ByteReader reader(buffer);
  CCorvaneCodec::ReadRun(reader, out.data(), static_cast<int>(out.size()), w);
  EXPECT_EQ(reader.Remaining(), 1u);
  return out;
}

TEST(CCorvaneCodecTest, WidthsAndRuns) {
  struct Case {
    std::vector<int32_t> values;
    int longWidth;
    int shortWidth;
    size_t bytes;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, 0, 0},                // absent run, no bit string
      {{1, -1, 1}, 2, 2, 1},                  // below 4 bits: fixed width
      {{100, -100, 127, 64}, 8, 8, 4},        // escape would cost 36 bits against 32 fixed
      {{1, -2, 3, 200}, 9, 4, 3},             // bit counts {2, 3, 3, 9}: S = 4, 22 bits
      {{1, 1, 1, 256}, 10, 3, 3},             // bit counts {2, 2, 2, 10}: 20 bits
      {{-32768, 32767, 0, 5}, 17, 5, 6},      // bit counts {17, 16, 0, 4}: 46 bits
      {{0, 0, 0, 0, 0, 0, 0, 100}, 8, 1, 2},  // zeros take one bit each
  };
  for (const Case& c : cases) {
    const CCorvaneCodec::Widths w = CCorvaneCodec::MeasureWidths(c.values.data(), static_cast<int>(c.values.size()));
    EXPECT_EQ(w.longWidth, c.longWidth);
    EXPECT_EQ(w.shortWidth, c.shortWidth);
    size_t bytes = 0;
    EXPECT_EQ(RoundTripRun(c.values, w, &bytes), c.values);
    EXPECT_EQ(bytes, c.bytes);
  }
}

TEST(CCorvaneCodecTest, EscapeWidthOfTheWorkedExample) {
  // Bit counts {2, 2, 2, 9}: S = 3 costs 3 x 3 + 10 x 1 = 19 bits against 36 fixed.
  const int32_t values[] = {1, -1, 1, 200};
  const CCorvaneCodec::Widths w = CCorvaneCodec::MeasureWidths(values, 4);
  EXPECT_EQ(w.longWidth, 9);
  EXPECT_EQ(w.shortWidth, 3);
  EXPECT_EQ(CCorvaneCodec::RunBits(values, 4, w), 19u);
}

TEST(CCorvaneCodecTest, ShortBitStringThrows) {
  const std::vector<uint8_t> one = {0xFF};
  std::array<int32_t, 3> out{};
  platform::ByteReader reader(one);
  EXPECT_THROW(CCorvaneCodec::ReadRun(reader, out.data(), 3, {5, 5}), platform::ByteReadError);
  platform::ByteReader bad(one);
  EXPECT_THROW(CCorvaneCodec::ReadRun(bad, out.data(), 1, {4, 9}), platform::ByteReadError);  // S > W
}

TEST(CCorvaneCodecTest, ModeChoice) {
  const int32_t previous[] = {10, 20, 30, 40};
  const int32_t before[] = {5, 15, 25, 35};
  struct Case {
    std::vector<int32_t> values;
    const int32_t* previous;
    const int32_t* before;
    int mode;
  };
  const Case cases[] = {
      {{0, 100, 200}, nullptr, nullptr, 0},             // modes 0 and 1 cost 5 bytes: the lower wins
      {{0, 100, 200, 300}, nullptr, nullptr, 1},        // a ramp is cheaper in second differences
      {{7}, nullptr, nullptr, 0},                       // one value: no second order
      {{11, 21, 31, 41}, previous, nullptr, 2},         // one more than the previous row
      {{15, 25, 35, 45}, previous, before, 3},          // the two rows before predict it exactly
      {{1000, 1001, 1002, 1003}, previous, before, 0},  // smooth along the row, unlike the rows before
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CCorvaneCodec::ChooseMode(c.values.data(), static_cast<int>(c.values.size()), c.previous, c.before, true,
                                        false),
              c.mode);
  }
}

TEST(CCorvaneCodecTest, ChannelsRoundTripInEveryMode) {
  const int32_t previous[] = {100, 2000, 2870, 40};
  const int32_t before[] = {90, 1990, 2860, 30};
  const std::vector<int32_t> values = {110, 2010, 10, 50};  // 2870 -> 10 is a step of 20
  for (bool angles : {false, true}) {
    for (int mode = 0; mode <= 3; ++mode) {
      std::vector<uint8_t> bytes;
      platform::ByteWriter writer(bytes);
      const float scale = 0.5f;
      ASSERT_TRUE(CCorvaneCodec::WriteChannel(writer, mode, values.data(), 4, previous, before,
                                              angles ? nullptr : &scale, angles));
      std::vector<int32_t> out(4);
      float readScale = 0.0f;
      platform::ByteReader reader(bytes);
      EXPECT_TRUE(
          CCorvaneCodec::ReadChannel(reader, mode, out.data(), 4, previous, before, !angles, angles, &readScale));
      EXPECT_EQ(reader.Remaining(), 0u);
      EXPECT_EQ(out, values) << "mode " << mode << " angles " << angles;
      EXPECT_EQ(readScale, angles ? 0.0f : 0.5f);
    }
  }
  // Object channels have no previous row: their modes 2 and 3, and every mode 5 to 7, are read
  // and skipped without storing.
  const std::vector<uint8_t> skipped = {0x22, 0x00, 0x00, 0x80, 0x3F, 0x5F};  // W 2, scale, 4 x 2 bits
  for (int mode : {2, 5}) {
    std::vector<int32_t> out = {9, 9, 9, 9};
    float scale = 0.0f;
    platform::ByteReader reader(skipped);
    EXPECT_FALSE(CCorvaneCodec::ReadChannel(reader, mode, out.data(), 4, nullptr, nullptr, true, false, &scale));
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(out, std::vector<int32_t>(4, 9));
  }
}

TEST(CCorvaneCodecTest, PhaseStepAcrossTheWrapIsStoredShort) {
  EXPECT_EQ(CorvaneWrapDifference(10 - 2870), 20);
  EXPECT_EQ(CorvaneWrapDifference(2870 - 10), -20);
  EXPECT_EQ(CorvaneWrapDifference(1440), -1440);
}

TEST(CCorvaneCodecTest, SymbolCodeDecodesUnderEveryRanking) {
  CCorvaneCore core;
  CCorvaneCodec codec(&core);
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  const uint32_t word = codec.PackSymbols(abc);
  EXPECT_EQ(word & 0xFFFFFFu, 3u);
  EXPECT_EQ(codec.Unpack(codec.SymbolBuffer(), word), 3u);
  EXPECT_EQ(codec.DecodeBuffer(), abc);

  // Any ranking in the top byte: encode by hand with it, decode with the codec.
  const std::array<std::pair<uint32_t, int>, 4> codes{{{1, 1}, {1, 2}, {1, 3}, {0, 3}}};
  const std::array<int, 4> perms[] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
  for (const auto& rank : perms) {
    std::array<int, 4> rankOf{};
    uint32_t top = 0;
    for (int r = 0; r < 4; ++r) {
      rankOf[rank[r]] = r;
      top |= static_cast<uint32_t>(rank[r]) << (6 - 2 * r);
    }
    std::vector<uint8_t> coded;
    CorvaneBitWriter writer(coded);
    for (uint8_t byte : abc) {
      for (int s = 3; s >= 0; --s) {
        const auto& c = codes[rankOf[(byte >> (2 * s)) & 3]];
        writer.Bits(c.first, c.second);
      }
    }
    EXPECT_EQ(codec.Unpack(coded, (top << 24) | 3u), 3u);
    EXPECT_EQ(codec.DecodeBuffer(), abc);
  }
}

TEST(CCorvaneCodecTest, SymbolCodeRefusesLengthsTheDataCannotHold) {
  CCorvaneCore core;
  CCorvaneCodec codec(&core);
  const std::vector<uint8_t> data(4, 0xFF);  // 32 rank-0 bits: at most 8 bytes
  EXPECT_EQ(codec.Unpack(data, 8u), 8u);
  EXPECT_THROW(codec.Unpack(data, 9u), platform::ByteReadError);
  EXPECT_THROW(codec.Unpack(std::vector<uint8_t>(4, 0x00), 8u), platform::ByteReadError);  // rank-3 codes run out
  EXPECT_THROW(codec.Unpack({}, 0xFFFFFFu), platform::ByteReadError);
}

TEST(CCorvaneCodecTest, ObjectBlockRoundTrip) {
  CCorvaneCore core;
  CCorvaneObject* source = corvane_fixture::MakeTube(&core, 4, 6, 1.5f, 3.0f, 0.5f, 0.5f);
  source->rowTable[1]->points[2].zOffset = 0.3f;
  source->rowTable[2]->points[0].weight = 4.0f;
  source->rowTable[3]->points[5].phase = 2875;
  source->rowTable[2]->scale = 0.5f;
  source->restPosition = {1.0f, -2.0f, 0.5f};
  source->Refresh();

  CCorvaneCodec codec(&core);
  codec.object = source;
  ASSERT_TRUE(codec.WriteObject());
  const std::vector<uint8_t> block = codec.ObjectBuffer();

  CCorvaneObject copy(&core);
  codec.object = &copy;
  platform::ByteReader reader(block);
  EXPECT_EQ(codec.ReadObject(reader), block.size());
  ASSERT_EQ(copy.rowCount, 4);
  EXPECT_NEAR(copy.restLength, 3.0f, 1e-5f);
  EXPECT_NEAR(copy.restPosition.y, -2.0f, 1e-5f);
  for (int r = 0; r < 4; ++r) {
    const CCorvaneRow& a = *source->rowTable[r];
    const CCorvaneRow& b = *copy.rowTable[r];
    EXPECT_NEAR(b.scale, a.scale, 1e-3f);
    EXPECT_NEAR(b.knot, a.knot, 1e-3f);
    ASSERT_EQ(b.pointCount, a.pointCount);
    for (int p = 0; p < a.pointCount; ++p) {
      EXPECT_NEAR(b.points[p].radius, a.points[p].radius, 1.5f / 1023);
      EXPECT_EQ(b.points[p].phase, a.points[p].phase);
      EXPECT_NEAR(b.points[p].zOffset, a.points[p].zOffset, 0.3f / 1023);
      EXPECT_NEAR(b.points[p].weight, a.points[p].weight, 4.0f / 1023);
      EXPECT_NEAR(b.points[p].knot, a.points[p].knot, 1.0f / 1023);
    }
  }
  // Every prefix of the block is refused.
  for (size_t len = 0; len < block.size(); ++len) {
    CCorvaneObject partial(&core);
    codec.object = &partial;
    platform::ByteReader cut(std::span<const uint8_t>(block).first(len));
    EXPECT_THROW(codec.ReadObject(cut), platform::ByteReadError) << len;
  }
  delete source;
}

TEST(CCorvaneCodecTest, ObjectsBeyondTheLimitsAreNotWritten) {
  CCorvaneCore core;
  CCorvaneCodec codec(&core);
  CCorvaneObject* rows = corvane_fixture::MakeTube(&core, 129, 3, 1.0f, 1.0f, 0.0f, 0.0f);
  codec.object = rows;
  EXPECT_FALSE(codec.WriteObject());
  EXPECT_TRUE(codec.ObjectBuffer().empty());
  CCorvaneObject* points = corvane_fixture::MakeTube(&core, 2, 513, 1.0f, 1.0f, 0.0f, 0.0f);
  codec.object = points;
  EXPECT_FALSE(codec.WriteObject());
  delete rows;
  delete points;
}

}  // namespace
