// RacePublic: the parts of the race subsystem not built yet, as the race session (CPartie) and
// app/ reach them: the session's play side (boats, referee, chat, network commands, per-frame
// step), the championship and the racing-rules manager. These interfaces are temporary: the change
// that builds them deletes them with their SEAM marks. Global state: the installed play side
// (never owned here).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/nod/CNod.h"

class CBateau;
class CObjQRN;
class CPartie;
class ChatLink;

namespace race {

// A boat's run as its rules cache (CISAFDataCache) records it.
struct RunState {
  bool started = false;
  bool finished = false;
};

// The race session's play side. Implementations must not throw.
class RacePlayLink {
 public:
  virtual ~RacePlayLink() = default;
  // Loads the boat composite of the kind in flags (with the level bits) for the boat index; the
  // boat it added, or null.
  virtual CObjQRN* AddBoat(CPartie& session, std::uint32_t flags, int index) = 0;
  // The session's player boat; null without one (borrowed).
  virtual CBateau* GetPlayerBoat(CPartie& session) = 0;
  // The session's per-frame step (resends, race time, collision exclusion).
  virtual void Tick(CPartie& session) = 0;
  // Sends the session's network command to a player (0 all); the transport's result.
  virtual int SendNetMessage(CPartie& session, std::uint32_t to, int command, std::intptr_t argument) = 0;
  // Ends the running fly-by: the fly-by object released, camera 0, sheets trimmed on every boat,
  // the site's music, console shown, the overlay's saved value and country flags back, radar
  // mode 1, race started, after-fly-by flag set.
  virtual void EndFlyBy(CPartie& session) = 0;
  // The in-game chat: the line being typed (null when none; borrowed) and a received line
  // "<SENDER>> text" in colour 0xRRGGBB.
  virtual ChatLink* GetChat(CPartie& session) = 0;
  virtual void ReceiveChatLine(CPartie& session, const std::string& sender, const std::string& text,
                               std::uint32_t colour) = 0;
  // Shows or hides the frame of the session's 3-D indicator object.
  virtual void SetIndicatorsVisible(CPartie& session, bool visible) = 0;
  // The session's 3-D indicators shimmer the ghost boat's colours (CInterface3D::AnimateGhostColours).
  virtual void AnimateGhostColours(CPartie& session, CBateau& ghost) = 0;
  // The player boat's run from its rules cache (CISAFRuleManager::FindBoatCache): nullopt without
  // a cache; else whether the run has started and whether it is complete, each condition stored
  // in the cache's flag as it is read.
  virtual std::optional<RunState> GetPlayerRun(CPartie& session) = 0;
  // The player's penalty turn: refused (false) while the rules wait for the course start; else
  // aborts or begins the boat's active penalty, or its first pending one; true even when there is
  // none.
  virtual bool TakePenaltyTurn(CPartie& session) = 0;
  // The referee: started with the race clock, stopped with a reset; its match-race flag follows
  // the race mode and its arcade flag the level.
  virtual void StartRules() = 0;
  virtual void StopRules() = 0;
  virtual void SetMatchRace(bool matchRace) = 0;
  virtual void SetArcade(bool arcade) = 0;
};

// Installs (null removes) the play side; the caller keeps it alive while installed.
void InstallPlayLink(RacePlayLink* link);
// The installed play side, or null.
RacePlayLink* GetPlayLink();

}  // namespace race

// The championship (CChampionnat): the races it records, a lobby start's settings and the
// settings the menus give every race.
class ChampionshipLink : public CNod {
 public:
  virtual void RecordRace(CPartie* session) = 0;
  // The settings' start value and number of laps.
  virtual void SetLaps(std::int32_t start, std::int32_t laps) = 0;
  virtual void SetCountry(std::int32_t flagId, std::int32_t country) = 0;
  // The menus' settings: the game type (the menus' position code), rounds per grand prix, laps,
  // the start sequence's length (ms), the boat and level flags (boat class in the low 4 bits,
  // 0x10 expert, 0x20 arcade) and the colour.
  virtual void SetGameType(std::int32_t type) = 0;
  virtual void SetRounds(std::int32_t rounds) = 0;
  virtual void SetLaps(std::int32_t laps) = 0;
  virtual void SetStartDelay(std::int32_t milliseconds) = 0;
  virtual std::int32_t GetBoatFlags() const = 0;
  virtual void SetBoatFlags(std::int32_t flags) = 0;
  virtual void SetColour(std::int32_t colour) = 0;
};

// The racing-rules manager (CISAFRuleManager).
class RulesManagerLink : public CNod {
 public:
  // True when the rules exist.
  virtual bool CreateRules() = 0;
  virtual void UpdateRules() = 0;
};
