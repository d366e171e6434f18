// LobbyMsgHeader: its bytes.
#include "network/LobbyMsgHeader.h"

#include <algorithm>

namespace {

// Builds the header and moves it to and from bytes one field at a time, so the layout does not
// depend on how the compiler pads the struct. Make works out the total length and fits the ids
// into four characters, so "AB" becomes A, B and two NUL bytes. Write and Read have to name the
// fields in the same order. Read takes the values as they come and compares neither the lengths
// nor the version.
std::array<char, 4> FourCharacters(std::string_view id) {
  std::array<char, 4> field{};
  std::copy_n(id.begin(), std::min(id.size(), field.size()), field.begin());
  return field;
}

void WriteId(platform::ByteWriter& out, const std::array<char, 4>& id) {
  for (char c : id) out.U8(static_cast<std::uint8_t>(c));
}

std::array<char, 4> ReadId(platform::ByteReader& in) {
  std::array<char, 4> id{};
  for (char& c : id) c = static_cast<char>(in.U8());
  return id;
}

}  // namespace

LobbyMsgHeader LobbyMsgHeader::Make(std::string_view source, std::string_view destination, std::uint32_t msgId,
                                    std::uint32_t userId, std::size_t dataLength) {
  LobbyMsgHeader header;
  // The total includes the header itself: 10 bytes of data give 44. The fields not set here keep
  // their defaults.
  header.lengthTotal = static_cast<std::uint32_t>(kSize + dataLength);
  header.srceId = FourCharacters(source);
  header.destId = FourCharacters(destination);
  header.msgId = msgId;
  header.userId = userId;
  return header;
}

void LobbyMsgHeader::Write(platform::ByteWriter& out) const {
  out.U16(lengthHeader);
  out.U16(lVersion);
  out.U32(lengthTotal);
  out.U8(flag);
  out.U8(padding);
  WriteId(out, srceId);
  WriteId(out, destId);
  out.U32(msgId);
  out.U32(userId);
  out.U32(userId2);
  out.U32(userId3);
}

LobbyMsgHeader LobbyMsgHeader::Read(platform::ByteReader& in) {
  LobbyMsgHeader header;
  header.lengthHeader = in.U16();
  header.lVersion = in.U16();
  header.lengthTotal = in.U32();
  header.flag = in.U8();
  header.padding = in.U8();
  header.srceId = ReadId(in);
  header.destId = ReadId(in);
  header.msgId = in.U32();
  header.userId = in.U32();
  header.userId2 = in.U32();
  header.userId3 = in.U32();
  return header;
}
