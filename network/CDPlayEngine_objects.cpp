// CDPlayEngine: the networked-object table and the object messages of game objects.
#include <algorithm>

#include "network/CDPlayEngine.h"
#include "platform/log/Log.h"

namespace {

// The free-list link that marks an id in use (and ends the list).
constexpr std::uint32_t kInUse = CDPlayEngine::kTableSize;

}  // namespace

// The network word holds the id in its low bits and the flags above them. Masking drops the flags,
// but the result can still lie outside the table, so callers compare it with kTableSize before
// indexing.
std::uint32_t CDPlayEngine::GetObjectNetId(const CNod& object) { return *object.GetNetWord() & CNod::kNetIdMask; }

// Rebuilds the table from nothing. The objects' own network words are not touched, so an object
// registered before still carries its old id afterwards.
void CDPlayEngine::ResetNetObjects() {
  m_netObjects.fill(nullptr);
  m_netMaker.fill(std::nullopt);
  m_peerRefusalLogged.clear();
  // Links each id to the next one, so fresh ids are handed out as 0, 1, 2 and so on. The last slot
  // links to kTableSize, which ends the list.
  for (std::uint32_t id = 0; id < kTableSize; ++id) m_netNext[id] = id + 1;
  m_netFreeHead = 0;
  m_netHighestId = 0;
}

// Unlinks one chosen id, which needs a walk because the list has no back links. With 0, 1, 2, 3
// free, taking 2 sets the link of 1 to 3. Returns false when the id is not free.
bool CDPlayEngine::TakeOffFreeList(std::uint32_t id) {
  if (m_netFreeHead == id) {
    m_netFreeHead = m_netNext[id];
    return true;
  }
  for (std::uint32_t link = m_netFreeHead; link < kTableSize; link = m_netNext[link]) {
    if (m_netNext[link] == id) {
      m_netNext[link] = m_netNext[id];
      return true;
    }
  }
  return false;
}

// Pushes the id on the front of the free list, so the id freed last is the next one handed out.
// The id must be in use: pushing a free one again would make the list loop.
void CDPlayEngine::FreeNetSlot(std::uint32_t id) {
  m_netObjects[id] = nullptr;
  m_netMaker[id].reset();
  m_netNext[id] = m_netFreeHead;
  m_netFreeHead = id;
}

// Takes the id given, else the one the object carries, else the first free one. A refusal returns
// kNoNetId and leaves the table and the object's word as they were.
std::uint32_t CDPlayEngine::RegisterNetObject(CNod* object, std::uint8_t flags, std::uint32_t id) {
  if (object == nullptr) return kNoNetId;
  const std::uint32_t carried = GetObjectNetId(*object);
  if (id == kNoNetId) id = carried;
  if (id == kNoNetId) {
    id = m_netFreeHead;
    if (id >= kTableSize) return kNoNetId;
    m_netFreeHead = m_netNext[id];
  } else if (id >= kTableSize) {
    return kNoNetId;
  } else if (m_netObjects[id] != object) {
    // A given or carried id: refused when another object holds it, else taken off the free list.
    if (m_netObjects[id] != nullptr || !TakeOffFreeList(id)) return kNoNetId;
  }
  // Registered again under another id: the old slot must not outlive the object.
  if (carried != id && carried < kTableSize && m_netObjects[carried] == object) FreeNetSlot(carried);
  // The whole word is replaced, so registering again also replaces the flags.
  const std::uint32_t word = id | (std::uint32_t{flags} << CNod::kNetFlagsShift);
  object->SetNetWord(&word);
  m_netObjects[id] = object;
  m_netNext[id] = kInUse;
  // Only ResetNetObjects lowers this mark; freeing a slot leaves it, so it is an upper bound and
  // not the highest id in use.
  m_netHighestId = std::max(m_netHighestId, id);
  return id;
}

CNod* CDPlayEngine::GetNetObject(std::uint32_t id) const { return id < kTableSize ? m_netObjects[id] : nullptr; }

// The limit is counted per connection, so players who share a connection share one allowance. It
// is checked before the table is touched.
std::uint32_t CDPlayEngine::RegisterPeerObject(CNod* object, std::uint32_t player, std::uint32_t id) {
  const std::optional<std::uint32_t> connection = ConnectionOf(player);
  if (!connection) {
    platform::LogLimited("network", "player %u, not of the session, asked for an object: refused", player);
    return kNoNetId;
  }
  if (CountPeerObjects(*connection) >= kMaxPeerObjects) {
    // The insert succeeds only the first time, which keeps this to one log line until
    // ReleasePeerObjects or ResetNetObjects clears the mark.
    if (m_peerRefusalLogged.insert(*connection).second) {
      platform::Log("network", "the players of player %u's connection have made %u objects: its further creates are refused",
                    player, kMaxPeerObjects);
    }
    return kNoNetId;
  }
  const std::uint32_t registered = RegisterNetObject(object, 0, id);
  if (registered != kNoNetId) m_netMaker[registered] = PeerMaker{player, *connection};
  return registered;
}

