// ByteReader and ByteWriter: little-endian layout, bounds, fixed text fields.
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ByteCodecTest, WritesLittleEndianAndReadsItBack) {
  std::vector<uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U8(0x01);
  out.U16(0x0302);
  out.U32(0x07060504);
  out.S16(-2);
  out.S32(-3);
  out.F32(1.5f);
  out.U64(0x0F0E0D0C0B0A0908ull);
  // These 13 bytes cover the fields before the float: -2 is stored as FE FF and -3 as FD FF FF FF.
  // The float and the 64-bit value are checked only by reading them back.
  const std::vector<uint8_t> head = {1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + head.size()), head);

  platform::ByteReader in(bytes);
  EXPECT_EQ(in.U8(), 0x01);
  EXPECT_EQ(in.U16(), 0x0302);
  EXPECT_EQ(in.U32(), 0x07060504u);
  EXPECT_EQ(in.S16(), -2);
  EXPECT_EQ(in.S32(), -3);
  EXPECT_EQ(in.F32(), 1.5f);
  EXPECT_EQ(in.U64(), 0x0F0E0D0C0B0A0908ull);
  EXPECT_TRUE(in.AtEnd());
}

TEST(ByteCodecTest, AReadPastTheEndThrowsAndConsumesNothing) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  platform::ByteReader in(bytes);
  // Four bytes are asked of three. The position has to stay at 0, so the next U16 still takes
  // bytes 1 and 2 and gives 0x0201.
  EXPECT_THROW(in.U32(), platform::ByteReadError);
  EXPECT_EQ(in.Position(), 0u);
  EXPECT_EQ(in.U16(), 0x0201);
  EXPECT_THROW(in.Skip(2), platform::ByteReadError);
  // With the position at 2, adding the largest size_t wraps round to 1, so a bounds check written
  // as position plus count would let this through.
  EXPECT_THROW(in.Take(static_cast<size_t>(-1)), platform::ByteReadError);
  EXPECT_EQ(in.U8(), 3);
}

TEST(ByteCodecTest, FiniteFloatsRefuseNanAndInfinity) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    std::vector<uint8_t> bytes;
    // F32 writes any bit pattern unchecked; it is the reading side that refuses.
    platform::ByteWriter(bytes).F32(bad);
    platform::ByteReader in(bytes);
    EXPECT_THROW(in.FiniteF32(), platform::ByteReadError);
  }
}

TEST(ByteCodecTest, FixedTextFieldsArePaddedAndMustHoldTheirEnd) {
  std::vector<uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.FixedText("abc", 6);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 0}));
  // Six characters fill the field and leave no room for the closing zero. The refusal comes before
  // anything is appended, so the size stays 6.
  EXPECT_THROW(out.FixedText("abcdef", 6), std::length_error);
  EXPECT_EQ(bytes.size(), 6u);

  platform::ByteReader in(bytes);
  EXPECT_EQ(in.FixedText(6), "abc");

  const std::vector<uint8_t> unterminated = {'a', 'b'};
  platform::ByteReader cut(unterminated);
  EXPECT_THROW(cut.FixedText(2), platform::ByteReadError);
}

TEST(ByteCodecTest, PatchingStaysInsideWhatWasWritten) {
  std::vector<uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(0);
  out.PatchU32(0, 0x11223344);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  // Four bytes from offset 1 would end at 5, past the 4 written. In the next line offset -2 plus 4
  // wraps to 2, which a plain sum would accept.
  EXPECT_THROW(out.PatchU32(1, 0), std::out_of_range);
  EXPECT_THROW(out.PatchU32(static_cast<size_t>(-2), 0), std::out_of_range);
}

}  // namespace
