// LobbyClient: connecting to the launcher and to the session it names.
#include "platform/dplay/LobbyClient.h"

#include <cstdlib>
#include <string>

#include "platform/dplay/detail/LobbyChannel.h"
#include "platform/log/Log.h"

namespace platform::dplay {

using detail::LobbyChannel;
using detail::Record;
using detail::RecordKind;

// Holds the started program's end of the lobby. Connect must succeed first: it takes the socket
// path from the environment, waits for one settings record and keeps the channel, and without that
// channel ConnectSession and SendMessage answer kNotLobbied. ConnectSession then turns the stored
// settings into an open Session, while lobby messages go on over the same channel.
LobbyClient::LobbyClient() = default;
// Defined here because the header only forward declares LobbyChannel, and unique_ptr needs the
// complete type to delete it.
LobbyClient::~LobbyClient() = default;

Result LobbyClient::Connect() {
  if (m_connectResult) return *m_connectResult;
  // Stored before the first attempt, so each early return below also fixes the answer that later
  // calls get.
  m_connectResult = Result::kNotLobbied;
  const char* path = std::getenv(std::string(kSocketVariable).c_str());
  if (path == nullptr || *path == '\0') return *m_connectResult;
  std::optional<LobbyChannel> channel = LobbyChannel::Connect(path);
  if (!channel) {
    Log("lobby", "the lobby launcher's socket cannot be reached");
    return *m_connectResult;
  }
  Record record;
  if (channel->Receive(&record, kSettingsTimeoutMs) != LobbyChannel::ReadStatus::kRecord ||
      record.kind != RecordKind::kSettings) {
    Log("lobby", "the lobby launcher sent no settings");
    return *m_connectResult;
  }
  const std::optional<ConnectionSettings> settings = DecodeConnectionSettings(record.payload);
  if (!settings) {
    Log("lobby", "the lobby launcher's settings are malformed");
    return *m_connectResult;
  }
  m_settings = *settings;
  m_channel = std::make_unique<LobbyChannel>(std::move(*channel));
  m_connectResult = Result::kOk;
  return *m_connectResult;
}

bool LobbyClient::IsConnected() const { return m_channel != nullptr; }

Result LobbyClient::ConnectSession(const TransportSettings& transport, std::unique_ptr<Session>* out) {
  if (!m_channel) return Result::kNotLobbied;
  auto session = std::make_unique<Session>(transport);
  const bool host = m_settings.flags == ConnectionSettings::kCreateSession;
  // A host passes an empty address, which makes InitializeConnection keep the transport's own
  // probe address.
  Result result = session->InitializeConnection(m_settings.serviceProvider, host ? "" : m_settings.hostAddress);
  if (result != Result::kOk) return result;
  if (host) {
    result = session->Open(m_settings.session, Session::OpenMode::kCreate);
  } else {
    std::vector<SessionInfo> found;
    result = session->EnumSessions(m_settings.session.application, kProbeTimeoutMs, &found);
    if (result == Result::kOk) result = session->Open(m_settings.session, Session::OpenMode::kJoin);
    // Both the probe and the join can report kNoSessions; either way the caller may simply call
    // again.
    if (result == Result::kNoSessions) result = Result::kConnecting;
  }
  // Only an open session reaches the caller; on failure it is destroyed here, which closes it, and
  // *out stays untouched.
  if (result == Result::kOk) *out = std::move(session);
  return result;
}

Result LobbyClient::SendMessage(std::span<const std::uint8_t> bytes) {
  if (!m_channel) return Result::kNotLobbied;
  return m_channel->Send(RecordKind::kMessage, bytes) ? Result::kOk : Result::kSessionLost;
}

std::optional<std::vector<std::uint8_t>> LobbyClient::ReceiveMessage() {
  Record record;
  // Records of other kinds are read and dropped, so they cannot hide a message queued behind them.
  while (m_channel && m_channel->Receive(&record) == LobbyChannel::ReadStatus::kRecord) {
    if (record.kind == RecordKind::kMessage) return std::move(record.payload);
  }
  return std::nullopt;
}

}  // namespace platform::dplay
