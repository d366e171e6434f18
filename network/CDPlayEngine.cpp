// CDPlayEngine: construction and destruction, the engine operations, parameters, player records
// and the product version.
#include "network/CDPlayEngine.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "framework/nod/CEngineMain.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/CNodParamString.h"
#include "framework/nod/ParamValueRef.h"
#include "framework/nod/ResultCodes.h"
#include "framework/nod/detail/ParamSupport.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/os/UserName.h"

// Keeps the state of a network game that does not depend on a running connection: the names, the
// player records and the link through which other code reaches the engine. Constructing an engine
// makes it the current one, and destroying it withdraws it only if it still is. AddPlayer and
// RemovePlayer maintain the record list along with the references to the local and host players,
// and the look-ups by id search that list. Many operations here simply return a fixed answer.
DEFINE_CLASS_RECORD(CDPlayEngine, CNodContainerEngine)

namespace {

// The engine's own parameters come after those of the base class, and kParamCount is one more than
// the last index: 4 + 1 = 5.
constexpr std::int32_t kSessionNameIndex = 3;
constexpr std::int32_t kPlayerNameIndex = 4;
constexpr int kParamCount = 5;
// The text parameter kind.
constexpr std::uint32_t kTextParam = 1;

// The product version text of this build, read as four numbers.
constexpr const char* kProductVersion = "1, 2, 0, 0";

// The default application id, replaced by the game's.
const platform::Guid kDefaultApplication = *platform::Guid::Parse("{85238600-8081-11D2-AD62-0080C84781AE}");

// Not owned. The engine constructed last wins, and null means that none is alive or that the
// current one was destroyed.
CDPlayEngine* g_networkEngine = nullptr;

}  // namespace

CDPlayEngine* TheNetworkEngine() { return g_networkEngine; }

// The session name is built from the player name, so m_playerName must be declared before
// m_sessionName in the class: members are initialised in declaration order, whatever the order
// here. A user Ann gets "Ann's session".
CDPlayEngine::CDPlayEngine()
    : m_playerName(platform::os::UserName()),
      m_applicationGuid(kDefaultApplication),
      m_sessionName(m_playerName + "'s session"),
      m_transport(platform::dplay::TransportSettings::FromEnvironment()) {
  g_networkEngine = this;
  framework::InstallNetObjectLink(this);
  ResetNetObjects();
}

// The session is reset while the link and the global still point here. Both are cleared only if
// they name this engine, so a newer engine stays installed.
CDPlayEngine::~CDPlayEngine() {
  Stop();
  ResetSession();
  if (framework::GetNetObjectLink() == this) framework::InstallNetObjectLink(nullptr);
  if (g_networkEngine == this) g_networkEngine = nullptr;
}

int CDPlayEngine::Init() { return 0; }

// Connections are enumerated only when GetLobbyConnection returns non-zero. A repeated call does
// nothing until Stop clears the flag.
int CDPlayEngine::Start() {
  if (m_started) return 0;
  if (GetLobbyConnection() != 0) EnumConnections();
  m_started = true;
  return 0;
}

int CDPlayEngine::Stop() {
  m_started = false;
  return 0;
}

std::uint32_t CDPlayEngine::GetNetTime() { return 0; }
bool CDPlayEngine::CanAcceptPlayer() { return true; }
bool CDPlayEngine::IsJoinOpen() { return true; }
std::int32_t CDPlayEngine::GetServerPlayerId() { return -1; }
std::optional<platform::net::StreamSocket> CDPlayEngine::OpenServerLink() { return std::nullopt; }
// The bytes are ignored, so a result of 0 does not show that anything was sent.
int CDPlayEngine::SendServerStream(std::span<const std::uint8_t>) { return 0; }
int CDPlayEngine::SendServerDatagram(std::span<const std::uint8_t>) { return 0; }
void CDPlayEngine::KeepAlive() {}
int CDPlayEngine::ReadLobbyLauncherInfos() { return 0; }
bool CDPlayEngine::IsRaceServer(const platform::net::Endpoint&) const { return false; }

