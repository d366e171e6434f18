// LobbyGameLinks: what the application's lobby start needs of the championship, not built yet. It
// implements this beside its other links; while it does not, the lobby start skips its settings.
#pragma once

#include <cstdint>

// The championship's settings a lobby start fills in (CChampionnat).
class LobbyChampionshipLink {
 public:
  virtual ~LobbyChampionshipLink() = default;
  // The settings' start value and number of laps.
  virtual void SetLaps(std::int32_t start, std::int32_t laps) = 0;
  virtual void SetCountry(std::int32_t flagId, std::int32_t country) = 0;
};
