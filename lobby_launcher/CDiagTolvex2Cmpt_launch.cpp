// CDiagTolvex2Cmpt: START: the host-address check, the dialogue object, a free slot, the game's
// check, the slot's lobby, the shared block and the launch.
#include <cerrno>
#include <cstdio>

#include "lobby_launcher/CDiagTolvex2Cmpt.h"
#include "lobby_launcher/GameCheck.h"
#include "lobby_launcher/StationAddresses.h"
#include "network/LobbyLauncherBlock.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/dplay/ServiceProviders.h"
#include "platform/net/Endpoint.h"

namespace harbrix {

using platform::com::kErrFail;
using platform::com::kOk;
using platform::com::Result;
using platform::dplay::ConnectionSettings;

namespace {

// The session flag of a host that may hand the session on.
constexpr std::uint32_t kMigrateHost = 0x4;

// The address as the system's own 32-bit form (network byte order read as a number), as the
// address trace prints it.
std::uint32_t WireForm(std::uint32_t hostOrder) { return __builtin_bswap32(hostOrder); }

std::string Hex8(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Results without a case of their own share the generic name.
const char* ResultName(platform::dplay::Result result) {
  using platform::dplay::Result;
  switch (result) {
    case Result::kOk: return "DP_OK";
    case Result::kUnknownApplication: return "DPERR_UNKNOWNAPPLICATION";
    case Result::kCannotStart: return "DPERR_CANTCREATEPROCESS";
    case Result::kInvalidParams: return "DPERR_INVALIDPARAMS";
    default: return "DPERR_GENERIC";
  }
}

}  // namespace

// The checks run from the station's address to the free slot to the game, and each failure returns
// before the next step. The chosen slot is changed only after all of them have passed. The
// collected parameters and extra pairs are cleared only after a successful launch, so after a
// failure they are still there for another START.
Result CDiagTolvex2Cmpt::Start() {
  if (m_settings.checkHostAddress && !IsLocalAddress(m_launch.hostAddress)) {
    ReportAddressRefused();
    m_shell.PostForceRemove();
    return kErrFail;
  }
  OpenDialogue();
  const std::optional<std::size_t> slot = FreeSlot();
  if (!slot) {
    m_trace.TraceCall("End : E_FAIL (m_lpCurInfoGame == NULL)\r\n");
    return kErrFail;
  }
  // Checked before PrepareSlot, so a refused game leaves the slot free.
  const GameCheckResult game = CheckGameGuid(m_launch.game, m_store);
  if (!game.allowed) {
    m_trace.TraceCall(game.traceText);
    return kErrFail;
  }
  SessionSlot& chosen = m_slots[*slot];
  // The slot takes its own copies, because m_launch is reset below and filled again for the next
  // game while this session is still running. The slot's old pairs are cleared first so that none
  // from an earlier session remain.
  chosen.parameters = m_launch;
  chosen.pairs.Clear();
  AddPairs(m_extraPairs, &chosen.pairs);
  PrepareSlot(*slot);
  if (LaunchGame(*slot) != kOk) {
    m_trace.TraceCall("E_FAIL (RunApplication() != S_OK)\r\n");
    return kErrFail;
  }
  m_launch = LaunchParameters();
  m_extraPairs.Clear();
  return kOk;
}

void CDiagTolvex2Cmpt::ReportAddressRefused() {
  Report({{"TURL", m_settings.addressErrorUrl}, {"BFRM", m_settings.addressErrorFrame}, {"ADRIP", m_stationAddresses}});
}

// The old object is dropped in either case. A new one is made unless both a server address and a
// port are given, so an address with port 0 still gets a dialogue. Neither a missing object nor a
// failed registration stops the launch.
void CDiagTolvex2Cmpt::OpenDialogue() {
  m_dialogue.reset();
  if (!m_launch.serverAddress.empty() && m_launch.serverPort != 0) return;
  m_dialogue = m_makeDialogue ? m_makeDialogue(*this) : nullptr;
  if (m_dialogue) (void)m_dialogue->RegisterSource(m_sourceName);
}

// Answers the lowest free index: with slots 0 and 1 busy it is 2. With all five busy there is
// none, and START fails.
std::optional<std::size_t> CDiagTolvex2Cmpt::FreeSlot() const {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    if (!m_slots[i].Busy()) return i;
  }
  return std::nullopt;
}

// Text that is not an IPv4 address counts as not local, and so does a failure to list the
// station's addresses.
bool CDiagTolvex2Cmpt::IsLocalAddress(const std::string& address) {
  const std::optional<std::uint32_t> wanted = platform::net::ParseIpv4(address);
  if (!wanted) {
    m_trace.Trace("inet_addr failed. ");
    return false;
  }
  const std::optional<std::vector<std::uint32_t>> station = StationAddresses();
  if (!station) {
    m_trace.Trace("getifaddrs failed. Error: " + std::to_string(errno) + "\r\n");
    return false;
  }
  bool found = false;
  m_stationAddresses.clear();
  // The loop goes on after a match, because the trace needs the complete list of addresses.
  for (const std::uint32_t own : *station) {
    m_trace.Trace("Adresse IP : <" + Hex8(WireForm(own)) + "> et <" + Hex8(WireForm(*wanted)) + ">\r\n");
    found = found || own == *wanted;
    m_stationAddresses += platform::net::FormatIpv4(own) + ",";
  }
  m_trace.Trace("Liste AdrIP station : <" + m_stationAddresses + ">\r\n");
  m_trace.Trace(found ? "return TRUE\r\n" : "Adresse IP non reconnue. return FALSE");
  return found;
}

bool CDiagTolvex2Cmpt::GetLocalAddress(std::string* address) {
  const std::optional<std::vector<std::uint32_t>> station = StationAddresses();
  if (!station || station->empty()) {
    m_trace.Trace("getifaddrs failed. Error: " + std::to_string(errno) + "\r\n");
    return false;
  }
  *address = platform::net::FormatIpv4(station->front());
  return true;
}

// The block of the previous launch is let go here, before WriteBlock makes one under the same
// name. Creating the lobby is what marks the slot as busy, and the early return keeps a running
// session's lobby from being replaced.
void CDiagTolvex2Cmpt::PrepareSlot(std::size_t slot) {
  m_mapping.reset();
  SessionSlot& chosen = m_slots[slot];
  if (chosen.Busy()) return;
  chosen.lobby = std::make_unique<platform::dplay::LobbyLauncher>(platform::dplay::ApplicationRegistry(m_store));
  m_shell.PostStartWaiting();
}

// The shared block is written before RunApplication so that it is ready when the game starts. It
// stays open in m_mapping after a successful launch, until a later PrepareSlot or the component's
// end.
Result CDiagTolvex2Cmpt::LaunchGame(std::size_t slot) {
  SessionSlot& chosen = m_slots[slot];
  const LaunchParameters& parameters = chosen.parameters;
  if (!WriteBlock(parameters)) {
    ReportError(kErrSharedMemory);
    return kErrFail;
  }
  ConnectionSettings settings;
  // A host creates the session and may hand it on, while any other player joins the session whose
  // instance id came with the parameters.
  settings.flags = parameters.host ? ConnectionSettings::kCreateSession : ConnectionSettings::kJoinSession;
  settings.session.flags = parameters.host ? kMigrateHost : 0;
  settings.session.instance = parameters.session;
  settings.session.application = parameters.game;
  settings.session.name = parameters.sessionName;
  settings.playerName = parameters.playerName;
  settings.serviceProvider = platform::dplay::TcpIpProvider();
  settings.hostAddress = parameters.hostAddress;
  std::string error;
  const platform::dplay::Result result = chosen.lobby->RunApplication(parameters.game, settings, &chosen.appId, &error);
  // The name is kept for a success as well, as "DP_OK".
  m_lastResultText = ResultName(result);
  if (result == platform::dplay::Result::kOk) return kOk;
  m_trace.TraceCall(m_lastResultText + " " + error + "\r\nDPLAUNCHER_ERR_RUNAPPFAILED\r\n");
  return kErrFail;
}

// Serialises the block first, because its length decides the size of the shared memory. Any
// failure leaves m_mapping empty.
bool CDiagTolvex2Cmpt::WriteBlock(const LaunchParameters& parameters) {
  LobbyLauncherBlock block;
  block.host = parameters.host;
  block.playerName = parameters.playerName;
  block.playerId = parameters.playerId;
  block.hostAddress = parameters.hostAddress;
  block.gameInfo = parameters.gameInfo;
  block.serverAddress = parameters.raceServerAddress;
  block.serverPort = static_cast<std::uint32_t>(parameters.raceServerPort);
  block.maxPlayers = static_cast<std::uint32_t>(parameters.maxPlayers);
  block.sessionId = static_cast<std::uint32_t>(parameters.raceSessionId);
  const std::vector<std::uint8_t> bytes = block.Write();
  m_mapping = platform::os::SharedMemory::Create(kBlockName, bytes.size());
  // A block left by someone else may be larger than this one: it is replaced by a fresh one of
  // this size.
  if (m_mapping && m_mapping->AlreadyExisted()) {
    m_mapping->Close();
    m_mapping = platform::os::SharedMemory::Create(kBlockName, bytes.size());
  }
  // If the name still exists after the second try, someone else holds the block, and it is not
  // written to. The size check guarantees that the copy below fits.
  if (!m_mapping || m_mapping->AlreadyExisted() || m_mapping->Size() < bytes.size()) {
    m_trace.TraceCall("DPLAUNCHER_ERR_NOTENOUGHMEMORY 1\r\n");
    m_mapping.reset();
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), m_mapping->Data());
  return true;
}

}  // namespace harbrix
