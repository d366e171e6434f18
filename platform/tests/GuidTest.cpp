/*
 * Checks how a GUID moves between its text, its sixteen bytes and four 32-bit words. Parse yields
 * an optional that is empty for malformed text, Format turns the bytes back into braced capitals,
 * and GuidOf does the parsing for constants while compiling.
 */
#include "platform/guid/Guid.h"

#include <gtest/gtest.h>

namespace {

using platform::Guid;

TEST(GuidTest, TextAndBytesFollowTheWordLayout) {
  const auto guid = Guid::Parse("{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
  ASSERT_TRUE(guid);
  // The first three groups are stored low byte first, so 8B5785C0 becomes C0 85 57 8B and F422
  // becomes 22 F4. The last two groups keep the order of the text.
  const std::array<std::uint8_t, 16> expected{0xC0, 0x85, 0x57, 0x8B, 0x22, 0xF4, 0xD2, 0x11,
                                              0xB7, 0x79, 0x00, 0xA0, 0xC9, 0xA0, 0xFD, 0x9C};
  EXPECT_EQ(guid->bytes, expected);
  EXPECT_EQ(guid->Format(), "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}");
  EXPECT_EQ(Guid::Parse("{8b5785c0-f422-11d2-b779-00a0c9a0fd9c}"), guid) << "either case";
  // Each word is laid down low byte first: 0xA00079B7 gives B7 79 00 A0, which are bytes 8 to 11.
  EXPECT_EQ(Guid::FromWords(0x8B5785C0, 0x11D2F422, 0xA00079B7, 0x9CFDA0C9), guid);
}

TEST(GuidTest, ConstantsAreMadeFromTheirTextAtCompileTime) {
  constexpr Guid kSample = platform::GuidOf("{2D1FE310-7A28-11D1-AA9C-444553540000}");
  static_assert(kSample.bytes[0] == 0x10 && kSample.bytes[3] == 0x2D && kSample.bytes[4] == 0x28 &&
                kSample.bytes[5] == 0x7A && kSample.bytes[8] == 0xAA && kSample.bytes[15] == 0);
  EXPECT_EQ(kSample.Format(), "{2D1FE310-7A28-11D1-AA9C-444553540000}");
  EXPECT_EQ(Guid::Parse("{ef5fb2ce-729b-11d3-9848-fded18a66f43}")->Format(), "{EF5FB2CE-729B-11D3-9848-FDED18A66F43}");
}

TEST(GuidTest, MalformedTextsAreRefused) {
  // The fourth text drops a hyphen but adds an X, so its length is still right and a length check
  // alone would let it through.
  for (const char* text : {"", "8B5785C0-F422-11D2-B779-00A0C9A0FD9C", "{8B5785C0-F422-11D2-B779-00A0C9A0FD9}",
                           "{8B5785C0F422-11D2-B779-00A0C9A0FD9CX}", "{8B5785C0-F422-11D2-B779-00A0C9A0FD9G}",
                           "{8B5785C0-F422-11D2-B779-00A0C9A0FD9C}x", "{2D1FE310-7A28-11D1-AA9C-4445535400000}",
                           "{2D1FE310x7A28-11D1-AA9C-444553540000}", "(2D1FE310-7A28-11D1-AA9C-444553540000)"}) {
    EXPECT_FALSE(Guid::Parse(text)) << text;
  }
}

TEST(GuidTest, RandomIdsDifferAndAreNotNull) {
  const Guid a = Guid::Random();
  const Guid b = Guid::Random();
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.IsNull());
  EXPECT_TRUE(Guid{}.IsNull());
}

}  // namespace