int CDPlayEngine::GetParamCount() { return kParamCount; }

CNodParam* CDPlayEngine::GetParamDesc(CNodStack* path) {
  return framework::detail::DispatchParam(
      path, kSessionNameIndex, static_cast<CNodParam*>(nullptr),
      [&] { return CNodContainerEngine::GetParamDesc(path); },
      [](std::int32_t index) -> CNodParam* {
        // Null comes back for a failed allocation as well as for an unknown index.
        if (index == kSessionNameIndex) return new (std::nothrow) CNodParamString("SessionName", kTextParam, 0);
        if (index == kPlayerNameIndex) return new (std::nothrow) CNodParamString("PlayerName", kTextParam, 0);
        return nullptr;
      });
}

int CDPlayEngine::GetParam(CNodStack* path, ParamValueRef* out) {
  if (out == nullptr) return framework::kErrNullOrNoMemory;
  return framework::detail::DispatchParam(
      path, kSessionNameIndex, framework::kErrBadIndex, [&] { return CNodContainerEngine::GetParam(path, out); },
      [&](std::int32_t index) {
        // The caller gets the address of the engine's own string, not a copy, so it is valid only
        // as long as the engine.
        if (index == kSessionNameIndex) out->pointer = &m_sessionName;
        if (index == kPlayerNameIndex) out->pointer = &m_playerName;
        return index == kSessionNameIndex || index == kPlayerNameIndex ? framework::kOk : framework::kErrBadIndex;
      });
}

// The pointer is borrowed from the list; keep a reference of your own to use it after
// RemovePlayer.
CNodDPPlayer* CDPlayEngine::FindPlayer(std::uint32_t id) const {
  for (const NodRef<CNodDPPlayer>& player : m_players) {
    if (player->playerId == id) return player.Get();
  }
  return nullptr;
}

std::int32_t CDPlayEngine::GetPlayerLobbyId(std::uint32_t id) const {
  const CNodDPPlayer* player = FindPlayer(id);
  return player != nullptr ? player->lobbyId : -1;
}

const std::string* CDPlayEngine::GetPlayerNameById(std::uint32_t id) const {
  const CNodDPPlayer* player = FindPlayer(id);
  return player != nullptr ? &player->name : nullptr;
}

// Positions shift on removal: with ids 7, 9 and 11, removing 9 moves 11 from index 2 to 1. Keep
// the id rather than the index.
int CDPlayEngine::GetPlayerIndex(std::uint32_t id) const {
  for (std::size_t i = 0; i < m_players.size(); ++i) {
    if (m_players[i]->playerId == id) return static_cast<int>(i);
  }
  return -1;
}

void CDPlayEngine::SetPlayerName(const std::string& name) {
  m_playerName = name;
  // The local player's record holds its own copy of the name, which must change together with the
  // engine's.
  if (m_localPlayer) m_localPlayer->name = name;
}

CNodDPPlayer* CDPlayEngine::AddPlayer(std::uint32_t id, const std::string& name) {
  // Adopt takes over the reference that new created, while Retain below adds a second one for
  // m_hostPlayer.
  NodRef<CNodDPPlayer> record = NodRef<CNodDPPlayer>::Adopt(new CNodDPPlayer(id, name));
  const std::optional<platform::dplay::PlayerInfo> info =
      m_directPlay && m_directPlay->IsOpen() ? m_directPlay->FindPlayer(id) : std::nullopt;
  if (info) {
    record->sessionAddress = info->address;
    // The session layer's own record names the host: its server player. What a player says of
    // itself (its flags, its data word) never makes it the host. A client also takes the host's
    // address for its datagrams.
    if (id == platform::dplay::kServerPlayer) {
      m_hostPlayer = NodRef<CNodDPPlayer>::Retain(record.Get());
      if (m_role == SessionRole::kClient && IsTcpIp() && !record->HasAddress() && info->address != 0) {
        record->address = {info->address, m_sidePort};
      }
    }
  }
  // Taken before the move, which leaves record empty.
  CNodDPPlayer* added = record.Get();
  m_players.push_back(std::move(record));
  return added;
}

