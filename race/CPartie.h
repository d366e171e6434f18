// CPartie: the race session's set-up and load: which race composite and site, which boats at which
// level and in which race mode, the loading of composites with their site's base, the race clock,
// pause and reset, the flags the frame and the player's commands read, its in-game chat and its 3-D
// race indicators (made by the front end, RaceFrontEndLink.h). It loads the race's boats and puts
// them on the start (CPartie_boats.cpp), starts the race, runs its per-frame step (race time,
// post-finish time, collision exclusion), starts, stops and sets the racing-rules referee
// (CISAFRuleManager) and builds the race's result table from the referee's ranks
// (CPartie_results.cpp) and plays the network race (CPartie_network*.cpp). It is the sailing
// world's race session (simulation::RaceLink): the first session made installs itself and removes
// itself when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CMsg.h"
#include "race/CChatInGame.h"
#include "race/RaceFrontEndLink.h"
#include "race/results/CClassementSite.h"
#include "simulation/SimulationLinks.h"

class CBateau;
class CNetPacket;
class CObjQRN;
class CRepere;

namespace framework {
class GameClock;
}
namespace race::net {
struct AckMessage;
struct BoatRecord;
struct BoatStateRecord;
struct ClockMessage;
struct SetupMessage;
struct StartMessage;
struct WeatherMessage;
}  // namespace race::net

// The race modes of a session.
enum RaceMode : int {
  kMatchRace = 0,
  kFleetRace = 1,
};

// The one race session of the game engine. The menus or the lobby settings fill it; the engine's
// race load calls Load, which loads the race composite with its site base open, and StartClock;
// ResetRace and Clear take it back for the same or the next race. A composite path names a file
// below the start folder ("BaseAuckland2\Composite\Auckland2.qrn": the site base, then
// "Composite"); an absolute path or one climbing out with ".." loads nothing. Made by the object
// factory (class id 0x80000259); it has no class record of its own and reports CMsg's. Main
// thread only.
class CPartie : public CMsg, public simulation::RaceLink {
 public:
  // Race flags: boat class 1-3 in the low nibble; levels.
  static constexpr std::uint16_t kBoatClassMask = 0x0F;
  static constexpr std::uint16_t kLevelMask = 0x30;
  static constexpr std::uint16_t kExpert = 0x10;
  static constexpr std::uint16_t kArcade = 0x20;
  // The game type of a time trial (a localised composite, no rules composite, a ghost).
  static constexpr std::int32_t kTimeTrial = 3;
  // Languages of the localised composites (the fly-by's and the time trial's).
  static constexpr std::int32_t kFrench = 0;
  static constexpr std::int32_t kEnglish = 1;
  // Graphic parts whose priority weight is below this are hidden once a composite has loaded.
  static constexpr float kHiddenBelowWeight = 0.01f;
  // Boat kinds (the low nibble of AddBoat's flags): the player's boat of class 1-3, a plain boat,
  // a computer-steered boat and a ghost are kind class + 0, 3, 6 and 9.
  static constexpr std::uint32_t kKindMask = 0x0F;
  static constexpr std::uint32_t kLastKind = 12;
  // The longest player name (bytes), as a boat's display name holds it.
  static constexpr std::size_t kMaxPlayerName = 63;
  // The "COUNTDOWN" race message of a race start: its priority and duration (ms).
  static constexpr int kCountdownPriority = 4096;
  static constexpr std::uint32_t kCountdownDuration = 10000;
  // Penalised collisions that exclude a boat (in practice none).
  static constexpr int kExclusionThreshold = 10000;
  // The boat-state resend period (ms) until a latency is measured.
  static constexpr std::int32_t kDefaultResendPeriod = 800;

  // Composite "", an empty result table with laps 2, no alternative flag, country 6, colour 0,
  // language 2, flags 0x13 (the third boat class, expert), match race, game type 1, no
  // computer-steered boats, results final; the network engine, when there is one, allows two
  // players.
  CPartie();
  ~CPartie() override;

  // Stops the referee, clears the pause; every behaviour of the active group is reset, restores
  // its state, is deactivated on its host and gets its active flags (current on, default
  // unchanged); all sounds stop. 1.
  virtual int ResetRace();
  // Loads a composite with its site base open (see the .cpp); 1 on success, 0 on failure (the
  // previous base is open again either way).
  virtual int LoadComposite(const char* path);

