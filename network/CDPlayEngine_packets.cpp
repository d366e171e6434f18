// CDPlayEngine: building packets, sending them at once or through the queue, and the frame that
// reads the session's queue and the sockets.
#include <algorithm>
#include <chrono>
#include <thread>

#include "network/CDPlayEngine.h"
#include "platform/log/Log.h"

namespace {

// The low 16 bits of these types are left zero for the message number: object message 5 gets the
// type 0x02010005.
constexpr std::uint32_t kEngineType = 0x01010000;
constexpr std::uint32_t kObjectType = 0x02010000;
constexpr std::uint32_t kChatType = 0x04010000;
// Keep-alive period of the race-server link (network time, ms).
constexpr std::uint32_t kKeepAliveMs = 10000;
// The host greets a new player this long after the session reports it.
constexpr int kGreetingDelayMs = 50;

// Writes the low byte first whatever the machine's own byte order: 0x01020304 becomes 04 03 02 01.
// The caller provides the 4 bytes of room.
void PutWord(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// The time is taken when the packet is built, so a queued packet carries its creation time and not
// its sending time. Send or QueueSend fills in the addresses.
std::unique_ptr<CNetPacket> CDPlayEngine::NewMessage(std::size_t payloadSize) {
  std::unique_ptr<CNetPacket> packet = CNetPacket::Make(CNetPacket::kHeaderSize + payloadSize);
  packet->SetTime(GetNetTime());
  return packet;
}

// Reserves 8 bytes ahead of the caller's payload for the class id and the object's id; the
// caller's own bytes start at offset 8.
std::unique_ptr<CNetPacket> CDPlayEngine::NewEngineMessage(const CNod& object, std::size_t payloadSize,
                                                           std::uint16_t number) {
  std::unique_ptr<CNetPacket> packet = NewMessage(payloadSize + 8);
  packet->SetType(kEngineType | number);
  PutWord(packet->Payload(), 0, object.GetClassId());
  PutWord(packet->Payload(), 4, GetObjectNetId(object));
  return packet;
}

// Reserves 4 bytes for the object's id, so the caller's own bytes start at offset 4.
std::unique_ptr<CNetPacket> CDPlayEngine::NewObjectMessage(const CNod& object, std::size_t payloadSize,
                                                           std::uint16_t number) {
  std::unique_ptr<CNetPacket> packet = NewMessage(payloadSize + 4);
  packet->SetType(kObjectType | number);
  PutWord(packet->Payload(), 0, GetObjectNetId(object));
  return packet;
}

void CDPlayEngine::SendChat(std::string_view text) {
  // One byte longer than the text; the copy below does not write that last byte.
  std::unique_ptr<CNetPacket> packet = NewMessage(text.size() + 1);
  packet->SetType(kChatType);
  std::copy(text.begin(), text.end(), packet->Payload().begin());
  QueueSend(kToAll, std::move(packet));
}

// The packet leaves when Run next flushes the queue, so the caller learns nothing about failure.
// Send is the immediate way and returns a result.
void CDPlayEngine::QueueSend(std::uint32_t to, std::unique_ptr<CNetPacket> packet) {
  packet->SetTo(to);
  packet->SetFrom(m_localPlayerId);
  m_sendQueue.push_back(NodRef<CNodDPMessage>::Adopt(new CNodDPMessage(to, std::move(packet))));
  m_sendQueuePending = true;
}

int CDPlayEngine::Send(std::uint32_t to, std::unique_ptr<CNetPacket> packet) {
  packet->SetTo(to);
  packet->SetFrom(m_localPlayerId);
  return SendNow(to, *packet);
}

// Exactly one road is used: the race-server link before the side channel, and the side channel
// before the session layer.
int CDPlayEngine::SendNow(std::uint32_t to, const CNetPacket& packet) {
  if (m_serverSocket) return SendServerDatagram(packet.Bytes());
  if (m_udpSocket) return SendDatagrams(to, packet);
  if (!m_directPlay) return kErrFail;
  return m_directPlay->Send(m_localPlayerId, to, packet.Bytes()) == platform::dplay::Result::kOk ? 0 : kErrFail;
}

// Sends the packet followed by the receiver's key, which OnDatagram on the other side checks.
// Players without an address or a key are passed over, and that does not count as an error.
int CDPlayEngine::SendDatagrams(std::uint32_t to, const CNetPacket& packet) {
  int result = 0;
  const std::span<const std::uint8_t> bytes = packet.Bytes();
  const auto sendTo = [&](const CNodDPPlayer* player) {
    if (player == nullptr || !player->HasAddress() || !player->sideKey) return;
    m_datagram.assign(bytes.begin(), bytes.end());
    m_datagram.insert(m_datagram.end(), player->sideKey->begin(), player->sideKey->end());
    const int sent = m_udpSocket->SendTo(player->address, m_datagram);
    // A later success does not clear an earlier failure, so the caller gets what SendTo returned
    // for the last send that fell short, or 0.
    if (sent != static_cast<int>(m_datagram.size())) result = sent;
  };
  if (to == kToHost) {
    sendTo(m_hostPlayer.Get());
  } else if (to == kToAll) {
    for (const NodRef<CNodDPPlayer>& player : m_players) {
      if (player.Get() != m_localPlayer.Get()) sendTo(player.Get());
    }
  } else {
    sendTo(FindPlayer(to));
  }
  return result;
}

void CDPlayEngine::FlushSendQueue() {
  // Cleared before sending, so that a message queued during the loop sets it again and goes out at
  // the next flush.
  m_sendQueuePending = false;
  // Sending may queue again (or close the session): take the queue first.
  std::vector<NodRef<CNodDPMessage>> queue = std::move(m_sendQueue);
  m_sendQueue.clear();
  for (const NodRef<CNodDPMessage>& message : queue) {
    if (m_serverSocket) {
      SendServerStream(message->packet->Bytes());
    } else if (m_directPlay && m_directPlay->IsOpen()) {
      // A local id equal to kToHost is an address and not a player's id, so the host record's id
      // is given as the sender when there is one.
      const std::uint32_t from = m_localPlayerId == kToHost && m_hostPlayer ? m_hostPlayer->playerId : m_localPlayerId;
      m_directPlay->Send(from, message->to, message->packet->Bytes());
    }
  }
}

// Called once a frame through the command that StartSessionLinks adds. If the session queue
// reports a failed read, the sockets and the send queue wait for a later frame.
int CDPlayEngine::Run() {
  if (!m_runCommand) return 0;
  // A session that closed (its host lost) still holds what it queued before: the players it
  // destroyed.
  if (m_directPlay && !ReadSessionQueue()) return 0;
  // Both sockets are read before the flush, so answers queued by their packets leave in this same
  // frame.
  ReadServerLink();
  ReadSideChannel();
  if (m_sendQueuePending) FlushSendQueue();
  if (GetNetTime() - m_lastKeepAlive > kKeepAliveMs) KeepAlive();
  return 0;
}

bool CDPlayEngine::ReadSessionQueue() {
  // The count is fixed at the start and capped, so messages arriving meanwhile cannot hold the
  // frame; the rest wait for the next one.
  const std::size_t waiting = std::min(m_directPlay->GetMessageCount(m_localPlayerId), kSessionMessagesPerFrame);
  // Handling a message may call Close, which destroys m_directPlay, so the pointer is tested again
  // before each read.
  for (std::size_t i = 0; i < waiting && m_directPlay; ++i) {
    std::optional<platform::dplay::ReceivedMessage> message = m_directPlay->Receive(m_localPlayerId);
    if (!message) return false;
    if (message->system != platform::dplay::SystemMessage::kNone) {
      OnSystemMessage(*message);
    } else if (message->data.size() > kReceiveBufferSize) {
      platform::LogLimited("network", "a session message over %zu bytes from player %u was dropped", kReceiveBufferSize,
                           message->from);
    } else {
      DispatchPacket(message->data, message->from, Route::kSession);
    }
  }
  return true;
}

// A created player is added and, on the host, greeted. Every other system message is taken as the
// player having left.
void CDPlayEngine::OnSystemMessage(const platform::dplay::ReceivedMessage& message) {
  const std::uint32_t id = message.player.id;
  if (message.system == platform::dplay::SystemMessage::kPlayerCreated) {
    if (FindPlayer(id) == nullptr) AddPlayer(id, message.player.name);
    // Clients only record the newcomer; the answers below are the host's task.
    if (m_role != SessionRole::kHost) return;
    if (!IsJoinOpen()) {
      platform::LogLimited("network", "player %u joined once joining had closed: told the session is full", id);
      SendSessionFull(id);
    } else if (m_udpSocket) {
      DealSideKeys(id);
    } else {
      // This holds up the whole frame for 50 ms.
      std::this_thread::sleep_for(std::chrono::milliseconds(kGreetingDelayMs));
      SendHostHello(id);
    }
    return;
  }
  // The record goes first, so the objects told below react to a player list without this player.
  RemovePlayer(id);
  if (id == kToHost) {
    platform::Log("network", "the host left the session");
    TellObjects(kToHost, kEventLinkLost);
  } else {
    TellObjects(id, kEventLeft);
  }
  // Once joining is closed the limit follows the number of players down, so that a departure does
  // not open a place.
  if (!IsJoinOpen()) SetMaxPlayers(GetPlayerCount());
}
