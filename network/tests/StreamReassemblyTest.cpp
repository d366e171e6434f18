/*
 * Checks how a byte stream is cut back into packets. Bytes are copied into FreeSpace and made
 * known with Commit; TakePackets then hands each whole packet to a callback and keeps an
 * unfinished tail for the next read. The callback's false stops the walk, and an impossible size
 * breaks the stream and empties it.
 */
#include "network/StreamReassembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Writes the size little-endian into bytes 16 to 19, so 24 becomes 18 00 00 00 in hex. `size` must
// be at least 20, or these writes run past the vector.
std::vector<std::uint8_t> Packet(std::uint32_t size, std::uint8_t fill) {
  std::vector<std::uint8_t> bytes(size, fill);
  for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return bytes;
}

void Feed(StreamReassembly& stream, const std::vector<std::uint8_t>& bytes) {
  const auto space = stream.FreeSpace();
  ASSERT_GE(space.size(), bytes.size());
  std::copy(bytes.begin(), bytes.end(), space.begin());
  stream.Commit(bytes.size());
}

TEST(StreamReassemblyTest, PacketsSplitAcrossReadsComeOutWholeAndOnce) {
  StreamReassembly stream;
  std::vector<std::vector<std::uint8_t>> delivered;
  const auto collect = [&](std::span<std::uint8_t> p) {
    delivered.emplace_back(p.begin(), p.end());
    return true;
  };
  std::vector<std::uint8_t> bytes = Packet(24, 1);
  const std::vector<std::uint8_t> second = Packet(30, 2);
  bytes.insert(bytes.end(), second.begin(), second.end());
  // 31 bytes are the whole first packet of 24 and 7 of the second; the other 23 follow in the next
  // read.
  Feed(stream, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 31));
  EXPECT_EQ(stream.TakePackets(collect), StreamReassembly::Outcome::kOk);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(stream.Held(), 7u) << "the start of the second packet stays";
  Feed(stream, std::vector<std::uint8_t>(bytes.begin() + 31, bytes.end()));
  EXPECT_EQ(stream.TakePackets(collect), StreamReassembly::Outcome::kOk);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1], second);
  EXPECT_EQ(stream.Held(), 0u);
}

TEST(StreamReassemblyTest, SizesThatCannotBeSteppedOverBreakTheStream) {
  // Only the size field lies; 24 bytes are really there. A size of 0 would never move the walk
  // forward.
  for (std::uint32_t size : {0u, 19u, 9000u}) {
    SCOPED_TRACE(size);
    StreamReassembly stream;
    std::vector<std::uint8_t> bytes = Packet(24, 0);
    for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    Feed(stream, bytes);
    int calls = 0;
    EXPECT_EQ(stream.TakePackets([&](std::span<std::uint8_t>) { return ++calls, true; }),
              StreamReassembly::Outcome::kBroken);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(stream.Held(), 0u);
  }
}

TEST(StreamReassemblyTest, AReceiverThatStopsLeavesTheRestForLater) {
  StreamReassembly stream;
  std::vector<std::uint8_t> bytes = Packet(20, 1);
  const std::vector<std::uint8_t> second = Packet(20, 2);
  bytes.insert(bytes.end(), second.begin(), second.end());
  Feed(stream, bytes);
  // The packet that drew the false is used up all the same: 40 bytes less 20 leaves 20.
  EXPECT_EQ(stream.TakePackets([](std::span<std::uint8_t>) { return false; }), StreamReassembly::Outcome::kStopped);
  EXPECT_EQ(stream.Held(), 20u);
  // A receiver that empties the stream while it is walked stops it safely.
  Feed(stream, second);
  // Two packets are held again. After Clear the walk must not go on to the second or count the
  // first off an empty stream.
  EXPECT_EQ(stream.TakePackets([&](std::span<std::uint8_t>) {
    stream.Clear();
    return false;
  }),
            StreamReassembly::Outcome::kStopped);
  EXPECT_EQ(stream.Held(), 0u);
}

}  // namespace
