// CDPlayEngine: transports, the lobby connection, finding and opening sessions, the links that
// end every opening, and closing.
#include <strings.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "framework/nod/CEngineMain.h"
#include "network/CDPlayEngine.h"
#include "network/detail/ControlMessages.h"
#include "platform/dplay/ApplicationRegistry.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/log/Log.h"

namespace {

using platform::dplay::Result;
using platform::dplay::Session;

// Session flag: the session layer keeps its channels alive.
constexpr std::uint32_t kSessionKeepAlive = 0x40;
constexpr int kEnumSessionsMs = 2500;
// The lobby's session: tried this many times, this far apart, while its host is not found.
constexpr int kConnectAttempts = 42;
// With 42 attempts the pauses alone add up to at most 4.2 seconds.
constexpr int kConnectPauseMs = 100;
// A joining client lets the session settle before its first packets.
constexpr int kJoinSettleMs = 400;
// The server flag in a player's 4-byte data word.
constexpr std::uint8_t kServerDataWord[4] = {0x00, 0x01, 0x00, 0x00};
constexpr std::uint8_t kPlainDataWord[4] = {0, 0, 0, 0};

void SleepMs(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// The session layer's results as the engine reports them.
int ResultCode(Result result) {
  // Results without a code of their own come back as kErrFail.
  switch (result) {
    case Result::kOk: return 0;
    case Result::kNoSessions: return CDPlayEngine::kErrNoSessions;
    case Result::kConnecting: return CDPlayEngine::kErrConnecting;
    default: return CDPlayEngine::kErrFail;
  }
}

// The process's folder with a trailing "base" folder removed (compared without case).
std::string LaunchFolder() {
  // With the error code the call does not throw: on failure the folder is empty, and so is the
  // result. A process started in /opt/game/Base gives /opt/game.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::current_path(ec);
  if (::strcasecmp(folder.filename().c_str(), "base") == 0) folder = folder.parent_path();
  return folder.string();
}

}  // namespace

// Appends to m_connections without clearing it, so a second call would list the providers twice
// unless ResetSession ran in between.
void CDPlayEngine::EnumConnections() {
  if (!m_directPlay) m_directPlay = std::make_unique<Session>(m_transport);
  for (const platform::dplay::ProviderInfo& provider : platform::dplay::EnumerateProviders()) {
    m_connections.push_back(
        NodRef<CNodDPConnection>::Adopt(new CNodDPConnection(provider.guid, provider.connectionData, provider.name)));
    if (provider.name.find("TCP/IP") != std::string::npos) {
      // The index of the entry just added. If several names contain TCP/IP, the last one stays
      // selected.
      m_tcpProviderIndex = static_cast<int>(m_connections.size()) - 1;
      m_selectedProvider = m_tcpProviderIndex;
    }
  }
}

bool CDPlayEngine::IsApplicationRegistered() const {
  for (const platform::dplay::ApplicationDesc& desc : platform::dplay::ApplicationRegistry().List()) {
    if (desc.guid == m_applicationGuid) return true;
  }
  return false;
}

// Describes the running program from its own link in /proc, so the entry follows the program's
// present place. A failure is only logged, and the lobby connection is still tried.
void CDPlayEngine::RegisterApplication() const {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  const platform::dplay::ApplicationDesc desc{std::string(kApplicationTitle),
                                              m_applicationGuid,
                                              program.filename().string(),
                                              program.parent_path().string(),
                                              "",
                                              LaunchFolder()};
  // The link's error is tested first, so a description with an empty program path is never
  // registered.
  if (ec || !platform::dplay::ApplicationRegistry().Register(desc)) {
    platform::Log("network", "the game cannot register itself for lobby launchers");
  }
}

// Success sets m_lobbied, which makes OpenSession take the lobby's session and ignore the mode and
// the user words it is given.
int CDPlayEngine::GetLobbyConnection() {
  if (!m_lobby) m_lobby = std::make_unique<platform::dplay::LobbyClient>();
  if (!IsApplicationRegistered()) RegisterApplication();
  if (m_lobby->Connect() != Result::kOk) return kErrFail;
  m_connectionSettings = m_lobby->GetConnectionSettings();
  m_lobbied = true;
  return 0;
}

// Emptying the connections makes the next InitializeConnection call Start again.
int CDPlayEngine::ResetSession() {
  m_connections.clear();
  return Close();
}

// Ends a session from any state and can be called when nothing is open. Run and the socket readers
// test the members reset here, so they stop by themselves if a message they handle leads to this
// call.
int CDPlayEngine::Close() {
  m_role = SessionRole::kNone;
  m_raceServerRoad = false;
  if (m_runCommand) {
    // The main engine must drop the command before the reference goes; without a command Run
    // returns at once.
    if (CEngineMain* main = CEngineMain::GetMainEngine()) main->RemoveCommand(kRunCommandKey, m_runCommand.Get());
    m_runCommand.Reset();
  }
  m_udpSocket.reset();
  m_serverSocket.reset();
  m_stream.Clear();
  if (m_directPlay) {
    // Needs the player list for the ids, so it comes before the list is cleared. Each object made
    // by a player loses its id and its slot.
    for (const NodRef<CNodDPPlayer>& player : m_players) ReleasePeerObjects(player->playerId);
    m_players.clear();
    m_chatAllowances.clear();
    m_localPlayer.Reset();
    m_hostPlayer.Reset();
    m_sessions.clear();
    m_directPlay->Close();
    m_directPlay.reset();
  }
  return 0;
}

// Drops any running session before making a new one, so none of the old players, sessions or
// sockets carry over.
int CDPlayEngine::CreateDirectPlay() {
  Close();
  m_directPlay = std::make_unique<Session>(m_transport);
  if (!m_lobby) m_lobby = std::make_unique<platform::dplay::LobbyClient>();
  return InitializeConnection();
}

// Moves on from the selected provider to the first one that is not unavailable. It returns 0 in
// every case, so a failure shows only later, in OpenSession.
int CDPlayEngine::InitializeConnection() {
  if (m_connections.empty()) Start();
  if (!m_directPlay) m_directPlay = std::make_unique<Session>(m_transport);
  // With 3 connections, 1 selected, and both 1 and 2 unavailable, the selection ends at 3. That is
  // past the list, and OpenSession then answers kErrConnecting.
  while (m_selectedProvider >= 0 && static_cast<std::size_t>(m_selectedProvider) < m_connections.size()) {
    const Result result = m_directPlay->InitializeConnection(m_connections[m_selectedProvider]->guid, "");
    if (result != Result::kUnavailable) break;
    ++m_selectedProvider;
  }
  return 0;
}

// The old list is cleared first, so a failed search leaves no sessions. m_selectedSession is an
// index into this list and refers to the new one afterwards.
void CDPlayEngine::RefreshSessions() {
  m_sessions.clear();
  std::vector<platform::dplay::SessionInfo> found;
  if (!m_directPlay || m_directPlay->EnumSessions(m_applicationGuid, kEnumSessionsMs, &found) != Result::kOk) return;
  for (const platform::dplay::SessionInfo& info : found) {
    NodRef<CNodDPSession> session = NodRef<CNodDPSession>::Adopt(new CNodDPSession());
    session->instance = info.instance;
    session->name = info.name;
    session->currentPlayers = info.currentPlayers;
    session->maxPlayers = info.maxPlayers;
    session->user = info.user;
    m_sessions.push_back(std::move(session));
  }
}

// Rebuilds the player list from the session layer, so pointers to earlier records must not be kept
// across it. Without an open session it returns -1 and leaves the list alone.
int CDPlayEngine::RefreshPlayers() {
  if (!m_directPlay || !m_directPlay->IsOpen()) return -1;
  m_players.clear();
  m_localPlayer.Reset();
  m_hostPlayer.Reset();
  for (const platform::dplay::PlayerInfo& player : m_directPlay->EnumPlayers()) {
    CNodDPPlayer* record = AddPlayer(player.id, player.name);
    // The local player is recognised only if m_localPlayerId and the role were set before the
    // call.
    if (player.id == m_localPlayerId && m_role != SessionRole::kNone)
      m_localPlayer = NodRef<CNodDPPlayer>::Retain(record);
  }
  return 0;
}

// A lobby connection decides first. Otherwise the host mode always creates a session and the
// client mode only joins. Another mode joins when sessions were found and creates one when none
// were. Each failed opening puts the role back to kNone.
int CDPlayEngine::OpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3,
                              std::uint32_t user4) {
  m_localPlayerId = 0;
  if (m_lobbied) return OpenLobbiedSession();
  m_players.clear();
  m_localPlayer.Reset();
  m_hostPlayer.Reset();
  m_role = static_cast<SessionRole>(mode);
  // Also catches a selection that InitializeConnection moved past the end of the list.
  if (m_selectedProvider < 0 || static_cast<std::size_t>(m_selectedProvider) >= m_connections.size()) {
    m_role = SessionRole::kNone;
    return kErrConnecting;
  }
  m_currentProvider = m_connections[m_selectedProvider]->guid;
  if (mode != static_cast<int>(SessionRole::kHost) && !m_sessions.empty()) return OpenJoinedSession();
  // Reached with no sessions in the list: a plain client has nothing to join, while the other
  // modes go on to create a session.
  if (mode == static_cast<int>(SessionRole::kClient)) {
    m_role = SessionRole::kNone;
    return kErrNoSessions;
  }
  return OpenHostedSession(user1, user2, user3, user4);
}

