// CBateau: the sailing boat: its tuning values and state, the boat registry, set-up (Init, its
// sails), the "SHIP" file chunk, the physics step with heel, trim, leeway, wind shadow and crew
// posture, the commands and the spinnaker manoeuvres, the polars with the best-VMG table, and its
// network messages with the position corrections.
// Global state: the boat registry (made on first use, never destroyed).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine3d/Engine3dLinks.h"
#include "framework/math/CVect3.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjQRN.h"
#include "framework/objects/CObjectRegistry.h"
#include "simulation/polars/CCourbe.h"
#include "simulation/boat/detail/BoatMessage.h"
#include "simulation/polars/CVPP.h"

class CEquipe;
class CRepere;
class CVoile;

// One state of the spinnaker manoeuvre table: how long it lasts and the polar speed factor while
// it runs.
struct CManoeuvreBateau {
  int kind = 8;
  float duration = -1.0f;  // seconds; -1 = no end
  float speedFactor = 1.0f;
};

// A boat of the race, the player's and the computer-steered ones alike. It moves by moving the
// frame it is attached to (its heading follows that frame's y angle); the ship-movement behaviour
// runs StepPhysics once per frame with the wind at the boat. Units: time in ms (turned into
// seconds with the time unit 0.001), angles in radians, speeds in knots, positions in metres; the
// step moves a boat 0.5 m per knot-second. True wind angles lie in [0, 2pi]: 0 and 2pi head to
// wind, pi dead downwind. Sails, polars and the crew are held by reference; the sail pointers
// mainsail, genoa and spinnaker are borrowed from the sail list. Files: category 1 folder
// ("atom/ship/"), its chunks after the game object's in "SHIP". Bodies: registry, settings and
// messages here; set-up in CBateau_init.cpp, the file in CBateau_chunks.cpp, the step in
// CBateau_physics.cpp, the wind shadow in CBateau_shadow.cpp, the commands in
// CBateau_commands.cpp, the spinnaker in CBateau_spinnaker.cpp, the VMG table in CBateau_vmg.cpp,
// the network messages in CBateau_network.cpp.
//
// Network: in a session every boat is an object of the network engine (registered under its
// network id) and carries the player id of its owner (netPlayerId: a player's id, or the
// host's computer-steered boat's number). The local player's boat sends its rudder, spinnaker,
// sheets and fixed-speed events (5, 7, 8, 9) to every player; the referee sends its penalties
// through the boat (11 with the kind, 12 with the kind and 0x8000 for an abort). A boat takes
// messages only from its owner or the session's host; 11, 12 and 14 name a player, which must
// be the sender unless the host sends. The race session reaches the boats of a player with
// FindNetBoat, applies its boat-state records with ApplyNetState and reads GetNetFlags for its
// own records.
class CBateau : public CObjQRN, public engine3d::BoxWatchLink {
 public:
  // Spinnaker states and manoeuvres (spiCurrent, the manoeuvre table's kinds).
  enum Spinnaker : int {
    kSpiPrepare = 0,
    kSpiHoist = 1,
    kSpiLower = 2,
    kSpiStow = 3,
    kSpiPrepared = 4,
    kSpiStowed = 5,
    kSpiHoisted = 6,
    kSpiLowered = 7,
    kSpiNone = 8,
  };
  // Sail configurations: the polar in use.
  static constexpr int kConfigGenoa = 1;
  static constexpr int kConfigSpinnaker = 2;
  // Automatic tack kinds.
  static constexpr int kTackNone = 0;
  static constexpr int kTackThroughWind = 1;
  static constexpr int kTackThroughDownwind = 2;
  // Integer wind speeds of the VMG table.
  static constexpr int kVmgEntries = 30;
  // Longest display name and sail model name kept, in bytes (without the terminator).
  static constexpr std::size_t kMaxDisplayName = 63;
  static constexpr std::size_t kMaxModelName = 254;
  // Country index of no country.
  static constexpr int kNoCountry = 16;
  // netPlayerId of a boat without a network player.
  static constexpr int kNoNetPlayer = -1;
  // Session roles of the network engine.
  static constexpr int kNoSession = -1;
  static constexpr int kHostRole = 1;

