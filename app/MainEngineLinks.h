// MainEngineLinks: what the main engine calls on the subsystems not built yet (racing rules,
// collision, championship, overlays, boats). Each subsystem's class implements its
// link beside its engine base; the main engine reaches the object through the link and skips every
// call while the object is absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNod;
class CPartie;
class CRenderVirtual;

// The racing-rules manager (CISAFRuleManager).
class RulesManagerLink {
 public:
  virtual ~RulesManagerLink() = default;
  // True when the rules exist.
  virtual bool CreateRules() = 0;
  virtual void UpdateRules() = 0;
};

// The collision manager (CCollisionManager).
class CollisionManagerLink {
 public:
  // One per-object record: the object and the size of its current-contact list.
  struct ContactRecord {
    CNod* object = nullptr;
    int contactCount = 0;
  };

  virtual ~CollisionManagerLink() = default;
  virtual bool Clear() = 0;
  virtual bool IsEnabled() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The per-frame collision test.
  virtual void UpdateCollisions() = 0;
  virtual std::vector<ContactRecord> GetContactRecords() = 0;
};

// A boat (CBateau), as the frame reads and steers it.
class BoatLink {
 public:
  virtual ~BoatLink() = default;
  virtual bool IsCapsized() = 0;
};

// The championship (CChampionnat).
class ChampionshipLink {
 public:
  virtual ~ChampionshipLink() = default;
  virtual void RecordRace(CPartie* session) = 0;
};

// A 2-D overlay (CGestionVue: radar, console, race messages, menus) on the 800 x 600 screen.
class OverlayLink {
 public:
  virtual ~OverlayLink() = default;
  virtual void Build() = 0;
  virtual void Update() = 0;
  // Draws the overlay's quads through the device, in its 2-D mode.
  virtual void Render(CRenderVirtual& device) = 0;
};

// The radar overlay's display mode (0 hidden to 3).
class RadarLink {
 public:
  virtual ~RadarLink() = default;
  virtual void SetMode(int mode) = 0;
  // The sprites and the calibration of the race site named by its composite's file name.
  virtual void LoadSite(const std::string& site) = 0;
  // Lays the active course onto the map.
  virtual void PlaceCourse() = 0;
};

// The instrument console (CConsole): its two visibility flags.
class ConsoleLink {
 public:
  virtual ~ConsoleLink() = default;
  virtual void SetShown(bool shown) = 0;
};

// The race-message overlay (CContextInfo): its message-flag value and the boats' country flags.
class ContextInfoLink {
 public:
  virtual ~ContextInfoLink() = default;
  virtual std::uint32_t GetMessageFlags() = 0;
  virtual void SetMessageFlags(std::uint32_t flags) = 0;
  virtual void ShowFlags() = 0;
  virtual void HideFlags() = 0;
  // Drops the boats' country flags.
  virtual void ClearFlags() = 0;
};

// The menu manager (CMenuManager).
class MenuManagerLink {
 public:
  virtual ~MenuManagerLink() = default;
  virtual void SetShown(bool shown) = 0;
  virtual void CloseMenus() = 0;
};
