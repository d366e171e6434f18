// SimulationLinks: the services the sailing world calls that other pieces build: the race session,
// the racing rules, the race-message overlay and the main engine's wake texture. Each is an
// interface its owner implements and installs; while none is installed the call is skipped as
// described. Global state: one installed pointer per interface (never owned here).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/math/CVect3.h"

class CBateau;
class CNod;
class CObjQRN;

namespace simulation {

// Installs (null removes) the implementation of a link; the caller keeps it alive while installed.
template <class Link>
struct Installed {
  static inline Link* link = nullptr;
};
template <class Link>
void Install(Link* link) {
  Installed<Link>::link = link;
}
template <class Link>
Link* Find() {
  return Installed<Link>::link;
}

// The race session (CPartie). Absent: no boat is the local player's and there is no session.
class RaceLink {
 public:
  virtual ~RaceLink() = default;
  // The local player's boat; null when there is none.
  virtual CBateau* GetPlayerBoat() = 0;
  // What the course, the racing rules, the computer pilots and the boats read of the session: its
  // kind (the game type; 3 a time trial), its race time so far (ms), whether its opening fly-by
  // is showing, whether its race has started (the racing rules referee only then) and its
  // measured network latency (ms), by which a received position is taken as younger.
  struct SessionState {
    int kind = 0;
    float elapsedRaceTime = 0.0f;
    bool flyby = false;
    bool raceStarted = false;
    int latency = 0;
  };
  // The session's state; nullopt when there is no session.
  virtual std::optional<SessionState> GetSessionState() = 0;
};

// The racing-rules manager (CISAFRuleManager) and the per-boat rules states (CISAFDataCache), as
// the collision response, the rules-feed behaviour, the course and the boats' penalty messages use
// them. A state is handed round as the node it is. Absent: the rules-feed behaviour does not start,
// a wrecked boat is only capsized (two boats touching hard wreck neither), the reference boat
// length is 20 and a penalty message changes nothing.
class RulesLink {
 public:
  virtual ~RulesLink() = default;
  // Gives the boat a rules state (nothing when it has one), removes it, or finds it (null when
  // the boat has none).
  virtual void AddBoatCache(CObjQRN* boat) = 0;
  virtual void RemoveBoatCache(CObjQRN* boat) = 0;
  virtual CNod* FindBoatCache(CObjQRN* boat) = 0;
  // Starts the state afresh for a (re)started race.
  virtual void ResetBoatCache(CNod* state) = 0;
  // The boat's frame this frame: world position, own angles, and forward and up axes in its
  // parent's coordinates.
  virtual void SetBoatFrame(CObjQRN* boat, const framework::CVect3& position, const framework::CVect3& angles,
                            const framework::CVect3& direction, const framework::CVect3& up) = 0;
  // True when other (a state, or null) is among the boats that must keep clear of state's boat.
  virtual bool MustKeepClear(CNod* state, CNod* other) = 0;
  // The reason the boat leaves the race (1: wrecked in a collision), then the boat out of the
  // race: racing cleared and the exit notice raised the first time, out set.
  virtual void SetExitReason(CNod* state, int reason) = 0;
  virtual void SetOutOfRace(CNod* state) = 0;
  // The reference boat length in metres (the player's boat's, refreshed every frame; 20 before
  // the first refresh), by which the course spaces the boats on the start.
  virtual float GetReferenceBoatLength() = 0;

  // The penalties that another machine's referee gave one of its boats, as that boat's penalty
  // messages (11 and 12) report them; each is applied to the boat's state here without judging it
  // again. False for a boat without a state, a kind out of range, or when the state refuses it.
  // A start-line penalty (kind 1): added active, its turn begun.
  virtual bool AddRemoteActivePenalty(CObjQRN* boat) = 0;
  // A turn penalty (kind 2 one turn, 3 two turns): added pending, limited to 180000 ms in a fleet
  // race.
  virtual bool AddRemotePendingPenalty(CObjQRN* boat, int kind) = 0;
  // The turn of the boat's first pending penalty of that kind: begun, or stopped when aborted.
  virtual bool SetRemotePenaltyTurn(CObjQRN* boat, int kind, bool aborted) = 0;
};

// The colour and size presets of a race message (red, green, blue, alpha 0-255; glyph width and
// height in virtual pixels and letter spacing): white (255, 255, 255, 255), blue (32, 64, 255,
// 255), red (255, 20, 0, 255), orange (255, 140, 30, 255), yellow (255, 198, 0, 255); normal
// (25, 40, 0.1), wide (35, 40, 0.1), large (35, 45, 0.1), small (15, 15, 0.1).
enum class MessageColour { kWhite, kBlue, kRed, kOrange, kYellow };
enum class MessageSize { kNormal, kWide, kLarge, kSmall };

// A race message with every setting PostContextMessage takes: its priority (lower values are more
// important), its text (a key of the language table when resolve is set, with the values it
// shows after "|": "PENO_SOLVE2|2") and optional second text, colour and size presets, category
// mask (shown when it shares a bit with the overlay's display mask; -1 every category), duration
// at full strength and fade-out hold (ms), and whether it is optional (dropped while the message
// setting asks for fewer messages).
struct RaceMessage {
  int priority = 4096;
  std::string text;
  std::string secondText;
  MessageColour colour = MessageColour::kWhite;
  MessageSize size = MessageSize::kNormal;
  std::int32_t categoryMask = -1;
  std::uint32_t duration = 3000;
  std::uint32_t hold = 1000;
  bool resolve = true;
  bool optional = false;
};

// The race-message overlay (CContextInfo), which the game engine makes at its start and installs
// for the engine's lifetime, and the menus' language table. Absent: no message is shown, no flag is
// given and language texts are empty.
class FrontEndLink {
 public:
  virtual ~FrontEndLink() = default;
  // Queues a race message of the given text key with the boats' settings: priority 128, no second
  // text, white, normal size, category mask 1, 3000 ms, hold 1000 ms, resolved through the
  // language table, not optional.
  virtual void PostBoatMessage(const char* textKey) = 0;
  // Queues a race message with all its settings (PostContextMessage).
  virtual void PostContextMessage(const RaceMessage& message) = 0;
  // Gives the boat one of the overlay's flag pictures for its country (a flag slot of -1 takes
  // the next free one and stores it in the boat).
  virtual void AssignFlag(CBateau* boat) = 0;
  // The display text of a lookup text "KEY|arg|arg" in the current language (the menu manager's
  // ResolveMenuText: "COULE" gives the word for a boat out of the race, a key the table lacks
  // "!KEY"); empty without a language table.
  virtual std::string ResolveText(const std::string& text) = 0;
};

// The main engine (CQRNMainEngine). Absent: there is no wake texture, so no wake is built.
class MainEngineLink {
 public:
  virtual ~MainEngineLink() = default;
  // The texture the wakes are drawn with (loaded at start; the engine keeps it); null when none.
  virtual CNod* GetWakeTexture() = 0;
};

}  // namespace simulation
