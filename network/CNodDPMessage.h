// CNodDPMessage: one packet waiting in the network engine's send queue.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/nod/CNod.h"
#include "network/CNetPacket.h"

// Owns its packet; it goes with the node.
class CNodDPMessage : public CNod {
 public:
  CNodDPMessage(std::uint32_t destination, std::unique_ptr<CNetPacket> message)
      : to(destination), packet(std::move(message)) {}

  std::uint32_t to = 0;
  std::unique_ptr<CNetPacket> packet;
};
