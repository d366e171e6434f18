// ControlMessages: the payloads of the network engine's own session-control messages (host
// hello, player info, other player, side key): 12-byte name fields, u32 little-endian numbers,
// socket addresses in their 16-byte IPv4 layout and 16-byte keys. Private to network/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "network/CNodDPPlayer.h"
#include "platform/net/Endpoint.h"

namespace network::detail {

// A name field: at most 11 characters and a terminating NUL.
inline constexpr std::size_t kNameField = 12;
// Payload sizes after the 20-byte header.
inline constexpr std::size_t kHostHelloPayload = 20;
inline constexpr std::size_t kPlayerInfoPayload = 24;
inline constexpr std::size_t kOtherPlayerPayload = 40;
inline constexpr std::size_t kSideKeyPayload = 20;

// Host hello (1): the host's lobby id, name and version.
struct HostHello {
  std::uint32_t lobbyId = 0;
  std::string name;
  std::uint32_t version = 0;
};

// Player info (2), and, with the player's datagram address, other player (3).
struct PlayerDescription {
  platform::net::Endpoint address;
  std::uint32_t playerId = 0;
  std::uint32_t lobbyId = 0;
  std::string name;
  std::uint32_t version = 0;
};

// Side key (6): the key of the datagrams between its receiver and the player named.
struct SideKeyGrant {
  std::uint32_t playerId = 0;
  CNodDPPlayer::SideKey key{};
};

// The name cut to what a name field holds.
std::string_view FieldName(std::string_view name);

std::vector<std::uint8_t> EncodeHostHello(const HostHello& hello);
std::vector<std::uint8_t> EncodePlayerInfo(const PlayerDescription& player);
std::vector<std::uint8_t> EncodeOtherPlayer(const PlayerDescription& player);
std::vector<std::uint8_t> EncodeSideKey(const SideKeyGrant& grant);

// nullopt when the payload is short or a name field has no NUL.
std::optional<HostHello> DecodeHostHello(std::span<const std::uint8_t> payload);
std::optional<PlayerDescription> DecodePlayerInfo(std::span<const std::uint8_t> payload);
std::optional<PlayerDescription> DecodeOtherPlayer(std::span<const std::uint8_t> payload);
std::optional<SideKeyGrant> DecodeSideKey(std::span<const std::uint8_t> payload);

}  // namespace network::detail