// Opens the selected session, creates the local player in it, then reads who is there. The order
// matters because the player list is matched against the new id.
int CDPlayEngine::OpenJoinedSession() {
  m_role = SessionRole::kClient;
  if (m_selectedSession < 0 || static_cast<std::size_t>(m_selectedSession) >= m_sessions.size() || !m_directPlay) {
    m_role = SessionRole::kNone;
    return kErrNoSessions;
  }
  platform::dplay::SessionInfo desc;
  // The session is found by its instance alone; the other fields stay at their defaults.
  desc.instance = m_sessions[m_selectedSession]->instance;
  Result result = m_directPlay->Open(desc, Session::OpenMode::kJoin);
  platform::dplay::PlayerId id = 0;
  // Runs only if the session opened, so the test below reports whichever of the two steps failed
  // first.
  if (result == Result::kOk) result = m_directPlay->CreatePlayer(m_playerName, 0, kPlainDataWord, &id);
  if (result != Result::kOk) {
    m_role = SessionRole::kNone;
    return ResultCode(result);
  }
  m_localPlayerId = id;
  // The role and the local id are set by now, so this pass can find this machine's own record,
  // which FinishOpen then uses again.
  RefreshPlayers();
  // The limit of the joined session replaces the one set on this machine.
  if (const auto session = m_directPlay->GetSessionDesc()) m_maxPlayers = static_cast<int>(session->maxPlayers);
  SleepMs(kJoinSettleMs);
  return FinishOpen(m_playerName);
}

