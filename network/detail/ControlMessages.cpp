// ControlMessages: writing and bounded reading of the control payloads.
#include "network/detail/ControlMessages.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace network::detail {

namespace {

// sockaddr_in as it lies in memory: u16 family (AF_INET, 2) little-endian, then the port and the
// address in network byte order, then 8 zero bytes.
constexpr std::uint16_t kFamilyInet = 2;
constexpr std::size_t kAddressPadding = 8;

// Writes 16 bytes. The port and address go out byte by byte, highest first, because the writer's
// own numbers are little-endian: port 0x1234 becomes 12 34.
void WriteAddress(platform::ByteWriter& out, const platform::net::Endpoint& address) {
  out.U16(kFamilyInet);
  out.U8(static_cast<std::uint8_t>(address.port >> 8));
  out.U8(static_cast<std::uint8_t>(address.port));
  for (int shift = 24; shift >= 0; shift -= 8) out.U8(static_cast<std::uint8_t>(address.address >> shift));
  out.Zeros(kAddressPadding);
}

// Reads what WriteAddress wrote. The family word and the padding are stepped over without being
// compared.
platform::net::Endpoint ReadAddress(platform::ByteReader& in) {
  in.U16();
  platform::net::Endpoint address;
  address.port = static_cast<std::uint16_t>(in.U8() << 8);
  address.port = static_cast<std::uint16_t>(address.port | in.U8());
  // Each step moves the earlier bytes up, so the bytes 1, 2, 3, 4 give 0x01020304.
  for (int i = 0; i < 4; ++i) address.address = (address.address << 8) | in.U8();
  in.Skip(kAddressPadding);
  return address;
}

// Writes 4 + 4 + 12 + 4 = 24 bytes, in the order ReadPlayer expects. The address is left out;
// EncodeOtherPlayer puts it in front.
void WritePlayer(platform::ByteWriter& out, const PlayerDescription& player) {
  out.U32(player.playerId);
  out.U32(player.lobbyId);
  // Cut to 11 characters first, so that the text always fits its field together with its NUL.
  out.FixedText(FieldName(player.name), kNameField);
  out.U32(player.version);
}

PlayerDescription ReadPlayer(platform::ByteReader& in) {
  PlayerDescription player;
  player.playerId = in.U32();
  player.lobbyId = in.U32();
  player.name = in.FixedText(kNameField);
  player.version = in.U32();
  return player;
}

// Runs `read` over the payload and turns a read past its end into nullopt, so the decoders need no
// length tests of their own. Bytes left after the last field are ignored. T cannot be deduced from
// the arguments, so each caller names it.
template <class T, class Read>
std::optional<T> Decoded(std::span<const std::uint8_t> payload, Read read) {
  platform::ByteReader in(payload);
  try {
    return read(in);
  } catch (const platform::ByteReadError&) {
    return std::nullopt;
  }
}

}  // namespace

// Returns a view into the caller's characters, which must outlive it. A 15-character name gives
// its first 11; a shorter one comes back whole.
std::string_view FieldName(std::string_view name) { return name.substr(0, kNameField - 1); }

// 4 + 12 + 4 = 20 bytes, matching kHostHelloPayload; DecodeHostHello reads the same order.
std::vector<std::uint8_t> EncodeHostHello(const HostHello& hello) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(hello.lobbyId);
  out.FixedText(FieldName(hello.name), kNameField);
  out.U32(hello.version);
  return bytes;
}

std::vector<std::uint8_t> EncodePlayerInfo(const PlayerDescription& player) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  WritePlayer(out, player);
  return bytes;
}

// The 16 address bytes come before the 24 of the player, 40 in all.
std::vector<std::uint8_t> EncodeOtherPlayer(const PlayerDescription& player) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  WriteAddress(out, player.address);
  WritePlayer(out, player);
  return bytes;
}

std::vector<std::uint8_t> EncodeSideKey(const SideKeyGrant& grant) {
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.U32(grant.playerId);
  out.Bytes(grant.key);
  return bytes;
}

std::optional<HostHello> DecodeHostHello(std::span<const std::uint8_t> payload) {
  return Decoded<HostHello>(payload, [](platform::ByteReader& in) {
    HostHello hello;
    hello.lobbyId = in.U32();
    hello.name = in.FixedText(kNameField);
    hello.version = in.U32();
    return hello;
  });
}

// This message carries no address, so that field keeps its default.
std::optional<PlayerDescription> DecodePlayerInfo(std::span<const std::uint8_t> payload) {
  return Decoded<PlayerDescription>(payload, [](platform::ByteReader& in) { return ReadPlayer(in); });
}

std::optional<PlayerDescription> DecodeOtherPlayer(std::span<const std::uint8_t> payload) {
  return Decoded<PlayerDescription>(payload, [](platform::ByteReader& in) {
    // Kept aside and set afterwards, because ReadPlayer returns a new description without an
    // address.
    const platform::net::Endpoint address = ReadAddress(in);
    PlayerDescription player = ReadPlayer(in);
    player.address = address;
    return player;
  });
}

std::optional<SideKeyGrant> DecodeSideKey(std::span<const std::uint8_t> payload) {
  return Decoded<SideKeyGrant>(payload, [](platform::ByteReader& in) {
    SideKeyGrant grant;
    grant.playerId = in.U32();
    // Takes exactly the key's 16 bytes; a shorter rest ends in nullopt, so no partly filled key is
    // returned.
    const std::span<const std::uint8_t> key = in.Take(grant.key.size());
    std::copy(key.begin(), key.end(), grant.key.begin());
    return grant;
  });
}

}  // namespace network::detail
