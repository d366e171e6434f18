// NetObjectLink: what game objects use of the network engine to keep their state in step across the session.
// The network engine implements it and installs itself; while none is installed, nothing is sent
// and no message is read. Global state: the installed link (not owned).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "framework/nod/NodRef.h"

class CNetPacket;
class CNod;

namespace framework {

// A received object message as the network engine decoded it.
struct NetObjectMessage {
  std::uint32_t type = 0;
  std::span<const std::uint8_t> payload;
};

// A received engine message: its number, and the class id and network id of the object it is
// about.
struct NetEngineMessage {
  std::uint32_t number = 0;
  std::uint32_t classId = 0;
  std::uint32_t netId = 0;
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
  // Sends engine message `number` about the object (its class id and network id, then the
  // payload) to `to`, for the engines of the receiving players. The transport's result.
  virtual int SendEngineMessage(const CNod* object, std::uint32_t to, std::uint32_t number,
                                std::span<const std::uint8_t> payload) = 0;
  // Decodes a received engine message; false when it is too short to be one.
  virtual bool ReadEngineMessage(const CNetPacket* packet, NetEngineMessage* out) = 0;
  // The object registered under a network id, or null.
  virtual CNod* GetNetObject(std::uint32_t id) const = 0;
  // Registers the object under a network id (0xFFFFFF: the next free one) with flags; the id
  // used, or 0xFFFFFF when the id is taken or none is free.
  virtual std::uint32_t RegisterNetObject(CNod* object, std::uint8_t flags, std::uint32_t id) = 0;
  // Registers an object made from `player`'s create message under the id it named, with flags 0;
  // 0xFFFFFF as RegisterNetObject, and also when the players of that player's connection have
  // made as many objects as one connection may. The object leaves the table (its network id
  // none again) when that player leaves.
  virtual std::uint32_t RegisterPeerObject(CNod* object, std::uint32_t player, std::uint32_t id) = 0;
  // Told by a node with a network id that is being destroyed, so nothing reaches it afterwards
  // (the object's own parts are already gone).
  virtual void ForgetNetObject(const CNod* object) = 0;
};

void InstallNetObjectLink(NetObjectLink* link);
NetObjectLink* GetNetObjectLink();

// Drops the references an engine holds on objects other players' create messages made, once they
// are no longer the link's objects under their ids (their maker left).
void DropObjectsOffTable(const NetObjectLink& link, std::vector<NodRef<CNod>>& held);

}  // namespace framework
