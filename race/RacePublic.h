// RacePublic: the race session, the championship and the racing-rules manager as app/ reaches them
// while race/ is not built yet. These interfaces are temporary: the change that builds race/ makes
// app/ hold its own classes and deletes them with their SEAM marks.
#pragma once

#include <cstdint>
#include <string>

#include "framework/nod/CNod.h"

class CBateau;
class ChatLink;

// The race modes of a session.
enum RaceMode : int {
  kMatchRace = 0,
  kFleetRace = 1,
};

// The race session (CPartie): its flags and per-frame step for the frame, the settings a lobby
// start fills in, and what the player's commands act on. A session sends its race messages
// through CNod::SendNetMessage. Implementations must not throw.
class RaceSessionLink : public CNod {
 public:
  // The frame.
  virtual bool IsPaused() = 0;
  virtual void SetPause(bool paused) = 0;
  // The fly-by (the camera tour before the start) is running.
  virtual bool IsFlyby() = 0;
  // Ends the running fly-by: releases the fly-by object, camera 0, sheets trimmed on every boat,
  // the site's music, console shown, the overlay's saved value and country flags back, radar
  // mode 1, race started, after-fly-by flag set.
  virtual void EndFlyBy() = 0;
  // The race-message flag value kept during a fly-by.
  virtual void SetSavedMessageFlags(std::uint32_t flags) = 0;
  virtual RaceMode GetRaceMode() = 0;
  virtual void SetRaceMode(RaceMode mode) = 0;
  virtual bool IsRaceStarted() = 0;
  virtual bool IsRaceOver() = 0;
  virtual bool IsResultReady() = 0;
  virtual void Tick() = 0;
  virtual std::string GetCompositePath() = 0;
  virtual void SetCompositePath(const std::string& path) = 0;

  // A lobby start's settings.
  virtual void SetRaceFlags(std::uint32_t flags) = 0;
  virtual void SetColour(std::uint32_t colour) = 0;
  // The country index, with the alternative flag id -1.
  virtual void SetCountry(std::int32_t country) = 0;
  virtual void SetComputerBoatCount(int count) = 0;
  // A chat line for the in-game chat, in colour 0xRRGGBB.
  virtual void ReceiveChatLine(const std::string& sender, const std::string& text, std::uint32_t colour) = 0;

  // The player's commands. The player's boat: null when the race has none (borrowed).
  virtual CBateau* GetPlayerBoat() = 0;
  // The chat line (null when none; borrowed) and the session's typing flag.
  virtual ChatLink* GetChat() = 0;
  virtual bool IsTyping() = 0;
  virtual void SetTyping(bool typing) = 0;
  virtual std::uint32_t GetDisplayFlags() = 0;
  virtual void SetDisplayFlags(std::uint32_t flags) = 0;
  // Shows or hides the frame of the 3-D indicator object, when the session holds one.
  virtual void SetIndicatorsVisible(bool visible) = 0;
  // The penalty turn of the player: refused (false) while the rules wait for the course start;
  // else aborts or begins the boat's active penalty, or its first pending one; true even when
  // there is none.
  virtual bool TakePenaltyTurn() = 0;
};

// The championship (CChampionnat): the races it records and a lobby start's settings.
class ChampionshipLink : public CNod {
 public:
  virtual void RecordRace(RaceSessionLink* session) = 0;
  // The settings' start value and number of laps.
  virtual void SetLaps(std::int32_t start, std::int32_t laps) = 0;
  virtual void SetCountry(std::int32_t flagId, std::int32_t country) = 0;
};

// The racing-rules manager (CISAFRuleManager).
class RulesManagerLink : public CNod {
 public:
  // True when the rules exist.
  virtual bool CreateRules() = 0;
  virtual void UpdateRules() = 0;
};
