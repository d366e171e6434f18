// LobbyGameLinks: what the application's lobby start needs of the race session and the
// championship, both built above it. They implement these beside their other links; while they
// do not, the lobby start skips their settings.
#pragma once

#include <cstdint>
#include <string>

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
