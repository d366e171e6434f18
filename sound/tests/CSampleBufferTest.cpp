// Tests of the sample blocks: widths, copies and the 16-bit conversion.
#include "sound/CSampleBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "sound/CSampleBuffer16.h"
#include "sound/CSampleBuffer8.h"

namespace {

int32_t At(const CSampleBuffer& b, int i) {
  // This value fits in neither 8 nor 16 bits, so getting it back means that GetAt wrote nothing.
  int32_t v = -99999;
  b.GetAt(&v, i);
  return v;
}

TEST(CSampleBufferTest, KindsAndSizes) {
  CSampleBuffer8 narrow;
  CSampleBuffer16 wide;
  CSampleBuffer base;
  EXPECT_EQ(narrow.GetKind(), CSampleBuffer::kBits8);
  EXPECT_EQ(wide.GetKind(), CSampleBuffer::kBits16);
  EXPECT_EQ(base.GetKind(), CSampleBuffer::kBase);
  ASSERT_EQ(narrow.Allocate(10), 1);
  ASSERT_EQ(wide.Allocate(10), 1);
  ASSERT_EQ(base.Allocate(10), 1);
  EXPECT_EQ(narrow.GetByteSize(), 10);
  EXPECT_EQ(wide.GetByteSize(), 20);
  // The base class accepts a count but has no sample width, so it holds no memory.
  EXPECT_EQ(base.GetByteSize(), 0);
  EXPECT_EQ(base.GetData(), nullptr);
  EXPECT_EQ(narrow.Allocate(-1), 0);
}

TEST(CSampleBufferTest, SamplesAreTruncatedToTheirWidthAndBoundsAreKept) {
  CSampleBuffer8 narrow;
  CSampleBuffer16 wide;
  narrow.Allocate(2);
  wide.Allocate(2);
  // 0x1ff keeps its low eight bits, 0xff, and is read back as unsigned 255. At 16 bits 0x18000
  // keeps 0x8000, which reads back as signed -32768.
  narrow.SetAt(0x1ff, 0);
  wide.SetAt(-2, 0);
  wide.SetAt(0x18000, 1);
  EXPECT_EQ(At(narrow, 0), 0xff);
  EXPECT_EQ(At(wide, 0), -2);
  EXPECT_EQ(At(wide, 1), -32768);
  EXPECT_EQ(static_cast<const uint8_t*>(wide.GetData())[0], 0xfe);  // little-endian
  // Index 2 is one past the end: the write is ignored and the read leaves its target alone.
  narrow.SetAt(5, 2);
  EXPECT_EQ(At(narrow, 2), -99999);
  EXPECT_EQ(At(narrow, -1), -99999);
}

TEST(CSampleBufferTest, CloneAssignAndCopy) {
  CSampleBuffer16 wide;
  wide.Allocate(3);
  for (int i = 0; i < 3; ++i) wide.SetAt(1000 * i - 1000, i);
  CSampleBuffer* copy = wide.Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), CSampleBuffer::kBits16);
  EXPECT_EQ(copy->GetRefCount(), 0);
  EXPECT_NE(copy->GetData(), wide.GetData());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(*copy, i), At(wide, i));
  // The clone starts with no references, so it is deleted directly instead of released.
  delete copy;

  CSampleBuffer8 narrow;
  EXPECT_EQ(narrow.Assign(wide), 0);  // kinds differ
  CSampleBuffer16 shorter;
  shorter.Allocate(2);
  EXPECT_EQ(shorter.CopyFrom(wide), 1);  // copies its own size only
  EXPECT_EQ(At(shorter, 1), 0);
  CSampleBuffer16 longer;
  longer.Allocate(5);
  // A non-zero value is planted beyond the source's three samples so that the clearing of the rest
  // shows.
  longer.SetAt(77, 4);
  EXPECT_EQ(longer.CopyFrom(wide), 1);  // never reads past the source: the rest is zero
  EXPECT_EQ(At(longer, 2), 1000);
  EXPECT_EQ(At(longer, 4), 0);
  CSampleBuffer16 empty;
  EXPECT_EQ(empty.CopyFrom(wide), 1);  // no memory yet: becomes a copy
  EXPECT_EQ(empty.GetCount(), 3);
}

TEST(CSampleBufferTest, To16BitWidensOrPairsBytes) {
  CSampleBuffer8 bytes;
  bytes.Allocate(5);
  const uint8_t raw[5] = {0x34, 0x12, 0xff, 0xff, 0x80};
  std::memcpy(bytes.GetData(), raw, 5);
  // Pairing reads the bytes as little-endian: 0x34, 0x12 become 0x1234 and 0xff, 0xff become -1.
  // The fifth byte has no partner and is dropped.
  CSampleBuffer16* paired = bytes.To16Bit(true);
  ASSERT_NE(paired, nullptr);
  EXPECT_EQ(paired->GetCount(), 2);
  EXPECT_EQ(At(*paired, 0), 0x1234);
  EXPECT_EQ(At(*paired, 1), -1);
  delete paired;
  // Widening turns each byte into a sample of the same value: 0xff becomes 255, neither
  // sign-extended nor shifted to centre on zero.
  CSampleBuffer16* widened = bytes.To16Bit(false);
  ASSERT_NE(widened, nullptr);
  EXPECT_EQ(widened->GetCount(), 5);
  EXPECT_EQ(At(*widened, 2), 0xff);
  EXPECT_EQ(At(*widened, 4), 0x80);
  delete widened;
}

}  // namespace