  // The best upwind and downwind true wind angles at one integer wind speed.
  struct VmgEntry {
    float upwind = 0.0f;
    float downwind = 0.0f;
  };

  // One boat's state as the race session's boat-state records carry it: position in the frame's
  // parent, heading (rad), speed (kn), rudder, spinnaker manoeuvre and the flags of GetNetFlags.
  struct NetState {
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    float speed = 0.0f;
    int rudder = 0;
    int spinnaker = kSpiNone;
    std::uint8_t flags = 0;
  };

  CBateau();
  // Leaves the registry, lets its sails forget it, then the game object's Clear.
  ~CBateau() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // --- Registry (key: the object id, or an automatic key for id 0) ---
  // Joins the registry; a boat already in it, or one whose id another boat has, is not added.
  void RegisterBoat();
  void UnregisterBoat();
  static void ClearBoats();
  static int GetBoatCount();
  // The i-th boat in key order; null when i is negative or not below the count.
  static CBateau* GetBoat(int index);

  // --- Set-up (CBateau_init.cpp) ---
  // Makes the boat's graphics object from the resource `name` (none found: throws
  // CMemoryException after removing what was added), creates and activates its ship
  // movement and floating behaviours (a class the factory cannot make is left out), Reset, the
  // game object's Init on the frame, the two polars (configurations 1 and 2), then BuildSails.
  // The base Init's code, else 0.
  int Init(const char* name, framework::FrameLink* frame) override;
  // The game object's attach; a new frame gives its own y angle as heading; without a crew the
  // first child frame holding a crew gives it.
  void AttachToFrame(framework::FrameLink* frame) override;
  // Appends the sail (one reference taken).
  void AddSail(CVoile* sail);

  // Every field marked as reset in the boat's table: defaults of the tuning values and of the
  // state of the step, the manoeuvre table, three more points on the curve member. Leaves the
  // capsized flag, corrections, spinnaker fields, finish flag and ids.
  bool Reset() override;
  // EMSG_ROTATION_SET: the new world y angle becomes the heading (a non-finite one is ignored);
  // EMSG_ATTACH joins the registry; EMSG_DETACH removes the boat's wakes from the seas. Then the
  // game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;

  // --- File (CBateau_chunks.cpp) ---
  // The game object's chunks, Reset, then "SHIP" with "SDAT" (versions 1-4), "SSRF", "SLOF",
  // "SDEV" and "SMAN" read through the setters (their clamps apply); unknown sub-chunks are
  // skipped. Read: 0x10010013 for another tag, 0x10010012 for a failing base, stream or polar.
  // Write (SDAT version 4): 0x10010011.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;
  // "atom/ship/"; 0x10010010 without the archive manager or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // 3.
  int GetCategory() const override;

  // --- Physics step (CBateau_physics.cpp, CBateau_shadow.cpp) ---
  // One frame with the wind (direction in radians, speed in knots) at the boat; the frame time
  // comes from the game clock.
  void StepPhysics(float windDirection, float windSpeed);
  // Sets heel to this step's target and reduces *w by the wind a heeled boat spills.
  void ComputeHeel(float trueWindAngle, float* w);
  // Sail angles, fills and luff values from the true wind angle and the incoming wind speed.
  void TrimSails(float trueWindAngle, float windSpeed);
  // The leeway drift per second.
  void ComputeLeeway(float trueWindAngle, float w);
  void UpdateWindVector(float windDirection, float w);
  // The frame's pitch times the surf factor.
  float GetSurfTerm();
  // Finds the crew on first use, then moves it to the posture the race and the spinnaker call for.
  void UpdateCrewPosture();
  // Whether the world point (x, z) lies in the boat's wind shadow; *speedFactor is then the part
  // of the wind left there (0.5 to 1) and *directionChange 0. Never true at the boat's own place,
  // with a zero wind vector or for a capsized boat.
  bool GetWindShadow(float x, float z, float* directionChange, float* speedFactor);
  // 0 below edge0, 1 from edge1, else u^2 (3 - 2u) with u = (x - edge0) / (edge1 - edge0).
  static float SmoothStep(float edge0, float edge1, float x);