// With no open session the player's own id stands in for the connection, provided the player is
// known.
std::optional<std::uint32_t> CDPlayEngine::ConnectionOf(std::uint32_t player) const {
  if (m_directPlay && m_directPlay->IsOpen()) return m_directPlay->ConnectionOf(player);
  return FindPlayer(player) != nullptr ? std::optional(player) : std::nullopt;
}

// Counts from the maker table on each call, so there is no separate counter to keep in step when
// FreeNetSlot clears an entry.
std::uint32_t CDPlayEngine::CountPeerObjects(std::uint32_t connection) const {
  return static_cast<std::uint32_t>(std::count_if(m_netMaker.begin(), m_netMaker.end(), [connection](const auto& maker) {
    return maker && maker->connection == connection;
  }));
}

void CDPlayEngine::ReleasePeerObjects(std::uint32_t player) {
  for (std::uint32_t id = 0; id < kTableSize; ++id) {
    if (!m_netMaker[id] || m_netMaker[id]->player != player) continue;
    m_peerRefusalLogged.erase(m_netMaker[id]->connection);
    const std::uint32_t none = CNod::kNoNetId;
    // The object loses its id before the slot is freed: FreeNetSlot clears the pointer used here,
    // and the id may soon belong to another object.
    m_netObjects[id]->SetNetWord(&none);
    FreeNetSlot(id);
  }
}

// Frees the slot only if it still holds this very object, since a stale word may name a slot that
// now belongs to another. The object must not be null.
void CDPlayEngine::ForgetNetObject(const CNod* object) {
  const std::uint32_t id = GetObjectNetId(*object);
  if (id < kTableSize && m_netObjects[id] == object) FreeNetSlot(id);
}

void CDPlayEngine::AnnounceObjectsTo(std::uint32_t player) {
  // The mark is 0 even for an empty table, so slot 0 is always looked at and skipped when null.
  for (std::uint32_t id = 0; id <= m_netHighestId && id < kTableSize; ++id) {
    CNod* object = m_netObjects[id];
    if (object == nullptr) continue;
    const std::uint32_t flags = *object->GetNetWord() >> CNod::kNetFlagsShift;
    if ((flags & kFlagNotAnnounced) == 0) object->SendNetMessage(player, kEventJoined, 0);
  }
}

int CDPlayEngine::SendObjectMessage(const CNod* object, std::uint32_t to, std::uint32_t type,
                                    std::span<const std::uint8_t> payload) {
  if (object == nullptr) return kErrFail;
  std::unique_ptr<CNetPacket> packet = NewObjectMessage(*object, payload.size(), static_cast<std::uint16_t>(type));
  // The first 4 payload bytes already hold the object's id, written by NewObjectMessage.
  std::copy(payload.begin(), payload.end(), packet->Payload().begin() + 4);
  return Send(to, std::move(packet));
}

// The payload is a view into the packet, so the packet must outlive what is read from it. A packet
// that is too short leaves the output unchanged.
bool CDPlayEngine::ReadObjectMessage(const CNetPacket* packet, framework::NetObjectMessage* out) {
  if (packet == nullptr || packet->Bytes().size() < CNetPacket::kObjectHeaderSize) return false;
  out->type = packet->GetNumber();
  out->payload = packet->Bytes().subspan(CNetPacket::kObjectHeaderSize);
  return true;
}

int CDPlayEngine::SendEngineMessage(const CNod* object, std::uint32_t to, std::uint32_t number,
                                    std::span<const std::uint8_t> payload) {
  if (object == nullptr) return kErrFail;
  std::unique_ptr<CNetPacket> packet = NewEngineMessage(*object, payload.size(), static_cast<std::uint16_t>(number));
  // Skips the class id and the object's id, 4 bytes each, which NewEngineMessage wrote.
  std::copy(payload.begin(), payload.end(), packet->Payload().begin() + 8);
  return Send(to, std::move(packet));
}

bool CDPlayEngine::ReadEngineMessage(const CNetPacket* packet, framework::NetEngineMessage* out) {
  const std::optional<CNetPacket::EngineMessage> message =
      packet != nullptr ? packet->ReadEngineMessage() : std::nullopt;
  if (!message) return false;
  *out = {message->number, message->classId, message->netId};
  return true;
}

// The object must be the one the table holds under its id. An id outside the table gives null from
// GetNetObject and so never matches.
bool CDPlayEngine::MayUpdate(std::uint32_t player, const CNod* object) {
  return object != nullptr && FindPlayer(player) != nullptr && GetNetObject(GetObjectNetId(*object)) == object;
}
