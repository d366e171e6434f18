/*
 * Checks the fixed header of lobby messages, written through a ByteWriter and read back through a
 * ByteReader. Make cuts or pads the two ids to four characters and adds the size of the data that
 * follows to the header's own 34 bytes.
 */
#include "network/LobbyMsgHeader.h"

#include <gtest/gtest.h>

namespace {

TEST(LobbyMsgHeaderTest, ThirtyFourPackedLittleEndianBytes) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  LobbyMsgHeader::Make("QRNJ", "INIT", 1, 0x01020304, 0).Write(out);
  // The ids start at offset 10, msgId at 18 and userId at 22, none a multiple of four, so a struct
  // with natural alignment would not match these bytes.
  const std::vector<std::uint8_t> expected{0x22, 0x00, 0x01, 0x00, 0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 'Q',  'R',
                                           'N',  'J',  'I',  'N',  'I',  'T',  0x01, 0x00, 0x00, 0x00, 0x04, 0x03,
                                           0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(bytes, expected);

  // The writer appends to this vector, so it must be emptied for the second header to start at
  // offset 0.
  bytes.clear();
  LobbyMsgHeader::Make("Launcher", "AB", 7, 0xFFFFFFFF, 100).Write(out);
  ASSERT_EQ(bytes.size(), LobbyMsgHeader::kSize);
  platform::ByteReader in(bytes);
  const LobbyMsgHeader back = LobbyMsgHeader::Read(in);
  EXPECT_EQ(back.lengthTotal, 134u);
  EXPECT_EQ(std::string(back.srceId.data(), 4), "Laun");
  EXPECT_EQ(std::string(back.destId.data(), 4), std::string("AB\0\0", 4)) << "a short id is padded with NUL";
  EXPECT_EQ(back.msgId, 7u);
  EXPECT_EQ(back.userId, 0xFFFFFFFFu);

  platform::ByteReader shortIn(std::span<const std::uint8_t>(bytes).first(33));
  EXPECT_THROW(LobbyMsgHeader::Read(shortIn), platform::ByteReadError);
}

}  // namespace
