// CDPlayQRNEngine: the game's network engine: its clock and join rules, the race settings of a
// lobby launch, the race-server session road, the lobby results and the menus' text lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "network/LobbyLauncherBlock.h"

// The object factory makes it under 0x800005DC; it reports CDPlayEngine's class record. The
// questions about the race (loaded, started, boats, result) go to the installed NetworkGameLink
// and are not asked without one (the base answers stand).
class CDPlayQRNEngine : public CDPlayEngine {
 public:
  // The shared block the lobby launcher writes.
  static constexpr std::string_view kBlockName = "LobbyLauncherInfos";
  // boatLevel: the boat class in bits 0-3, the level in bits 4-7.
  static constexpr std::int32_t kBoatMelge = 1;
  static constexpr std::int32_t kBoatCorel = 2;
  static constexpr std::int32_t kBoatAcup = 3;
  static constexpr std::int32_t kLevelIntermediate = 0x00;
  static constexpr std::int32_t kLevelExpert = 0x10;
  static constexpr std::int32_t kLevelArcade = 0x20;
  // The lobby result messages are this long: u32 message id, then 512 bytes of name/value text.
  static constexpr std::size_t kLobbyMessageSize = 516;
  // The largest packet a race-server frame carries.
  static constexpr std::size_t kMaxServerPacket = 513;
  // Waiting for the race server's connection.
  static constexpr int kServerConnectMs = 10000;

  // The clock whose race time is the network time (the game's one clock, or a test's).
  explicit CDPlayQRNEngine(framework::GameClock& clock = framework::TheGameClock());

  // The race clock: game time minus race start (ms).
  std::uint32_t GetNetTime() override;
  // The race is loaded and has not started (a race under way takes nobody in).
  bool CanAcceptPlayer() override;
  // The race has not started.
  bool IsJoinOpen() override;
  std::int32_t GetServerPlayerId() override { return m_lobbyPlayerId; }
  // Reads "LobbyLauncherInfos": 0, or 1 when there is no block, it cannot be mapped, or it is
  // shorter than it says.
  int ReadLobbyLauncherInfos() override;
  // Takes the settings of a block read from "LobbyLauncherInfos": the lobby id and role, the
  // game-info entries (keys without case as prefixes of their entry, values with case; SITE only
  // as a plain name), the race server, and the block's maximum players when lower than MAX.
  void ApplyLobbyLauncherBlock(const LobbyLauncherBlock& block);
  // The race-server road when lobby-launched with a race server; else the base.
  int OpenSession(int mode, std::uint32_t user1, std::uint32_t user2, std::uint32_t user3,
                  std::uint32_t user4) override;
  std::optional<platform::net::StreamSocket> OpenServerLink() override;
  // Refused (-1) for packets over kMaxServerPacket bytes.
  int SendServerStream(std::span<const std::uint8_t> packet) override;
  int SendServerDatagram(std::span<const std::uint8_t> packet) override;
  void KeepAlive() override;

  // The kinds of result a lobby-launched game reports.
  static constexpr int kLobbyGameStarted = 1;
  static constexpr int kLobbyRaceStarted = 2;
  static constexpr int kLobbyRaceFinished = 3;
  // Tells the lobby launcher: kLobbyGameStarted (1), kLobbyRaceStarted (2; WINNERID: this
  // machine's lobby id when its player has a boat; LOOSERID: ";id" per other boat's owner),
  // kLobbyRaceFinished (3; LOOSERID "lobby id;points", WINNERID "1" for the winner). 0, or kErrFail
  // for another kind or when the launcher cannot be reached.
  virtual int SendLobbyResult(int kind);

  const std::string& GetRaceComposite() const { return m_raceComposite; }
  const std::string& GetPlayerNameSetting() const { return m_playerNameSetting; }
  std::int32_t GetCountry() const { return m_country; }
  std::int32_t GetLaps() const { return m_laps; }
  std::int32_t GetStartDelay() const { return m_startDelay; }
  std::int32_t GetBoatLevel() const { return m_boatLevel; }
  std::int32_t GetColour() const { return m_colour; }
  std::int32_t GetAiBoats() const { return m_aiBoats; }
  std::uint32_t GetMaxPlayersSetting() const { return m_maxPlayersSetting; }
  const platform::net::Endpoint& GetServer() const { return m_server; }
  std::uint32_t GetServerSessionId() const { return m_serverSessionId; }

  // The menus' lists: entries appended to `text`, "|" between them.
  void ListProviderNames(std::string* text) const;
  // Refreshes the sessions; each with a player is listed as "name (current/max)"; the last one
  // stays selected.
  void ListSessions(std::string* text);
  void ListPlayerNames(std::string* text);

 protected:
  bool IsRaceServer(const platform::net::Endpoint& source) const override;

 private:
  // The race-server settings and the game-info entries of the block.
  void ApplyGameInfo(std::string_view text);
  void ApplyEntry(std::string_view entry, std::string_view value);
  // A frame for the race server: the header, and for QRND the session id, 1 and the packet.
  std::vector<std::uint8_t> Frame(std::string_view destination, std::span<const std::uint8_t> packet);
  std::string LobbyText(int kind) const;

  framework::GameClock& m_clock;
  std::string m_raceComposite;
  std::string m_playerNameSetting;
  std::int32_t m_country = 0;
  std::int32_t m_laps = 2;
  std::int32_t m_startDelay = 180000;
  std::int32_t m_boatLevel = -1;
  std::int32_t m_colour = 0;
  std::int32_t m_aiBoats = -1;
  std::uint32_t m_maxPlayersSetting = 0xFFFFFFFF;
  std::int32_t m_lobbyPlayerId = -1;
  platform::net::Endpoint m_server;
  std::uint32_t m_serverSessionId = 0;
  std::uint32_t m_frameCounter = 0;
};
