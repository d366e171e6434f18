// LobbyMsgHeader: the 34-byte header in front of every message sent to a lobby or race server.
// Free of game classes, so the lobby launcher links it too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

// Packed little-endian: u16 lengthHeader (34), u16 lVersion (1), u32 lengthTotal (34 + data),
// u8 Flag (0), u8 Padding (0), char[4] SrceID, char[4] DestID (a shorter id padded with NUL
// bytes, no terminator), u32 MsgID, u32 UserID, u32 UserID_2 (0), u32 UserID_3 (0).
struct LobbyMsgHeader {
  static constexpr std::size_t kSize = 34;
  static constexpr std::uint16_t kVersion = 1;

  std::uint16_t lengthHeader = kSize;
  std::uint16_t lVersion = kVersion;
  std::uint32_t lengthTotal = kSize;
  std::uint8_t flag = 0;
  std::uint8_t padding = 0;
  std::array<char, 4> srceId{};
  std::array<char, 4> destId{};
  std::uint32_t msgId = 0;
  std::uint32_t userId = 0;
  std::uint32_t userId2 = 0;
  std::uint32_t userId3 = 0;

  // A header for `dataLength` bytes of data; ids take their first four characters.
  static LobbyMsgHeader Make(std::string_view source, std::string_view destination, std::uint32_t msgId,
                             std::uint32_t userId, std::size_t dataLength);
  void Write(platform::ByteWriter& out) const;
  // The header at the reader's position; throws platform::ByteReadError when fewer than 34 bytes
  // remain.
  static LobbyMsgHeader Read(platform::ByteReader& in);
};
