// LobbyFrame: framing and the dump.
#include "lobby_launcher/LobbyFrame.h"

#include <cstdio>

#include "lobby_launcher/LaunchParameters.h"
#include "network/CNetMsg.h"
#include "network/LobbyMsgHeader.h"

namespace harbrix {

namespace {

// Builds the bytes sent to the platform's server and renders such bytes as trace text. BuildFrame
// writes the header and then the body into one vector, and HeaderDump reads them back in that
// order, so a change to the layout concerns both. Number lines go through a 256-byte buffer that
// cuts longer output, which is why names and values of any length are joined as strings instead.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char line[256];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

// The id is copied by iterators, not as a C string, so a NUL among its four bytes does not end the
// line early.
std::string IdLine(const char* label, const std::array<char, 4>& id) {
  return std::string("\t") + label + std::string(id.begin(), id.end()) + " \r\n";
}

}  // namespace

std::optional<std::vector<std::uint8_t>> BuildFrame(std::string_view source, std::string_view destination,
                                                    std::uint32_t msgId, std::uint32_t userId, std::string_view body) {
  // Subtracting from the limit avoids a sum that could wrap: with the 34-byte header, a body of
  // 4062 bytes fits and one of 4063 is refused.
  if (body.size() > kMaxFrame - LobbyMsgHeader::kSize) return std::nullopt;
  std::vector<std::uint8_t> frame;
  frame.reserve(LobbyMsgHeader::kSize + body.size());
  platform::ByteWriter out(frame);
  LobbyMsgHeader::Make(source, destination, msgId, userId, body.size()).Write(out);
  out.Bytes({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
  return frame;
}

std::string HeaderDump(std::span<const std::uint8_t> frame) {
  if (frame.size() < LobbyMsgHeader::kSize) return {};
  platform::ByteReader in(frame);
  const LobbyMsgHeader header = LobbyMsgHeader::Read(in);
  std::string dump = "Header : \r\n";
  dump += Format("\tlengthHeader %04X \r\n", header.lengthHeader);
  dump += Format("\tlVersion     %04X \r\n", header.lVersion);
  dump += Format("\tlengthTotal  %08X \r\n", header.lengthTotal);
  dump += Format("\tFlag         %02X \r\n", header.flag);
  dump += Format("\tPadding      %02X \r\n", header.padding);
  dump += IdLine("SrceID       ", header.srceId);
  dump += IdLine("DestID       ", header.destId);
  dump += Format("\tMsgID        %08X \r\n", header.msgId);
  dump += Format("\tUserID       %08X \r\n", header.userId);
  dump += Format("\tUserID_2     %08X \r\n", header.userId2);
  dump += Format("\tUserID_3     %08X \r\n", header.userId3);
  dump += "\r\n";
  // The header's two lengths decide whether there is data, not the size of the frame passed in.
  if (header.lengthTotal == header.lengthHeader) return dump + "pas de données \r\n";
  dump += "Données : \r\n";
  const std::span<const std::uint8_t> body = frame.subspan(LobbyMsgHeader::kSize);
  CNetMsg pairs = CNetMsg::Parse({reinterpret_cast<const char*>(body.data()), body.size()});
  std::string name;
  std::string value;
  for (bool more = pairs.First(&name, &value); more; more = pairs.Next(&name, &value)) {
    // The name is compared without case, so "lockcode" is masked as well.
    dump += "\tNom " + name + " Valeur " + (SameName(name, kLockCodeName) ? "***" : value) + " \r\n";
  }
  return dump;
}

}  // namespace harbrix
