// RaceFrontEndLink: what the race session asks of the front end above it: the 3-D race indicators
// the session owns (markers over the next mark, the wind arrow, the start and finish band, the
// time trial's timers and the ghost's shimmer), and the menus' network pages its network commands
// open. The front end implements them, the game engine installs the link. Global state: the installed link (never owned here).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBateau;
class CObjQRN;
class CPartie;
class CRenderVirtual;
class CTexRAM;

namespace race {

// The session's 3-D race indicators. Implementations must not throw. Main thread only.
class RaceIndicators {
 public:
  virtual ~RaceIndicators() = default;
  // Loads the indicator composites into the race's scene and takes the session's player boat;
  // false without a scene or a session (a missing composite only leaves its indicator out).
  virtual bool LoadIndicators() = 0;
  // Places and colours the indicators for this frame.
  virtual void Update() = 0;
  // The time trial's run time and reference time (ms) in the grid font, in the device's 2-D mode.
  virtual void DrawRaceTimers(CRenderVirtual& device, CTexRAM* font, std::uint32_t runMs,
                              std::uint32_t referenceMs) = 0;
  // The ghost's shimmer on the boat, or on every boat when null.
  virtual void AnimateGhostColours(CBateau* boat) = 0;
  // Shows or hides the indicators' frames.
  virtual void SetVisible(bool visible) = 0;
  // The wind arrow's colour of the last update (red, green, blue, alpha 0-255).
  virtual std::array<float, 4> GetWindArrowColour() const = 0;
  // The indicator objects loaded (borrowed: the scene holds them), which the render passes draw
  // in a pass of their own.
  virtual std::vector<CObjQRN*> GetIndicatorObjects() const = 0;
};

// The front end as the race session reaches it. Implementations must not throw.
class FrontEndLink {
 public:
  virtual ~FrontEndLink() = default;
  // New indicators for the session (they must not outlive it); null when none can be made.
  virtual std::unique_ptr<RaceIndicators> MakeIndicators(CPartie& session) = 0;
  // Opens the menus' first network page (a player has left) or their second; nothing when the
  // menus have no such page.
  virtual void OpenNetworkPage(bool second) = 0;
};

// Installs (null removes) the link; the caller keeps it alive while installed.
void InstallFrontEndLink(FrontEndLink* link);
// The installed link, or null: the session then has no indicators and opens no page.
FrontEndLink* GetFrontEndLink();

}  // namespace race