  // --- Commands (CBateau_commands.cpp) ---
  // Notes the old rudder; a new value cancels an automatic tack unless keepAutoTack, sets the drag
  // factor and the turn radius, and is announced as event 5 from the local player's boat in a
  // session.
  void SetRudder(int rudder, bool keepAutoTack);
  // 60000 for 0, else turnScale x (sign x turnOffset + 800 / r) x 0.1.
  float ComputeTurnRadius(int rudder) const;
  // Wraps into [0, 2pi]; a non-finite heading is refused (the heading stays).
  void SetHeading(float heading);
  void SetFixedSpeed(bool fixedSpeed);
  // Taken when forced, outside a session or on the host; a client's unforced request is not.
  // Then the collision behaviour's kind follows the flag (0 capsized, 1 upright).
  void SetCapsized(bool capsized, bool force);
  void StartAutoTack();
  void StepAutoTack();
  void SetSheetsEased(bool eased);
  // Notes the finish time once; the local player's boat then eases its sheets, centres the
  // rudder and lowers its spinnaker when it may. Returns the finish time.
  int SetFinished(bool finished);
  void SetPlayerQuit(bool quit) { m_playerQuit = quit ? 1 : 0; }
  // Stores both and asks the race-message overlay (when shown) for the boat's flag picture.
  void SetCountry(int flagSlot, int country);
  void SetFlagSlot(int flagSlot) { m_flagSlot = flagSlot; }
  // Keeps at most kMaxDisplayName bytes of the name.
  void SetDisplayName(const char* name);
  // Replaces the default model of the sail type (1 genoa, 2 spinnaker, 3 mainsail) when not
  // empty; at most kMaxModelName bytes are kept.
  void SetSailModelName(int sailType, const char* name);
  // Stores the configuration; a change makes the step look its polar up again.
  void SetSailConfig(int config);

  // --- Spinnaker (CBateau_spinnaker.cpp) ---
  void BuildManoeuvreTable();
  // The first record of that kind; null when the table lacks it.
  const CManoeuvreBateau* GetManoeuvreRecord(int kind) const;
  // A duration that is not finite is not taken; the speed factor is held in its range.
  void SetManoeuvreDuration(int kind, float seconds);
  void SetManoeuvreSpeedFactor(int kind, float factor);
  bool CanSpinnakerManoeuvre(int manoeuvre) const;
  // Starts it when allowed, else queues it (replacing a queued one).
  void RequestSpinnakerManoeuvre(int manoeuvre);
  // Starts it now: event 7 from the local player's boat in a session, and its sound on the local
  // player's boat.
  void SetSpinnakerManoeuvre(int manoeuvre);
  void UpdateSpinnakerManoeuvre(float seconds);

  // --- Network (CBateau_network.cpp) ---
  // Builds and sends the boat message of that type (5 to 14; value is the kind of 11, the kind
  // with 0x8000 for an abort of 12 and the value of 13) to a player (0 all, 1 the host); any other
  // type is the game object's state message. Nothing without a network engine or a network id,
  // and no position from a boat without a frame. 0.
  int SendNetMessage(std::uint32_t to, int type, std::intptr_t value) override;
  // Applies another machine's boat message (types 5 to 14; any other type is the game object's).
  // Dropped: a sender that is neither the boat's owner nor the host, a payload not exactly its
  // type's size, 11, 12 or 14 about a player other than a non-host sender, a position with a
  // non-finite x, z, yaw or speed or whose time stamp is not newer than the last one this boat
  // applied (the u32 difference taken signed). 0.
  int OnNetMessage(std::uint32_t from, CNetPacket* packet) override;
  // A position received for this boat, elapsedMs old: within 1.9 times the squared distance
  // sailed at that speed it is blended in by the step (the heading by the shorter way round);
  // further off it snaps the boat there when forced or when this is not the local player's
  // boat, else the local player's boat sends its own position to the host instead; the speed is
  // taken either way. A local boat that its spinnaker's broach is turning sends its own position
  // instead. Nothing without a frame or with a non-finite value; rudder is not used.
  void ApplyNetCorrection(float x, float z, float yaw, float speed, int rudder, int elapsedMs, bool force);
  // One of the race session's boat-state records, elapsedMs old: unless this is the local
  // player's boat its sheets, fixed speed and spinnaker manoeuvre follow the record; every boat
  // takes the capsized flag by force and the position (ApplyNetCorrection). False, with nothing
  // applied, for a boat without a frame or a record with a non-finite value.
  bool ApplyNetState(const NetState& state, int elapsedMs, bool force);
  // The first boat of the registry (in its order) whose netPlayerId is that player's; null none.
  static CBateau* FindNetBoat(int playerId);
  // Bit 0 fixed speed, bit 1 capsized, bit 2 sheets eased.
  std::uint8_t GetNetFlags() const;
  // The time stamp of the last position message this boat applied.
  std::int32_t GetLastPositionTime() const { return m_lastPositionTime; }
  // What is left of the network corrections the step blends in.
  float GetCorrectionX() const { return m_correctionX; }
  float GetCorrectionZ() const { return m_correctionZ; }
  float GetCorrectionHeading() const { return m_correctionHeading; }