// Creates the session with this machine's name, limit and user words, then its first player.
// RefreshPlayers is not needed: OpenSession emptied the list, and FinishOpen adds the local
// player.
int CDPlayEngine::OpenHostedSession(std::uint32_t user1, std::uint32_t user2, std::uint32_t user3,
                                    std::uint32_t user4) {
  m_role = SessionRole::kHost;
  if (!m_directPlay) m_directPlay = std::make_unique<Session>(m_transport);
  platform::dplay::SessionInfo desc;
  desc.flags = kSessionKeepAlive;
  desc.application = m_applicationGuid;
  desc.maxPlayers = static_cast<std::uint32_t>(m_maxPlayers);
  desc.name = m_sessionName;
  desc.user = {user1, user2, user3, user4};
  Result result = m_directPlay->Open(desc, Session::OpenMode::kCreate);
  platform::dplay::PlayerId id = 0;
  if (result == Result::kOk) {
    // The player is marked as the server twice: by the creation flag and in its data word.
    result = m_directPlay->CreatePlayer(m_playerName, platform::dplay::kPlayerFlagServer, kServerDataWord, &id);
  }
  if (result != Result::kOk) {
    m_role = SessionRole::kNone;
    return ResultCode(result);
  }
  m_localPlayerId = id;
  return FinishOpen(m_playerName);
}