  using CObjGDB::Load;
  // Clears results final; a network host has joined; loads the composite path when it is not
  // empty (0 when that fails); then Start of every behaviour of the active group. 1.
  int Load();
  // Clears the pause, starts the race clock (race start = game time = now), then every behaviour
  // of the active group saves its state, is reset and activated again on its host; then the
  // referee starts.
  void StartClock();
  // The end of a race load, once every composite and boat is in: every behaviour of the frames
  // under the scene root (their objects' too) is activated, the race clock starts (StartClock), and
  // a time trial, which has no fly-by to end, starts its race at once.
  void FinishLoad(CRepere* sceneRoot);
  // Starts (or stops) the race. On start every active behaviour saves its state, then is reset and
  // restores it; every sound stops; the course takes the session's laps; "COUNTDOWN" is posted
  // unless in a time trial or with the course's short countdown. The network session role.
  int SetRaceStarted(bool started);
  // Pauses or resumes every sound with the flag. 1.
  int SetPause(bool paused);
  // ResetRace, then the session back to its set-up: no player boat, race times back (post-finish
  // -1), pause, joined and race-started cleared, resend period 800, no 3-D indicators (made again
  // at the next GetIndicators). Race mode, flags, boat count and composite path stay.
  void Clear();

  // --- boats (CPartie_boats.cpp) ---
  // Loads the boat composite of the kind in the flags' low nibble ("<level>\Composite\<boat>.qrn",
  // the level "Expert", "Arcade" or "Intermediate" by the flags' level bits) with the index as the
  // texture variant during the load. The boat it added to the boat registry, which keeps the flags
  // and index; null for a kind outside 1-12 or a failed load.
  virtual CBateau* AddBoat(std::uint32_t flags, int index);
  // Puts the boat on its start place of the current course (validated when needed) with its
  // helm centred, and resets its pilot and its rules feed. Nothing for null, a capsized boat or
  // without a valid course.
  void PlaceBoatOnStart(CBateau* boat);

  // The path, and the site name from it: the file name after the last separator, cut before the
  // last ".", upper case.
  void SetCompositePath(const std::string& path);
  const std::string& GetCompositePath() const { return m_compositePath; }
  const std::string& GetSiteName() const { return m_siteName; }
  // Match race or fleet race: the network engine allows mode x 6 + 2 players and the referee's
  // match-race flag follows.
  void SetRaceMode(RaceMode mode);
  RaceMode GetRaceMode() const { return static_cast<RaceMode>(m_raceMode); }
  // The clock StartClock restarts and the chat reads (the process-wide one unless given another).
  void SetClock(framework::GameClock& clock) {
    m_clock = &clock;
    m_chat->SetClock(clock);
  }

  // Cut to kMaxPlayerName bytes; a player boat takes it as its display name.
  void SetPlayerName(std::string_view name);
  const std::string& GetPlayerName() const { return m_playerName; }
  void SetRaceFlags(std::uint32_t flags) { m_flags = static_cast<std::uint16_t>(flags); }
  std::uint16_t GetRaceFlags() const { return m_flags; }
  void SetGameType(std::int32_t type) { m_gameType = type; }
  std::int32_t GetGameType() const { return m_gameType; }
  void SetLanguage(std::int32_t language) { m_language = language; }
  std::int32_t GetLanguage() const { return m_language; }
  void SetComputerBoatCount(int count) { m_boatCount = count; }
  std::int32_t GetComputerBoatCount() const { return m_boatCount; }
  // The laps to sail, kept in the session's result table.
  void SetLaps(std::int32_t laps) { m_results.SetLaps(laps); }
  std::int32_t GetLaps() const { return m_results.GetLaps(); }
  void SetColour(std::uint32_t colour) { m_colour = static_cast<std::int32_t>(colour); }
  std::int32_t GetColour() const { return m_colour; }
  // The alternative flag (-1 none) and the country 0-15; the one-argument form sets no flag.
  void SetCountry(std::int32_t flagId, std::int32_t country) {
    m_flagId = flagId;
    m_country = country;
  }
  void SetCountry(std::int32_t country) { SetCountry(-1, country); }
  std::int32_t GetFlagId() const { return m_flagId; }
  std::int32_t GetCountry() const { return m_country; }
  // The player's boat as the race load added it (borrowed: the boat registry holds it; null
  // without one).
  void SetPlayerBoat(CBateau* boat) { m_playerBoat = boat; }
  CBateau* GetPlayerBoat() override { return m_playerBoat; }
  // The race time since the race started (ms), kept by Tick.
  void SetElapsedRaceTime(float ms) { m_elapsedRaceTime = ms; }
  float GetElapsedRaceTime() const { return m_elapsedRaceTime; }
  // -1 until the player's boat has finished, then the time since (ms).
  float GetPostFinishTime() const { return m_postFinishTime; }
  // What the sailing world reads of the session: game type, race time, fly-by, race started and
  // latency.
  std::optional<SessionState> GetSessionState() override;

