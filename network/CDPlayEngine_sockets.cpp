// CDPlayEngine: the datagram side channel and the race-server link as the engine reads them.
#include "network/CDPlayEngine.h"
#include "platform/log/Log.h"

// Keeps a socket that is already open, so calling it again only refreshes the local player's
// address.
bool CDPlayEngine::OpenSideChannel() {
  if (!m_udpSocket) {
    // Port 0 lets the system pick a free port for a client; the other roles use the set port.
    const std::uint16_t port = m_role == SessionRole::kClient ? 0 : m_sidePort;
    std::string error;
    m_udpSocket = platform::net::UdpSocket::Open(port, false, &error);
    if (!m_udpSocket) {
      platform::Log("network", "no side channel: %s", error.c_str());
      return false;
    }
  }
  if (m_localPlayer) m_localPlayer->address = m_udpSocket->LocalEndpoint();
  return true;
}

// Waits up to m_linkCheckMs for the server to react. Only a reset counts as a refusal; silence or
// data leaves the link up.
int CDPlayEngine::CheckServerLink() {
  m_serverSocket = OpenServerLink();
  if (!m_serverSocket) return 0;
  m_serverSocket->WaitReadable(m_linkCheckMs);
  if (!m_serverSocket->WasReset()) return 0;
  platform::Log("network", "the race server refused this player");
  TellObjects(kToHost, kEventLinkLost);
  RemovePlayer(m_localPlayerId);
  m_serverSocket.reset();
  return -1;
}

void CDPlayEngine::LoseServerLink() {
  platform::Log("network", "the race-server link is lost");
  // The socket goes before the objects are told, so whatever they send in response no longer
  // chooses the dead link, and the loop in ReadServerLink ends.
  m_serverSocket.reset();
  m_stream.Clear();
  TellObjects(kToHost, kEventLinkLost);
  RemovePlayer(m_localPlayerId);
}

// Reads until the socket has nothing more to give. Each read is added to m_stream, which hands on
// the packets it holds.
void CDPlayEngine::ReadServerLink() {
  while (m_serverSocket) {
    const platform::net::StreamSocket::ReadResult read = m_serverSocket->Receive(m_stream.FreeSpace());
    if (read.status == platform::net::StreamSocket::ReadStatus::kWouldBlock) return;
    // A closed link and a read error are treated alike.
    if (read.status != platform::net::StreamSocket::ReadStatus::kData) {
      LoseServerLink();
      return;
    }
    m_stream.Commit(read.size);
    const StreamReassembly::Outcome outcome = m_stream.TakePackets([this](std::span<std::uint8_t> packet) {
      CNetPacket view(packet);
      DispatchPacket(packet, view.GetFrom(), Route::kServerLink);
      // Handling a packet can close the link and clear m_stream, so each call reports whether the
      // link still stands.
      return m_serverSocket.has_value();
    });
    if (outcome == StreamReassembly::Outcome::kBroken) {
      platform::Log("network", "the race server sent a packet size that cannot be read");
      LoseServerLink();
    }
  }
}

// All datagrams share m_receiveBuffer, so nothing may keep a view of the bytes after OnDatagram
// returns.
void CDPlayEngine::ReadSideChannel() {
  while (m_udpSocket) {
    const std::optional<platform::net::UdpSocket::Datagram> datagram = m_udpSocket->ReceiveFrom(m_receiveBuffer);
    if (!datagram) return;
    // A cut datagram has lost its end, where the key is, so it is skipped and reading goes on.
    if (datagram->truncated) continue;
    OnDatagram(std::span<std::uint8_t>(m_receiveBuffer.data(), datagram->size), datagram->source);
  }
}

void CDPlayEngine::OnDatagram(std::span<std::uint8_t> bytes, const platform::net::Endpoint& source) {
  // Recorded before any check, so it also names the source of datagrams that are dropped below.
  m_lastDatagramSource = source;
  if (bytes.size() < CNetPacket::kHeaderSize) return;
  const CNetPacket view(bytes);
  const std::uint32_t from = view.GetFrom();
  // The race server is recognised by its address; its datagram is passed on whole, with no key
  // split off.
  if (IsRaceServer(source)) {
    DispatchPacket(bytes, from, Route::kServerDatagram, source);
    return;
  }
  // A player's datagram: its packet, then the key of its sender and this machine.
  const std::size_t size = view.GetSize();
  const CNodDPPlayer* sender = FindPlayer(from);
  const std::optional<CNodDPPlayer::SideKey> key = sender != nullptr ? sender->sideKey : std::nullopt;
  // The size comes from the packet itself, so it must match what arrived: a packet of 60 bytes
  // needs a datagram of exactly 60 plus the key's length. This also keeps the comparison below
  // within the bytes received.
  bool keyed = key && size >= CNetPacket::kHeaderSize && bytes.size() == size + key->size();
  if (keyed) {
    // Every byte compared, whichever differs.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < key->size(); ++i) difference |= bytes[size + i] ^ (*key)[i];
    keyed = difference == 0;
  }
  if (!keyed) {
    platform::LogLimited("network", "a datagram from %s without the key of player %u was dropped",
                         source.ToString().c_str(), from);
    return;
  }
  // Only the packet goes on; the key is cut off.
  DispatchPacket(bytes.first(size), from, Route::kSideChannel, source);
}