int CDPlayEngine::RemovePlayer(std::uint32_t id) {
  const auto found = std::find_if(m_players.begin(), m_players.end(),
                                  [id](const NodRef<CNodDPPlayer>& p) { return p->playerId == id; });
  if (found == m_players.end()) return -1;
  // The local and host references are dropped first, while found is still valid; after the erase
  // only the id may be used. An unknown id changes nothing.
  if (m_localPlayer.Get() == found->Get()) m_localPlayer.Reset();
  if (m_hostPlayer.Get() == found->Get()) m_hostPlayer.Reset();
  m_players.erase(found);
  ReleasePeerObjects(id);
  m_chatAllowances.erase(id);
  return 0;
}

void CDPlayEngine::SetMaxPlayers(int n) {
  m_maxPlayers = n;
  if (m_role != SessionRole::kHost || m_lobbied || !m_directPlay) return;
  // The description is read, changed in one field and written back, so its other settings survive.
  // The new limit is stored locally even when this part is not reached.
  std::optional<platform::dplay::SessionInfo> desc = m_directPlay->GetSessionDesc();
  if (!desc) return;
  desc->maxPlayers = static_cast<std::uint32_t>(n);
  m_directPlay->SetSessionDesc(*desc);
}

int CDPlayEngine::GetSelectedSessionInfo(std::uint32_t* maxPlayers, std::array<std::uint32_t, 4>* user) const {
  // The test for a negative index must come first, since the cast would turn -1 into a huge
  // number. Both outputs are written even without a selection, as zeros.
  const bool selected = m_selectedSession >= 0 && static_cast<std::size_t>(m_selectedSession) < m_sessions.size();
  *maxPlayers = selected ? m_sessions[m_selectedSession]->maxPlayers : 0;
  *user = selected ? m_sessions[m_selectedSession]->user : std::array<std::uint32_t, 4>{};
  return selected ? 0 : kErrNoSessions;
}

// Returns the earlier setting so that a caller can put it back.
int CDPlayEngine::SetChatMute(int mute) {
  const int previous = m_chatMute;
  m_chatMute = mute;
  return previous;
}

std::uint32_t CDPlayEngine::GetProductVersion() {
  int numbers[4] = {};
  if (std::sscanf(kProductVersion, "%d,%d,%d,%d", &numbers[0], &numbers[1], &numbers[2], &numbers[3]) != 4) return 0;
  std::uint32_t version = 0;
  // Packs from the last number to the first, so the first ends in the lowest byte: 1, 2, 0, 0
  // gives 0x00000201, or 513. Each number keeps only its low eight bits.
  for (int i = 3; i >= 0; --i) version = (version << 8) | static_cast<std::uint8_t>(numbers[i]);
  return version;
}

bool CDPlayEngine::IsTcpIp() const { return m_currentProvider == platform::dplay::TcpIpProvider(); }

void CDPlayEngine::TellObjects(std::uint32_t player, int event) {
  // The highest id is itself included, and the second test keeps the index inside the table. Slots
  // may be empty, and the flags sit in the net word above kNetFlagsShift.
  for (std::uint32_t id = 0; id <= m_netHighestId && id < kTableSize; ++id) {
    CNod* object = m_netObjects[id];
    if (object == nullptr) continue;
    const std::uint32_t flags = *object->GetNetWord() >> CNod::kNetFlagsShift;
    if ((flags & kFlagTellPlayers) != 0) object->SendNetMessage(player, event, 0);
  }
}