  // The per-frame step, once per unpaused frame after the behaviours: a network host resends the
  // boat states every resend period while the boat registry differs from the race's boats (missing
  // ones, or other players'); a started race counts its time and, once the player's boat has
  // finished, the post-finish time; off a network client, every boat with at least the threshold of
  // penalised collisions is capsized and out of the race (reason 3).
  virtual void Tick();
  // The player ends the fly-by: its object released, the fly-by flag cleared, every boat's sheets
  // trimmed, the race started, the after-fly-by flag set. Nothing while no fly-by plays.
  void EndFlyBy();
  bool IsAfterFlyby() const { return m_afterFlyby; }
  // The player's penalty-turn command, taken by the referee (CISAFRuleManager::TakePenaltyTurn) for
  // the player's boat; false without the referee.
  bool TakePenaltyTurn();

  // The in-game chat (the session holds it for its lifetime).
  CChatInGame* GetChat() const { return m_chat.Get(); }
  // The 3-D race indicators, made through the installed front-end link at the first call; null
  // while none can be made. SetIndicatorsVisible shows or hides their frames.
  race::RaceIndicators* GetIndicators();
  void SetIndicatorsVisible(bool visible);

  // The race display flags the commands toggle.
  std::uint32_t GetDisplayFlags() const { return m_displayFlags; }
  void SetDisplayFlags(std::uint32_t flags) { m_displayFlags = flags; }

  bool IsPaused() const { return m_paused; }
  bool IsRaceStarted() const { return m_raceStarted; }
  bool IsRaceOver() const { return m_raceOver; }
  // Set by the race-message overlay once a boat has finished.
  void SetRaceOver(bool over) { m_raceOver = over; }
  bool IsJoined() const { return m_joined; }
  // The Escape that ended a special race view (the fly-by) is spent: the menus do not also open
  // their in-race page for it. Take answers whether it was set, and clears it.
  void SetEscapeConsumed() { m_escapeConsumed = true; }
  bool TakeEscapeConsumed() { return std::exchange(m_escapeConsumed, false); }
  // The result table is complete (the engine then records the race into the championship).
  bool IsResultReady() const { return m_resultsFinal; }

  // --- results (CPartie_results.cpp) ---
  // The race's result table (its lines borrow the boats while the race is loaded).
  const CClassementSite& GetResults() const { return m_results; }
  // Fills the table from the referee: one line per finishing rank (place, boat, points for the
  // boats of the registry, display name, time from the start sequence's begin to the finish, 0
  // for a finish not complete), then a line without place or points and with the language text
  // of "COULE" for every capsized boat with a rules cache that did not finish. The results become
  // final once every boat with a rules cache, eight at most, has a line. The table.
  const CClassementSite& BuildResults();
  // While the results are not final: the boats still sailing get finishing ranks now, farthest
  // along the course first (legs done, then distance); capsized and finished boats keep theirs.
  // Then BuildResults. The end of a race calls it.
  const CClassementSite& GetFinalResults();
  // A fly-by is playing: its object (the frames its composite added; one reference held) and its
  // camera's flag. Setting null drops the object.
  void SetFlyby(bool playing) { m_flyby = playing; }
  bool IsFlyby() const { return m_flyby; }
  void SetFlybyObject(CNod* object) { m_flybyObject = NodRef<CNod>::Retain(object); }
  CNod* GetFlybyObject() const { return m_flybyObject.Get(); }
  // The race-message overlay's flag value, kept here while a fly-by plays.
  void SetSavedMessageFlags(std::uint32_t flags) { m_savedMessageFlags = flags; }
  std::uint32_t GetSavedMessageFlags() const { return m_savedMessageFlags; }

  // --- network race (CPartie_network*.cpp) ---
  // The session's network command to a player (0 all): 0 sends the setup message, 5 and 7-14
  // the message of that type (argument: the acknowledgement's three values for 7, the boat
  // record for 9); 2 (that player left) and 3 (a network page) send nothing; any other nothing.
  // 3 to player 1 is also how the network engine tells a client its host is gone: once the
  // engine has no host any more, the host's boats and its computer-steered boats leave the race
  // as a departed player's do. Every message goes through the engine's queue but the boat
  // states, sent at once. 0.
  int SendNetMessage(std::uint32_t to, int command, std::intptr_t argument) override;
  // Applies a session message (types 4-14; others go to the base). Dropped: a host-only type
  // (4, 8-14) from anyone but the session's host or on the host, 5 and 7 anywhere but on the
  // host, a size not exactly its type's, and what its phase's guard refuses.
  int OnNetMessage(std::uint32_t from, CNetPacket* packet) override;
  // The plain boat of another player (its country clamped to 0-16), placed 20 m off in x and z
  // with heading 1, registered under netId (kNoNetId: the next free id); that id, or -1 without
  // a boat.
  int CreateNetBoat(int playerId, int index, int country, std::uint32_t netId);
  // The plain boat of one of the host's computer-steered boats (its player id is netId); the id
  // it was registered under, or -1.
  int CreateNetAIBoat(std::uint32_t netId, int index);
  // Half the round trip the host measured (ms), and the period of its boat-state resends.
  std::int32_t GetLatency() const { return m_latency; }
  std::int32_t GetResendPeriod() const { return m_resendPeriod; }
  // The type of the last acknowledgement this machine sent (0 none).
  std::int32_t GetLastAckSent() const { return m_lastAckSent; }
  // The boat-state messages the host sent, or a player applied, since the race was cleared.
  std::uint32_t GetBoatStateMessages() const { return m_boatStateMessages; }