  // --- Polars (CBateau_vmg.cpp) ---
  // Best upwind angles from the configuration-1 polar and best downwind angles from the
  // configuration-2 polar per integer wind speed 0-29; a configuration without a polar leaves its
  // half of the table as it is.
  void BuildVmgTable();
  // kind 0 upwind, 1 downwind, 2 none (0); side 1 mirrors the angle (2pi minus it).
  float GetBestVmgAngle(float windSpeed, int side, int kind) const;
  // Appends a polar (one reference taken). ClearPolars forgets them and the current polar.
  void AddPolar(CVPP* polar);
  void ClearPolars();
  int GetPolarCount() const { return static_cast<int>(m_polars.size()); }
  CVPP* GetPolar(int index) const;
  const VmgEntry& GetVmgEntry(int windSpeed) const;

  // --- Tuning setters (their clamps) ---
  // A tuning value is held within its range: wide enough for any plausible yacht, narrow enough
  // that the step stays finite. A value that is not a number leaves the setting as it is.
  struct Range {
    float low;
    float high;
    // value held within the range; current for NaN.
    float Hold(float value, float current) const;
  };
  // The defaults are inertia 10, turn scale 10, turn offset 5, leeway base 3 and scale 10, drag
  // 0.5 (the helm reaches 70: a drag up to 20 keeps the rudder's speed factor above 0), heel scale
  // 10, broach 0, surf 10, manoeuvre speed factors 1.
  static constexpr Range kInertiaRange{1.0f, 1000.0f};
  static constexpr Range kTurnScaleRange{0.0f, 100.0f};
  static constexpr Range kTurnOffsetRange{-1000.0f, 1000.0f};
  static constexpr Range kLeewayBaseRange{0.0f, 30.0f};
  static constexpr Range kLeewayScaleRange{0.0f, 100.0f};
  static constexpr Range kDragCoefficientRange{0.0f, 20.0f};
  static constexpr Range kHeelScaleRange{0.0f, 10.0f};
  static constexpr Range kBroachFactorRange{0.0f, 10.0f};
  static constexpr Range kSurfFactorRange{0.0f, 100.0f};
  static constexpr Range kManoeuvreSpeedFactorRange{0.0f, 10.0f};

  // speedResponse follows.
  void SetInertia(float inertia);
  void SetTurnScale(float scale);
  void SetTurnOffset(float offset);
  void SetLeewayBase(float base);
  void SetLeewayScale(float scale);
  void SetDragCoefficient(float coefficient);
  void SetHeelScale(float scale);
  void SetBroachFactor(float factor);
  // Negative values give 0.
  void SetBroachThreshold(float threshold);
  // Only 0..1 is taken.
  void SetHeelEasing(float easing);
  // Negative values are not taken.
  void SetSurfFactor(float factor);
  // Clamped to [0, pi/2]; the cone's squared cosine follows.
  void SetShadowAngle(float angle);
  // A negative range gives 0.01.
  void SetShadowRange(float range);
  void SetMoves(bool moves) { m_moves = moves ? 1 : 0; }
  void SetSpeed(float speed) { m_speed = speed; }

