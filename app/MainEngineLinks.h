// MainEngineLinks: what the main engine calls on the subsystems built above it (racing rules,
// collision, race session, championship, overlays). Each subsystem's class implements its link
// beside its engine base; the main engine reaches the object through the link and skips every call
// while the object is absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNod;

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

// The race session (CPartie): the flags the frame reads and its per-frame step.
class RaceSessionLink {
 public:
  virtual ~RaceSessionLink() = default;
  virtual bool IsPaused() = 0;
  virtual bool IsFlyby() = 0;
  // 0 match race, 1 fleet race.
  virtual int GetRaceMode() = 0;
  virtual bool IsRaceStarted() = 0;
  virtual bool IsRaceOver() = 0;
  virtual bool IsResultReady() = 0;
  virtual void Tick() = 0;
  virtual int SendNetMessage(int to, int command, int argument) = 0;
  virtual std::string GetCompositePath() = 0;
  virtual void SetCompositePath(const std::string& path) = 0;
  // The race-message flag value kept during a flyby.
  virtual void SetSavedMessageFlags(std::uint32_t flags) = 0;
};

// The championship (CChampionnat).
class ChampionshipLink {
 public:
  virtual ~ChampionshipLink() = default;
  virtual void RecordRace(RaceSessionLink* session) = 0;
};

// A 2-D overlay (CGestionVue: radar, console, race messages, menus) on the 800 x 600 screen.
class OverlayLink {
 public:
  virtual ~OverlayLink() = default;
  virtual void Build() = 0;
  virtual void Update() = 0;
};

// The radar overlay's display mode (0 hidden to 3).
class RadarLink {
 public:
  virtual ~RadarLink() = default;
  virtual void SetMode(int mode) = 0;
};

// The race-message overlay (CContextInfo): its message-flag value and the boats' country flags.
class ContextInfoLink {
 public:
  virtual ~ContextInfoLink() = default;
  virtual std::uint32_t GetMessageFlags() = 0;
  virtual void SetMessageFlags(std::uint32_t flags) = 0;
  virtual void ShowFlags() = 0;
  virtual void HideFlags() = 0;
};

// The menu manager (CMenuManager).
class MenuManagerLink {
 public:
  virtual ~MenuManagerLink() = default;
  virtual void SetShown(bool shown) = 0;
  virtual void CloseMenus() = 0;
};
