// RaceEngineLink: what the race session's network commands call on the game engine above it: the
// race load and whether it is complete, one frame drawn, and the camera viewports and textures
// made again once a boat has joined. Global state: the installed link (installed by the game
// engine, never owned here).
#pragma once

namespace race {

// Implementations must not throw. Main thread only.
class RaceEngineLink {
 public:
  virtual ~RaceEngineLink() = default;
  // The race has finished loading (loading progress 1).
  virtual bool IsRaceLoaded() = 0;
  // Loads the race of the session; 0 when it loaded.
  virtual int LoadRace() = 0;
  // Draws one frame at once (the race messages posted just before show).
  virtual void Render() = 0;
  virtual int ResetCameraViewports() = 0;
  virtual bool ReloadTextures() = 0;
};

// Installs (null removes) the link; the caller keeps it alive while installed.
void InstallEngineLink(RaceEngineLink* link);
// The installed link, or null: a joining player's race is then neither loaded nor drawn.
RaceEngineLink* GetEngineLink();

}  // namespace race