  // --- What the step and the other pieces read ---
  float GetSpeed() const { return m_speed; }
  float GetTargetSpeed() const { return m_targetSpeed; }
  float GetHeading() const { return m_heading; }
  float GetInertia() const { return m_inertia; }
  float GetSpeedResponse() const { return m_speedResponse; }
  float GetTrueWindAngle() const { return m_trueWindAngle; }
  const std::string& GetDisplayName() const { return m_displayName; }
  const std::string& GetSailModelName(int sailType) const;
  int GetFinishTime() const { return m_finishTime; }
  int GetFlagSlot() const { return m_flagSlot; }
  int GetCountry() const { return m_country; }
  int GetRudder() const { return m_rudder; }
  int GetPreviousRudder() const { return m_previousRudder; }
  float GetTurnScale() const { return m_turnScale; }
  float GetTurnOffset() const { return m_turnOffset; }
  float GetTurnRadius() const { return m_turnRadius; }
  float GetDragFactor() const { return m_dragFactor; }
  float GetDragCoefficient() const { return m_dragCoefficient; }
  float GetHeadingChange() const { return m_headingChange; }
  float GetStepWindAngle() const { return m_stepWindAngle; }
  float GetStepWindSpeed() const { return m_stepWindSpeed; }
  bool GetMoves() const { return m_moves != 0; }
  bool IsCapsized() const { return m_capsized != 0; }
  bool HasPlayerQuit() const { return m_playerQuit != 0; }
  float GetLeewayBase() const { return m_leewayBase; }
  float GetLeewayScale() const { return m_leewayScale; }
  float GetLeewayX() const { return m_leewayX; }
  float GetLeewayZ() const { return m_leewayZ; }
  int GetSailCount() const { return static_cast<int>(m_sails.size()); }
  CVoile* GetSail(int index) const;
  CVPP* GetCurrentPolar() const { return m_currentPolar; }
  int GetSailConfig() const { return m_sailConfig; }
  bool AreSheetsEased() const { return m_sheetsEased != 0; }
  float GetMainFill() const { return m_mainFill; }
  float GetHeadFill() const { return m_headFill; }
  float GetMainAngle() const { return m_mainAngle; }
  float GetHeadAngle() const { return m_headAngle; }
  void SetMainAngle(float angle) { m_mainAngle = angle; }
  void SetHeadAngle(float angle) { m_headAngle = angle; }
  CVoile* GetMainsail() const { return m_mainsail; }
  CVoile* GetGenoa() const { return m_genoa; }
  CVoile* GetSpinnaker() const { return m_spinnaker; }
  float GetHeelScale() const { return m_heelScale; }
  float GetHeel() const { return m_heel; }
  const CCourbe& GetCurve() const { return m_curve; }
  float GetBroachFactor() const { return m_broachFactor; }
  float GetBroachThreshold() const { return m_broachThreshold; }
  float GetBroachYaw() const { return m_broachYaw; }
  float GetTackStartAngle() const { return m_tackStartAngle; }
  float GetTackTargetAngle() const { return m_tackTargetAngle; }
  int GetTackKind() const { return m_tackKind; }
  int GetSpinnakerRequested() const { return m_spiRequested; }
  int GetSpinnakerState() const { return m_spiCurrent; }
  int GetSpinnakerQueued() const { return m_spiQueued; }
  float GetSpinnakerTimer() const { return m_spiTimer; }
  float GetSpinnakerDuration() const { return m_spiDuration; }
  int GetManoeuvreCount() const { return static_cast<int>(m_manoeuvres.size()); }
  float GetSpeedFactor() const { return m_speedFactor; }
  float GetHeelEasing() const { return m_heelEasing; }
  float GetSurfFactor() const { return m_surfFactor; }
  float GetWindSpeedIn() const { return m_windSpeedIn; }
  float GetWindDirectionIn() const { return m_windDirectionIn; }
  const framework::CVect3& GetWindVector() const { return m_windVector; }
  float GetShadowAngle() const { return m_shadowAngle; }
  float GetShadowCos2() const { return m_shadowCos2; }
  float GetShadowRange() const { return m_shadowRange; }
  bool HasFixedSpeed() const { return m_fixedSpeed != 0; }
  float GetTimeUnit() const { return m_timeUnit; }
  CEquipe* GetCrew() const { return m_crew.Get(); }
  bool IsFinished() const { return m_finished != 0; }
  // The boat's frame as a frame of reference; null without one.
  CRepere* GetBoatFrame() const;
  // True when the race session holds this boat as the local player's.
  bool IsLocalPlayerBoat();

