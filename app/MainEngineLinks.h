// MainEngineLinks: what the main engine calls on the subsystems built above it (network engine,
// racing rules, collision, race session, championship, overlays). Each subsystem's class
// implements its link beside its engine base; the main engine reaches the object through the link
// and skips every call while the object is absent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CNetPacket;
class CNod;

// The network engine (CDPlayQRNEngine, a CNodContainerEngine made by the object factory): lobby,
// session role and players, the network object table and the decoding of engine messages.
class NetworkEngineLink {
 public:
  // An engine message as the network engine decoded it: the type (low 16 bits of the type word),
  // the class-id word and the network id that follow the header.
  struct EngineMessage {
    std::uint32_t type = 0;
    std::uint32_t idWord = 0;
    std::uint32_t netId = 0;
  };

  virtual ~NetworkEngineLink() = default;
  virtual void SetApplicationGuid(const std::string& guid) = 0;
  // Marks the engine lobby-launched on success (0).
  virtual int GetLobbyConnection() = 0;
  virtual bool IsLobbied() = 0;
  // 1 host, 2 client, -1 not in a network session.
  virtual int GetSessionRole() = 0;
  virtual int GetPlayerCount() = 0;
  virtual int GetMaxPlayers() = 0;
  virtual void SetMaxPlayers(int count) = 0;
  // 1 game started, 3 session finished.
  virtual void SendLobbyResult(int kind) = 0;
  // The id used, or 0xFFFFFF when the slot is taken.
  virtual int RegisterNetObject(CNod* object, std::uint8_t flags, int id) = 0;
  // False when the packet is not a well-formed engine message (short, wrong kind).
  virtual bool ReadEngineMessage(const CNetPacket* packet, EngineMessage* out) = 0;
};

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
