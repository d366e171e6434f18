// CNodDPPlayer: one player record of the network engine's open session.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/nod/CNod.h"
#include "platform/net/Endpoint.h"

// Held by reference in the engine's player list. The datagram address is unknown while its port
// is 0.
class CNodDPPlayer : public CNod {
 public:
  // The secret every datagram between this machine and the player carries behind its packet.
  using SideKey = std::array<std::uint8_t, 16>;

  CNodDPPlayer(std::uint32_t id, std::string playerName) : playerId(id), name(std::move(playerName)) {}

  bool HasAddress() const { return address.port != 0; }

  std::uint32_t playerId = 0xFFFFFFFF;
  // The player's id on the lobby platform; -1 until known.
  std::int32_t lobbyId = -1;
  platform::net::Endpoint address;
  std::string name;
  // The player's product version (GetProductVersion's packing).
  std::uint32_t version = 0;
  // The IPv4 address (host order) the player's session connection comes from, as the session
  // layer knows it; 0 unknown.
  std::uint32_t sessionAddress = 0;
  // Dealt by the session's host over the session; without it no datagram goes to the player or
  // is taken from it.
  std::optional<SideKey> sideKey;
};