  // Fields the race session, network, command manager, ghost recorder and HUD keep on the boat.
  // Kind flags: the low four bits are the boat kind (1-3 player, 4-6 plain, 7-9 computer, 10-12
  // ghost), set by the race session.
  std::uint32_t GetKindFlags() const { return m_kindFlags; }
  void SetKindFlags(std::uint32_t flags) { m_kindFlags = flags; }
  // The boat's index in its race (1 the player's, 1.. the computer-steered ones, 0 the ghost), set
  // by the race session with the kind flags.
  int GetBoatIndex() const { return m_boatIndex; }
  void SetBoatIndex(int index) { m_boatIndex = index; }
  // Set when the camera handling must re-read its linked camera's offsets; TakeCameraRefresh
  // answers it and clears it.
  void SetCameraRefresh(bool refresh) { m_cameraRefresh = refresh ? 1 : 0; }
  bool TakeCameraRefresh();
  // Keeps the boat out of bounding-box watch lists.
  bool IsExcludedFromBoxWatch() const override { return m_noBoxWatch != 0; }
  void SetExcludedFromBoxWatch(bool excluded) { m_noBoxWatch = excluded ? 1 : 0; }
  // The time-trial ghost.
  bool IsGhost() const { return m_ghost != 0; }
  void SetGhost(bool ghost) { m_ghost = ghost ? 1 : 0; }
  int GetNetPlayerId() const { return m_netPlayerId; }
  void SetNetPlayerId(int id) { m_netPlayerId = id; }
  int GetLobbyPlayerId() const { return m_lobbyPlayerId; }
  void SetLobbyPlayerId(int id) { m_lobbyPlayerId = id; }

 private:
  static CObjectRegistry<CBateau>& Boats();

  // CBateau_init.cpp
  void AddMovementBehaviours();
  // Creates the behaviour of the class through the factory, lets prepare (when given) set it up,
  // attaches and activates it; null (nothing attached) when the factory cannot make it or it
  // refuses the boat.
  CBhv* AddActiveBehaviour(std::uint32_t classId, const std::function<void(CBhv*)>& prepare);
  // A floating behaviour that always floats the boat; values (when not null) are an old file's
  // reserved2 and pitch rate.
  void AddFloatingBehaviour(const float* values);
  void BuildSails();
  // One sail on a new "Ship Layer" frame under the boat's frame; false when it cannot be made.
  bool BuildSail(int type);
  void TakeCrewFromFrame();
  // The sails found on the child frames of the boat's frame, each taking the boat as owner.
  void CollectSails();

  // CBateau_chunks.cpp
  std::uint32_t ReadShipChunk(framework::ChunkHeader& child);
  std::uint32_t ReadShipData(const framework::ChunkHeader& chunk);
  std::uint32_t ReadPolars();
  std::uint32_t ReadManoeuvres();
  std::uint32_t WriteShipData();
  std::uint32_t WriteManoeuvres();

  // CBateau_physics.cpp
  void StepCapsized();
  void StepUpright(float windDirection, float windSpeed);
  void SelectPolar();
  void EvaluatePolar(float trueWindAngle, float w, float windSpeed);
  void StepSpeed(float t);
  void StepBroach();
  // The turn on the arc; returns the displacement (dx, 0, dz).
  framework::CVect3 StepTurn(float t);
  void ApplySailTrim(float luff, float windSpeed);
  int ChooseCrewPosture(float trueWindAngle);

  // CBateau_commands.cpp
  // The network engine's session role: 1 host, 2 client, -1 without an engine or a session.
  static int SessionRole();
  // The boat's event of that type to every player, from the local player's boat in a session.
  void SendEvent(int type);
  void SetCollisionKind();

  // CBateau_network.cpp
  // The message of that type as this boat sends it; nullopt for a position without a frame.
  std::optional<simulation::detail::BoatMessage> MakeNetMessage(int type, std::intptr_t value);
  // The player is this boat's owner or the session's host.
  bool MaySpeakFor(std::uint32_t player) const;
  // Unless this is the local player's boat: sheets (when they differ), fixed speed and, when
  // given, the spinnaker manoeuvre requested; then the capsized flag by force.
  void ApplyPeerFlags(std::uint8_t flags, std::optional<int> spinnaker);
  void ApplyEvent(const simulation::detail::BoatMessage& message);
  void ApplyPosition(const simulation::detail::BoatMessage& message, std::uint32_t stamp);