// Opens the session chosen by the lobby. The lobby decides whether this machine hosts or joins,
// whatever mode OpenSession was given.
int CDPlayEngine::OpenLobbiedSession() {
  m_currentProvider = m_connectionSettings.serviceProvider;
  m_sessionName += " (lobbied)";
  // The changes are made to a copy, so m_connectionSettings keeps what the lobby supplied.
  platform::dplay::ConnectionSettings settings = m_connectionSettings;
  settings.session.flags = kSessionKeepAlive;
  settings.session.maxPlayers = static_cast<std::uint32_t>(m_maxPlayers);
  settings.session.name = m_sessionName;
  settings.playerName = m_playerName;
  m_lobby->SetConnectionSettings(settings);
  // Only this exact flag value makes a host; any other value makes a client.
  const bool host = settings.flags == platform::dplay::ConnectionSettings::kCreateSession;
  m_role = host ? SessionRole::kHost : SessionRole::kClient;
  Result result = Result::kConnecting;
  // Only kConnecting is worth another try; success or any other result ends the loop. The pause
  // follows every attempt, the successful one included.
  for (int attempt = 0; attempt < kConnectAttempts && result == Result::kConnecting; ++attempt) {
    result = m_lobby->ConnectSession(m_transport, &m_directPlay);
    SleepMs(kConnectPauseMs);
  }
  platform::dplay::PlayerId id = 0;
  if (result == Result::kOk) {
    m_players.clear();
    // A client lists the players already present before it creates its own, which FinishOpen then
    // adds if it is missing.
    if (!host) RefreshPlayers();
    const std::uint8_t* data = host ? kServerDataWord : kPlainDataWord;
    result = m_directPlay->CreatePlayer(settings.playerName, host ? platform::dplay::kPlayerFlagServer : 0,
                                        std::span<const std::uint8_t>(data, 4), &id);
  }
  if (result != Result::kOk) {
    m_role = SessionRole::kNone;
    return ResultCode(result);
  }
  m_localPlayerId = id;
  return FinishOpen(settings.playerName);
}

// Every way of opening ends here. The local record must be in place before the links start:
// OpenSideChannel writes the address into it and MakePlayerInfo reads the lobby id from it.
int CDPlayEngine::FinishOpen(const std::string& name) {
  CNodDPPlayer* local = FindPlayer(m_localPlayerId);
  // A joining client may already have this record from RefreshPlayers; adding it again would list
  // the player twice.
  if (local == nullptr) local = AddPlayer(m_localPlayerId, name);
  local->lobbyId = GetServerPlayerId();
  local->version = GetProductVersion();
  m_localPlayer = NodRef<CNodDPPlayer>::Retain(local);
  return StartSessionLinks();
}

int CDPlayEngine::StartSessionLinks() {
  // Added once and kept until Close, so opening again without closing does not make the main
  // engine call Run twice a frame.
  if (!m_runCommand) {
    m_runCommand = NodRef<CNodCmdCallEngineRun>::Adopt(new CNodCmdCallEngineRun());
    m_runCommand->SetEngine(this);
    if (CEngineMain* main = CEngineMain::GetMainEngine()) main->AddCommand(kRunCommandKey, m_runCommand.Get(), 1);
  }
  // A missing side channel is no failure: the session goes on, and SendNow uses the session layer.
  if (!IsTcpIp() || !OpenSideChannel()) return 0;
  // Here -1 means that the race server refused this player; having no server link at all gives 0.
  if (m_lobbied && CheckServerLink() != 0) return -1;
  // A client of a session tells the host its datagram address once the host dealt it its key
  // (OnSideKey); through the race server, at once.
  if (m_role != SessionRole::kClient || !m_localPlayer || !m_raceServerRoad) return 0;
  std::unique_ptr<CNetPacket> packet = MakePlayerInfo();
  // The packet was stamped when it was built, so its time is already about 400 ms old after this
  // pause.
  SleepMs(kJoinSettleMs);
  // The queue goes over the server's stream, while Send would take the datagram road, because
  // SendNow passes the packet to SendServerDatagram whenever the link is up.
  if (m_serverSocket) {
    QueueSend(kToHost, std::move(packet));
  } else {
    Send(kToHost, std::move(packet));
  }
  return 0;
}

// Describes this player to the host. The lobby id is 0 when there is no local record, and the
// caller's Send or QueueSend adds the addresses.
std::unique_ptr<CNetPacket> CDPlayEngine::MakePlayerInfo() {
  network::detail::PlayerDescription info;
  info.playerId = m_localPlayerId;
  info.lobbyId = m_localPlayer ? static_cast<std::uint32_t>(m_localPlayer->lobbyId) : 0;
  info.name = m_playerName;
  info.version = GetProductVersion();
  const std::vector<std::uint8_t> payload = network::detail::EncodePlayerInfo(info);
  std::unique_ptr<CNetPacket> packet = NewMessage(payload.size());
  packet->SetType(kPlayerInfo);
  std::copy(payload.begin(), payload.end(), packet->Payload().begin());
  return packet;
}
