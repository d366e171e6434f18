// CDPlayQRNEngine: the session road through a race server and the frames sent to it.
#include "network/CDPlayQRNEngine.h"
#include "network/LobbyMsgHeader.h"
#include "platform/log/Log.h"

namespace {

// These four-letter tags go into the frame header: kSource as the sender, one of the others as the
// destination, which also sets the kind of frame. Only a kData frame has bytes behind its header.
constexpr std::string_view kSource = "QRNJ";
constexpr std::string_view kInit = "INIT";
constexpr std::string_view kData = "QRND";
constexpr std::string_view kKeepAlive = "KAKA";
// The marker byte before the packet of a QRND frame.
constexpr std::uint8_t kDataMarker = 1;

}  // namespace

int CDPlayQRNEngine::OpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3,
                                 std::uint32_t user4) {
  // On the race-server road the mode and user values are not used; the role and the player come
  // from the launcher's block.
  if (!m_lobbied || m_server.port == 0) return CDPlayEngine::OpenSession(mode, user1, user2, user3, user4);
  m_raceServerRoad = true;
  m_currentProvider = m_connectionSettings.serviceProvider;
  const std::uint32_t id = static_cast<std::uint32_t>(m_lobbyPlayerId);
  // The local player is entered under its lobby id, which serves as session player id too. Player,
  // role and host are all set before the links are started.
  CNodDPPlayer* local = AddPlayer(id, m_playerNameSetting);
  local->lobbyId = m_lobbyPlayerId;
  m_localPlayer = NodRef<CNodDPPlayer>::Retain(local);
  m_localPlayerId = id;
  if (m_role == SessionRole::kHost) m_hostPlayer = NodRef<CNodDPPlayer>::Retain(local);
  return StartSessionLinks();
}

std::vector<std::uint8_t> CDPlayQRNEngine::Frame(std::string_view destination, std::span<const std::uint8_t> packet) {
  const bool data = destination == kData;
  // The 5 bytes are the session id (4) and the marker (1), so a 100-byte packet announces 105.
  const std::size_t dataLength = data ? 5 + packet.size() : 0;
  std::vector<std::uint8_t> frame;
  platform::ByteWriter out(frame);
  // Stream, datagram, INIT and keep-alive frames share one counter, which starts at 1. Building a
  // frame uses up a number even if sending it then fails.
  LobbyMsgHeader::Make(kSource, destination, ++m_frameCounter, static_cast<std::uint32_t>(m_lobbyPlayerId), dataLength)
      .Write(out);
  if (data) {
    out.U32(m_serverSessionId);
    out.U8(kDataMarker);
    out.Bytes(packet);
  }
  return frame;
}

std::optional<platform::net::StreamSocket> CDPlayQRNEngine::OpenServerLink() {
  if (m_server.port == 0) return std::nullopt;
  std::string error;
  std::optional<platform::net::StreamSocket> link =
      platform::net::StreamSocket::Connect(m_server, kServerConnectMs, &error);
  if (!link) {
    platform::Log("network", "no race-server link: %s", error.c_str());
    return std::nullopt;
  }
  // INIT must be the first frame on the stream, so it is sent before the link is handed out. If it
  // does not go out whole, the caller gets no link.
  const std::vector<std::uint8_t> init = Frame(kInit, {});
  if (link->Send(init) != init.size()) return std::nullopt;
  return link;
}

int CDPlayQRNEngine::SendServerStream(std::span<const std::uint8_t> packet) {
  if (packet.size() > kMaxServerPacket || !m_serverSocket) return -1;
  const std::vector<std::uint8_t> frame = Frame(kData, packet);
  const std::size_t sent = m_serverSocket->Send(frame);
  // A full send reports the packet's own size, without the header and the 5 bytes, so the caller
  // can compare it with what it passed in.
  return sent == frame.size() ? static_cast<int>(packet.size()) : static_cast<int>(sent);
}

int CDPlayQRNEngine::SendServerDatagram(std::span<const std::uint8_t> packet) {
  // The limit counts the packet alone, before framing: 513 bytes pass and 514 are refused.
  if (packet.size() > kMaxServerPacket || !m_udpSocket) return -1;
  const std::vector<std::uint8_t> frame = Frame(kData, packet);
  const int sent = m_udpSocket->SendTo(m_server, frame);
  return sent == static_cast<int>(frame.size()) ? static_cast<int>(packet.size()) : sent;
}

void CDPlayQRNEngine::KeepAlive() {
  if (m_serverSocket && m_udpSocket) m_udpSocket->SendTo(m_server, Frame(kKeepAlive, {}));
  // The time is noted even when a socket was missing and nothing was sent.
  m_lastKeepAlive = GetNetTime();
}

bool CDPlayQRNEngine::IsRaceServer(const platform::net::Endpoint& source) const {
  // Without the port test, an unset server could match a source that is unset as well.
  return m_server.port != 0 && source == m_server;
}
