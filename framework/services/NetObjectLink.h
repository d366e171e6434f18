// What game objects use of the network engine to keep their state in step across the session.
// The network engine implements it and installs itself; while none is installed, nothing is sent
// and no message is read. Global state: the installed link (not owned).
#pragma once

#include <cstdint>
#include <span>

class CNetPacket;
class CNod;

namespace framework {

// A received object message as the network engine decoded it.
struct NetObjectMessage {
  std::uint32_t type = 0;
  std::span<const std::uint8_t> payload;
};

class NetObjectLink {
 public:
  virtual ~NetObjectLink() = default;
  // Sends an object message of `type` about object, carrying payload, to `to` (0 every player,
  // 1 the host). The transport's result.
  virtual int SendObjectMessage(const CNod* object, std::uint32_t to, std::uint32_t type,
                                std::span<const std::uint8_t> payload) = 0;
  // Decodes a received packet; false when it is not a well-formed object message.
  virtual bool ReadObjectMessage(const CNetPacket* packet, NetObjectMessage* out) = 0;
  // True when the player may change the object's state: its owner, or the session host.
  virtual bool MayUpdate(std::uint32_t player, const CNod* object) = 0;
};

void InstallNetObjectLink(NetObjectLink* link);
NetObjectLink* GetNetObjectLink();

}  // namespace framework
