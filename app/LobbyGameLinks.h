// LobbyGameLinks: what the application's lobby start needs of the network engine, the race
// session and the championship, all built above it. The network engine, the session and the
// championship implement these beside their other links; while they do not, nothing reports a
// lobby launch and the lobby start is never reached.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The race settings a lobby launcher hands the game (the "LobbyLauncherInfos" block).
struct LobbyLaunchSettings {
  std::string playerName;
  std::string compositePath;
  std::uint32_t raceFlags = 0;  // boat class and level flags
  std::uint32_t colour = 0;
  std::int32_t country = 0;
  std::int32_t start = 0;
  std::int32_t laps = 0;
  std::int32_t computerBoats = 0;
  std::int32_t maxPlayers = 0;
};

// The lobby side of the network engine (CDPlayQRNEngine). Implementations must not throw.
class LobbyNetworkLink {
 public:
  // One received chat line: the sender's name, the text and the sender's index in the player list.
  using ChatHandler = std::function<void(const std::string& sender, const std::string& text, int index)>;

  virtual ~LobbyNetworkLink() = default;
  virtual bool IsStarted() = 0;
  virtual int Start() = 0;
  // 0 with the settings read from the launcher's block; non-zero when they cannot be read.
  virtual int ReadLobbyLauncherInfos(LobbyLaunchSettings* out) = 0;
  virtual void SetPlayerName(const std::string& name) = 0;
  // Creates or joins the session the settings name; 0 on success.
  virtual int OpenSession() = 0;
  // Answers the session's keep-alive during long steps.
  virtual void KeepAlive() = 0;
  virtual void SetChatHandler(ChatHandler handler) = 0;
};

// The race session's settings a lobby start fills in (CPartie) and its in-game chat.
class LobbySessionLink {
 public:
  virtual ~LobbySessionLink() = default;
  virtual void SetRaceFlags(std::uint32_t flags) = 0;
  virtual void SetColour(std::uint32_t colour) = 0;
  // The country index, with the alternative flag id -1.
  virtual void SetCountry(std::int32_t country) = 0;
  // 0 match race, 1 fleet race.
  virtual void SetRaceMode(int mode) = 0;
  virtual void SetComputerBoatCount(int count) = 0;
  // A chat line for the in-game chat, in colour 0xRRGGBB.
  virtual void ReceiveChatLine(const std::string& sender, const std::string& text, std::uint32_t colour) = 0;
};

// The championship's settings a lobby start fills in (CChampionnat).
class LobbyChampionshipLink {
 public:
  virtual ~LobbyChampionshipLink() = default;
  // The settings' start value and number of laps.
  virtual void SetLaps(std::int32_t start, std::int32_t laps) = 0;
  virtual void SetCountry(std::int32_t flagId, std::int32_t country) = 0;
};
