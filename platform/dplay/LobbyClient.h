// LobbyClient: the started program's side of the lobby: the connection settings its launcher
// hands over, the session they name, and lobby messages both ways.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dplay/ConnectionSettings.h"
#include "platform/dplay/Session.h"

namespace platform::dplay {

namespace detail {
class LobbyChannel;
}

// A program is lobby-launched when its environment names the launcher's socket
// (kSocketVariable) and that socket belongs to this user and hands over valid settings.
class LobbyClient {
 public:
  static constexpr std::string_view kSocketVariable = "QUARNEL_LOBBY_SOCKET";
  // How long Connect waits for the launcher's settings.
  static constexpr int kSettingsTimeoutMs = 10000;
  // How long one ConnectSession of a joining program looks for its host.
  static constexpr int kProbeTimeoutMs = 200;

  LobbyClient();
  ~LobbyClient();
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  // Connects to the launcher (once; later calls answer as the first did) and reads the settings.
  // kNotLobbied without a launcher, or when it cannot be reached, is another user's, or sends no
  // valid settings in time.
  [[nodiscard]] Result Connect();
  bool IsConnected() const;
  const ConnectionSettings& GetConnectionSettings() const { return m_settings; }
  // Replaces the settings this program connects with (its own names, flags and limits).
  void SetConnectionSettings(const ConnectionSettings& settings) { m_settings = settings; }
  // Hosts or joins the settings' session over `transport`. A joining program gets kConnecting
  // while its host does not answer yet; ask again. The open session through `out`.
  [[nodiscard]] Result ConnectSession(const TransportSettings& transport, std::unique_ptr<Session>* out);
  // A lobby message to the launcher; kSessionLost when the launcher is gone.
  Result SendMessage(std::span<const std::uint8_t> bytes);
  // The launcher's next message, or nullopt when none waits.
  std::optional<std::vector<std::uint8_t>> ReceiveMessage();

 private:
  std::unique_ptr<detail::LobbyChannel> m_channel;
  std::optional<Result> m_connectResult;
  ConnectionSettings m_settings;
};

}  // namespace platform::dplay
