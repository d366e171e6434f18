/*
 * Checks the 20-byte packet header and the two ways to hold a packet: Make allocates one, while a
 * CNetPacket built on existing bytes works directly in them. An engine message adds two words
 * after the header, the class id and the network id, before its own payload.
 */
#include "network/CNetPacket.h"

#include <gtest/gtest.h>

namespace {

TEST(CNetPacketTest, HeaderFieldsAreLittleEndianWordsAtTheirOffsets) {
  auto packet = CNetPacket::Make(28);
  packet->SetTo(1);
  packet->SetFrom(0x0A0B0C0D);
  packet->SetType(0x01010004);
  packet->SetTime(0x11223344);
  const std::vector<std::uint8_t> header(packet->Bytes().begin(), packet->Bytes().begin() + 20);
  EXPECT_EQ(header, (std::vector<std::uint8_t>{1, 0, 0,    0,    0x0D, 0x0C, 0x0B, 0x0A, 4, 0,
                                               1, 1, 0x44, 0x33, 0x22, 0x11, 28,   0,    0, 0}));
  EXPECT_EQ(packet->GetClass(), CNetPacket::kClassEngine);
  EXPECT_EQ(packet->GetNumber(), 4);
  EXPECT_EQ(packet->Payload().size(), 8u);
  EXPECT_EQ(CNetPacket::Make(3)->GetSize(), CNetPacket::kHeaderSize) << "never shorter than the header";
}

TEST(CNetPacketTest, AViewReadsReceivedBytesAndEngineMessagesNeedTheirWords) {
  std::vector<std::uint8_t> bytes(30, 0);
  bytes[16] = 30;
  bytes[20] = 0xCA;
  bytes[24] = 5;
  CNetPacket view(bytes);
  view.SetType(7);
  EXPECT_EQ(bytes[8], 7) << "the view writes into the received bytes";
  const auto engine = view.ReadEngineMessage();
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->classId, 0xCAu);
  EXPECT_EQ(engine->netId, 5u);
  EXPECT_EQ(engine->payload.size(), 2u);
  // The 30 bytes leave 10 after the header, so a word at offset 6 just fits and one at 7 would
  // need an eleventh byte.
  EXPECT_EQ(view.PayloadWord(6), 0u);
  EXPECT_FALSE(view.PayloadWord(7));
  // 27 bytes leave 7 after the header, one short of the two words.
  CNetPacket shortView(std::span<std::uint8_t>(bytes).first(27));
  EXPECT_FALSE(shortView.ReadEngineMessage());
}

}  // namespace
