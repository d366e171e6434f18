// CDPlayQRNEngine: the lobby launcher's block and the results the lobby launcher is told.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "network/CDPlayQRNEngine.h"
#include "network/CNetMsg.h"
#include "network/LobbyLauncherBlock.h"
#include "platform/dplay/LobbyMessageIds.h"
#include "platform/log/Log.h"
#include "platform/os/SharedMemory.h"

namespace {

// At most this much of a game-info value is taken.
constexpr std::size_t kMaxValue = 255;

// Links a word of the game info to its number. The tables are searched both ways: ValueOf goes
// from word to number, and Names asks whether a number is in the table.
struct NamedValue {
  std::string_view name;
  std::int32_t value;
};
constexpr std::array<NamedValue, 3> kBoatClasses{{{"MELGE", CDPlayQRNEngine::kBoatMelge},
                                                  {"COREL", CDPlayQRNEngine::kBoatCorel},
                                                  {"ACUP", CDPlayQRNEngine::kBoatAcup}}};
constexpr std::array<NamedValue, 3> kLevels{{{"INTERMEDIATE", CDPlayQRNEngine::kLevelIntermediate},
                                             {"EXPERT", CDPlayQRNEngine::kLevelExpert},
                                             {"ARCADE", CDPlayQRNEngine::kLevelArcade}}};
constexpr std::array<std::string_view, 3> kMessageNames{"DPCUST_GAMESTARTED", "DPCUST_SESSIONSTARTED",
                                                        "DPCUST_SESSIONFINISHED"};

// Values are compared exactly, with case; 0 for any other.
std::int32_t ValueOf(std::string_view text, const std::array<NamedValue, 3>& table) {
  // In kBoatClasses 0 is no class, so an unknown boat word is reported later by ReportMissingBoat.
  // In kLevels 0 is INTERMEDIATE, so an unknown level word gives that level.
  for (const NamedValue& entry : table) {
    if (entry.name == text) return entry.value;
  }
  return 0;
}

// A decimal read as "%d" reads it: leading blanks, a sign, digits up to the first other
// character; false when there are no digits (the setting then stays).
bool ReadNumber(std::string_view text, std::int32_t* value) {
  // sscanf needs a NUL behind the text, and a view into the game info need not have one.
  const std::string copy(text);
  return std::sscanf(copy.c_str(), "%d", value) == 1;
}

// Only a plain site name may become part of a file path.
bool IsPlainName(std::string_view text) {
  // The empty text is refused separately because all_of accepts it. Dots and path separators fail
  // too, so the value cannot name another folder.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

bool StartsWithKey(std::string_view entry, std::string_view key) {
  // The size is tested first so that the comparison stays inside the entry. Each key passed in
  // ends with its only "=", so a match also means that the value cut after the entry's first "="
  // belongs to that key.
  return entry.size() >= key.size() && ::strncasecmp(entry.data(), key.data(), key.size()) == 0;
}

bool Names(std::int32_t value, const std::array<NamedValue, 3>& table) {
  return std::any_of(table.begin(), table.end(), [value](const NamedValue& entry) { return entry.value == value; });
}

// A client races the boat class and level of its settings (the host its own defaults): without
// them it loads no boat of its own, which the player is told here.
void ReportMissingBoat(std::int32_t boatLevel) {
  // An untouched setting is -1, whose low four bits are 15: no class, so it is reported. With
  // LVL=EXPERT alone the setting is 0x1F and is reported as well.
  if (!Names(boatLevel & 0x0F, kBoatClasses)) {
    platform::Log("network", "the lobby's launch settings name no boat class (\"BOAT=\" MELGE, COREL or ACUP): "
                             "this game loads no boat of its own");
  }
  // BOAT=MELGE alone leaves 0xF1, whose level part 0xF0 is in no table entry, so the missing level
  // is reported.
  if (!Names(boatLevel & ~0x0F, kLevels)) {
    platform::Log("network", "the lobby's launch settings name no level (\"LVL=\" INTERMEDIATE, EXPERT or ARCADE)");
  }
}

}  // namespace

int CDPlayQRNEngine::ReadLobbyLauncherInfos() {
  // The mapping lives until the function returns, so the block is applied while its bytes are
  // still mapped. On either return of 1 the settings stay as they were.
  const std::optional<platform::os::SharedMemory> mapping = platform::os::SharedMemory::Open(kBlockName);
  if (!mapping) return 1;
  const std::optional<LobbyLauncherBlock> block = LobbyLauncherBlock::Read({mapping->Data(), mapping->Size()});
  if (!block) {
    platform::Log("network", "the lobby launcher's block is shorter than it says: ignored");
    return 1;
  }
  ApplyLobbyLauncherBlock(*block);
  return 0;
}

void CDPlayQRNEngine::ApplyLobbyLauncherBlock(const LobbyLauncherBlock& block) {
  ReadNumber(block.playerId, &m_lobbyPlayerId);
  m_role = block.host ? SessionRole::kHost : SessionRole::kClient;
  ApplyGameInfo(block.gameInfo);
  // This has to follow ApplyGameInfo, which fills m_boatLevel from BOAT and LVL.
  if (m_role == SessionRole::kClient) ReportMissingBoat(m_boatLevel);
  // An address that cannot be parsed becomes the broadcast address. Whether there is a race server
  // at all is decided by the port alone: 0 means none.
  m_server.address = platform::net::ParseIpv4(block.serverAddress).value_or(platform::net::kBroadcastAddress);
  m_server.port = static_cast<std::uint16_t>(block.serverPort);
  m_serverSessionId = block.sessionId;
  // This comes after the game info because MAX would otherwise overwrite it. MAX=8 with 4 in the
  // block gives 4, and MAX=4 with 8 in the block stays 4.
  if (block.maxPlayers < m_maxPlayersSetting) m_maxPlayersSetting = block.maxPlayers;
}

void CDPlayQRNEngine::ApplyGameInfo(std::string_view text) {
  while (!text.empty()) {
    const std::size_t bar = text.find('|');
    // Without a further bar the position is npos, and substr then takes the whole rest as the last
    // entry.
    const std::string_view entry = text.substr(0, bar);
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    const std::size_t equals = entry.find('=');
    // Empty entries, as between two bars in a row, also end here.
    if (equals == std::string_view::npos) continue;
    // The split is at the first "=", so "NAME=a=b" gives the value "a=b". An entry ending in "="
    // gives an empty value.
    ApplyEntry(entry, entry.substr(equals + 1, kMaxValue));
  }
}

void CDPlayQRNEngine::ApplyEntry(std::string_view entry, std::string_view value) {
  std::int32_t number = 0;
  if (StartsWithKey(entry, "SITE=")) {
    if (IsPlainName(value)) {
      // SITE=Lake1 gives "BaseLake1\Composite\Lake1.qrn".
      m_raceComposite = "Base" + std::string(value) + "\\Composite\\" + std::string(value) + ".qrn";
    } else {
      platform::Log("network", "a site that is not a plain name was ignored");
    }
  } else if (StartsWithKey(entry, "NAME=")) {
    m_playerNameSetting = std::string(value);
  } else if (StartsWithKey(entry, "BOAT=")) {
    // Each of BOAT and LVL replaces its own four bits and keeps the other's, so their order does
    // not matter. From -1, BOAT=COREL gives 0xF2 and then LVL=EXPERT gives 0x12; the other way
    // round it goes 0x1F, then 0x12.
    m_boatLevel = (m_boatLevel & 0xF0) + ValueOf(value, kBoatClasses);
  } else if (StartsWithKey(entry, "LVL=")) {
    m_boatLevel = (m_boatLevel & 0x0F) + ValueOf(value, kLevels);
  } else if (StartsWithKey(entry, "MAX=")) {
    // The number is read as signed and then converted, so MAX=-1 becomes 0xFFFFFFFF, the same as
    // no MAX at all.
    if (ReadNumber(value, &number)) m_maxPlayersSetting = static_cast<std::uint32_t>(number);
  } else {
    // ReadNumber writes straight into the member, and a value without digits leaves it alone:
    // LAPS=abc keeps the default 2. An entry with an unknown key matches nothing here and is
    // dropped.
    const std::pair<std::string_view, std::int32_t*> numbers[] = {{"NBIA=", &m_aiBoats},
                                                                  {"COLOR=", &m_colour},
                                                                  {"COUNTRY=", &m_country},
                                                                  {"START=", &m_startDelay},
                                                                  {"LAPS=", &m_laps}};
    for (const auto& [key, setting] : numbers) {
      if (StartsWithKey(entry, key)) ReadNumber(value, setting);
    }
  }
}

std::string CDPlayQRNEngine::LobbyText(int kind) const {
  CNetMsg message;
  if (kind == 2) {
    std::string winner;
    std::string losers;
    for (const std::uint32_t owner :
         m_gameLink != nullptr ? m_gameLink->GetBoatOwners() : std::vector<std::uint32_t>{}) {
      const CNodDPPlayer* record = FindPlayer(owner);
      // An owner without a player record has no lobby id to report, so the boat is left out.
      if (record == nullptr) continue;
      if (record == GetLocalPlayer()) {
        winner = std::to_string(record->lobbyId);
      } else {
        losers += ";" + std::to_string(record->lobbyId);
      }
    }
    // Both names are set even when empty. With local id 5 and other owners 7 and 9 the text is
    // "0025000ELOOSERID=;7;90000BWINNERID=50", as the pairs are written in name order.
    message.Set("WINNERID", winner);
    message.Set("LOOSERID", losers);
  } else if (kind == 3 && m_gameLink != nullptr) {
    if (const std::optional<LobbyRaceResult> result = m_gameLink->GetPlayerResult()) {
      message.Set("LOOSERID", std::to_string(result->lobbyId) + ";" + std::to_string(result->points));
      if (result->winner) message.Set("WINNERID", "1");
    }
  }
  // Serialize returns a view into the local message, so the text must be copied before the message
  // goes. A finished race without a result still sends "0004", the text of an empty message.
  return kind == 1 ? std::string() : std::string(message.Serialize());
}

int CDPlayQRNEngine::SendLobbyResult(int kind) {
  // The range test also keeps the index into kMessageNames valid.
  if (kind < 1 || kind > 3 || !m_lobby) return kErrFail;
  // The zero fill supplies the NUL: at most 516 - 5 = 511 bytes of text are copied in from byte 4,
  // so byte 515 stays 0. Longer text is cut there.
  std::array<std::uint8_t, kLobbyMessageSize> buffer{};
  const std::uint32_t id = platform::dplay::RegisteredMessageId(kMessageNames[kind - 1]);
  // The id goes out lowest byte first on any machine: 0xC123 becomes 23 C1 00 00.
  for (std::size_t i = 0; i < 4; ++i) buffer[i] = static_cast<std::uint8_t>(id >> (8 * i));
  const std::string text = LobbyText(kind);
  // The text and its NUL fit the 512 bytes behind the id.
  std::memcpy(buffer.data() + 4, text.data(), std::min<std::size_t>(text.size(), kLobbyMessageSize - 5));
  return m_lobby->SendMessage(buffer) == platform::dplay::Result::kOk ? 0 : kErrFail;
}