 private:
  // The network race's handlers and senders (CPartie_network*.cpp).
  void OnSetup(std::uint32_t from, const race::net::SetupMessage& message);
  void OnAck(std::uint32_t from, const race::net::AckMessage& ack, std::uint32_t stamp);
  void OnBoatList(const std::vector<race::net::BoatRecord>& records);
  void OnNewBoat(const race::net::BoatRecord& record);
  void OnBoatStates(const std::vector<race::net::BoatStateRecord>& records, std::uint32_t stamp);
  void OnClock(std::uint32_t from, const race::net::ClockMessage& message);
  void OnLatency(std::uint32_t from, std::uint32_t latency);
  void OnWeather(std::uint32_t from, const race::net::WeatherMessage& message);
  void OnStart(std::uint32_t from, const race::net::StartMessage& message);
  void SendAck(std::uint32_t to, std::int32_t type, std::int32_t value1 = 0, std::int32_t value2 = 0);
  // The race start from the start message, sent or received.
  void StartNetRace();
  // Every boat of the player who left: quit, capsized and out of the race.
  void OnPlayerLeft(std::uint32_t player);
  // On a client whose host is gone, the boats the host steered leave as OnPlayerLeft's.
  void OnHostLeft();
  // Every boat whose owner `owned` picks (by its network player id) is marked quit, capsized by
  // force and out of the race.
  void RetireBoats(const std::function<bool(int player)>& owned);
  // Steps 2-6 of a network boat: made, identified, its behaviours active, placed and registered.
  CBateau* AddNetBoat();
  int RegisterNetBoat(CBateau& boat, std::uint32_t netId);
  bool IsRaceFull() const;

  // The path of the composite LoadComposite really loads: the session's own composite in a time
  // trial takes its language's variant ("" when its name already has one).
  std::string LocalisedPath(const std::string& path) const;
  // Hides the graphic parts of the registered game objects that are weighted out.
  static void HideWeightedOutParts();

  std::string m_compositePath;
  std::string m_siteName;
  CClassementSite m_results;
  std::int32_t m_flagId = -1;
  std::int32_t m_country = 6;
  std::int32_t m_colour = 0;
  std::int32_t m_language = 2;
  float m_elapsedRaceTime = 0.0f;
  float m_postFinishTime = -1.0f;
  CBateau* m_playerBoat = nullptr;  // borrowed: the boat registry holds it
  std::int32_t m_boatCount = 0;
  std::uint16_t m_flags = 0x13;
  std::uint16_t m_raceMode = 0;
  bool m_raceStarted = false;
  std::int32_t m_gameType = 1;
  bool m_joined = false;
  bool m_paused = false;
  bool m_resultsFinal = true;
  bool m_raceOver = false;
  bool m_escapeConsumed = false;
  bool m_flyby = false;
  bool m_afterFlyby = false;
  std::int32_t m_resendTimer = 0;
  NodRef<CNod> m_flybyObject;
  std::uint32_t m_savedMessageFlags = 0;
  std::uint32_t m_displayFlags = 0;
  NodRef<CChatInGame> m_chat;
  std::unique_ptr<race::RaceIndicators> m_indicators;
  std::string m_playerName;
  framework::GameClock* m_clock;
  // The network race: boat-state resend period and latency (ms), the header time of the last
  // boat states applied and the count of boat-state messages, and the last acknowledgement sent.
  std::int32_t m_resendPeriod = kDefaultResendPeriod;
  std::int32_t m_latency = 0;
  std::uint32_t m_lastBoatStateTime = 0;
  std::uint32_t m_boatStateMessages = 0;
  std::int32_t m_lastAckSent = 0;
  // On the host, the handshake step last sent to each player: only its acknowledgement, once,
  // moves that player on (another player cannot replay a step to remeasure the latency or start
  // the race again).
  std::map<std::uint32_t, std::int32_t> m_handshakeSteps;
};