  // CBateau_spinnaker.cpp
  void ApplyManoeuvreRecord(int kind);
  void StartNewManoeuvre();
  void EndTimedManoeuvre();
  void ShowSail(CVoile* sail, bool visible);

  float m_speed = 0.0f;
  float m_targetSpeed = 0.0f;
  float m_heading = 0.0f;
  float m_inertia = 0.0f;
  float m_speedResponse = 0.0f;
  float m_lastPolarAngle = 0.0f;
  float m_lastPolarWind = 0.0f;
  float m_trueWindAngle = 0.0f;
  std::string m_displayName;
  std::int32_t m_finishTime = 0;
  std::int32_t m_flagSlot = -1;
  std::int32_t m_country = kNoCountry;
  std::int32_t m_rudder = 0;
  std::int32_t m_previousRudder = -1;
  float m_turnScale = 0.0f;
  float m_dragFactor = 1.0f;
  float m_dragCoefficient = 0.0f;
  float m_headingChange = 0.0f;
  float m_turnRadius = 0.0f;
  float m_turnOffset = 0.0f;
  float m_stepWindAngle = 0.0f;
  float m_stepWindSpeed = 0.0f;
  std::uint8_t m_moves = 1;
  std::uint8_t m_capsized = 0;
  float m_correctionX = 0.0f;
  float m_correctionZ = 0.0f;
  float m_correctionHeading = 0.0f;
  std::uint8_t m_playerQuit = 0;
  float m_leewayBase = 0.0f;
  float m_leewayScale = 0.0f;
  float m_leewayX = 0.0f;
  float m_leewayZ = 0.0f;
  std::vector<NodRef<CVoile>> m_sails;
  std::vector<NodRef<CVPP>> m_polars;
  CVPP* m_currentPolar = nullptr;
  int m_sailConfig = kConfigGenoa;
  std::uint8_t m_polarReselect = 1;
  std::uint8_t m_sheetsEased = 0;
  float m_mainFill = 0.0f;
  float m_headFill = 0.0f;
  float m_mainAngle = 0.0f;
  float m_headAngle = 0.0f;
  CVoile* m_mainsail = nullptr;
  CVoile* m_genoa = nullptr;
  CVoile* m_spinnaker = nullptr;
  std::array<VmgEntry, kVmgEntries> m_vmgTable{};
  float m_heelScale = 0.0f;
  float m_heel = 0.0f;
  CCourbe m_curve;
  float m_broachFactor = 0.0f;
  float m_broachThreshold = 0.0f;
  float m_broachYaw = 0.0f;
  float m_tackStartAngle = 0.0f;
  float m_tackTargetAngle = 0.0f;
  int m_tackKind = kTackNone;
  int m_spiRequested = kSpiNone;
  int m_spiCurrent = kSpiNone;
  int m_spiQueued = kSpiNone;
  float m_spiTimer = 0.0f;
  float m_spiDuration = -1.0f;
  std::vector<CManoeuvreBateau> m_manoeuvres;
  float m_speedFactor = 1.0f;
  float m_heelEasing = 0.0f;
  float m_surfFactor = 0.0f;
  float m_windSpeedIn = 0.0f;
  float m_windDirectionIn = 0.0f;
  framework::CVect3 m_windVector;
  float m_shadowAngle = 0.0f;
  float m_shadowCos2 = 0.0f;
  float m_shadowRange = 0.0f;
  std::uint8_t m_fixedSpeed = 0;
  float m_timeUnit = 0.0f;
  NodRef<CEquipe> m_crew;
  std::string m_mainsailModel;
  std::string m_genoaModel;
  std::string m_spinnakerModel;
  std::uint8_t m_finished = 0;
  std::int32_t m_netPlayerId = -1;
  std::int32_t m_lobbyPlayerId = -1;
  std::int32_t m_lastPositionTime = 0;
  std::uint32_t m_kindFlags = 0;
  int m_boatIndex = 0;
  std::uint8_t m_cameraRefresh = 0;
  std::uint8_t m_noBoxWatch = 0;
  std::uint8_t m_ghost = 0;
};
