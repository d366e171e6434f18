// CIAPilot: the computer pilot of one boat: it times its start behind the line, sails the course
// mark by mark at the boat's VMG angles with tacks, gybes and spinnaker, takes its penalties,
// keeps clear of boats, obstacles and ferries, finishes and then runs off with eased sheets.
// Bodies by concern: the frame step here, the start and penalties in CIAPilot_start.cpp, the
// route and helm in CIAPilot_route.cpp, the manoeuvres in CIAPilot_manoeuvres.cpp, the finish leg
// in CIAPilot_finish.cpp, the tactics in CIAPilot_tactics.cpp and the avoidance in
// CIAPilot_avoidance.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "framework/math/CAngle.h"
#include "framework/math/CVect2.h"
#include "simulation/behaviours/PilotLink.h"

class CBateau;
class CBhvCollision;
class CISAFDataCache;
class CObjQRN;
class CParcours;
class CPartie;
class CRepere;

// The pilot acts on its boat only through the helm (SetRudder), the spinnaker manoeuvres and the
// sheets; it reads the boat, the current course, the wind as the boat last felt it and the
// referee's per-boat data (CISAFDataCache). Its own finished and start-done flags follow the
// referee's finish and start states; it writes nothing into the referee's data but its penalties'
// turns. Geometry is in the water plane: a point is (world x, world z), a direction a plane angle
// a in [0, 2pi) with the unit vector (cos a, -sin a); a boat's plane angle is its heading - pi/2;
// the wind bearing is the plane angle the wind comes from. Speeds in knots (0.514 m/s each),
// distances in metres or in boat lengths L (the own boat's, used for other boats too). Every
// failure is an exception of the IAexception family; one aborts the frame step and leaves what
// was done so far (the helm keeps its last value). The boat, the avoided boat and the rules data
// are borrowed. One thread; the pilots of a frame run one after another.
class CIAPilot : public simulation::PilotLink {
 public:
  // Race states.
  enum State : int {
    kWaiting = 0,    // before the start, too early to go: behind the line
    kGoing = 1,      // before the start, time to go: to the start target
    kUpwind = 2,     // racing a leg towards the wind
    kDownwind = 3,   // racing a leg away from the wind
    kReturning = 4,  // over the line early: back to the start side
    kFinished = 5,   // finished: running off with eased sheets
  };
  // markSide while the next point is a target rather than a mark to round.
  static constexpr int kTargetSide = 2;

  // The race session the pilot reads the race mode and race time from (null: none).
  using SessionSource = std::function<CPartie*()>;

  explicit CIAPilot(SessionSource session = {});
  // Leaves the AI registry.
  ~CIAPilot() override;
  CIAPilot(const CIAPilot&) = delete;
  CIAPilot& operator=(const CIAPilot&) = delete;

  // --- The AI behaviour's calls ---
  // Takes the boat and the four tuning values, then joins the AI registry, which names the boat
  // and gives it its country.
  void Attach(CBateau* boat, int angleMargin, int startTiming, int spinnakerMargin, int parameter4) override;
  // Course set-up at the race start: 1, or 0 after a retry. Throws IAnoparcours "Pas de parcours
  // actif" without a course and IAbadparcours "Parcours non valide" for a course that cannot be
  // validated; a course that fails otherwise is validated again and the start retried, at most
  // twice for all pilots together.
  int Start() override;
  // The frame step: perception, then decisions and the helm; the frames done since the set-up.
  // Throws IAbadparcours "Parcours non valide ou inexistant" without a valid course.
  int Update() override;
  void SetupCourse();

  // --- The frame step's halves ---
  // Reads the boat, the referee's data and the boats near it afresh, then decides the state.
  void Perceive();
  void Think();

  // --- Shared queries ---
  framework::CVect2 GetOwnPosition();
  float GetHeading();
  float GetWindBearing();
  framework::CVect2 GetBowPoint();
  // The bow t seconds ahead at the own speed and heading.
  framework::CVect2 GetBowAhead(float t) const;
  // Whichever is nearer to the own position; b on a tie.
  framework::CVect2 NearerPoint(const framework::CVect2& a, const framework::CVect2& b) const;
  // The boat's referee data; throws IAexception "Cannot get ISAF manager" without a referee and
  // "ISAF data null" without data for the boat.
  static CISAFDataCache* GetRulesData(CBateau* boat);
  // 1 for the referee's tack side 1, 0 for side 2; IAnoISAF "ISAF not initialized" otherwise.
  static int GetTack(CBateau* boat);
  // The boat's stern point as its referee data computes it this frame.
  static framework::CVect2 GetSternPoint(CBateau* boat);
  // Another boat's bow: a hull length of this boat's ahead of its stern, the fleet sailing one class.
  framework::CVect2 BowPointOf(CBateau* boat) const;
  static float GetBoatAngle(const CBateau* boat);
  static bool IsPlayerBoat(const CBateau* boat);
  // Empties the route and ends any escape, rounding, penalty turn, start-line penalty and give-way
  // request.
  void ClearWaypoints();
  // Adds a waypoint to the route; the oldest is sailed first.
  void AddWaypoint(const framework::CVect2& point) { m_waypoints.push_front(point); }

  // --- Start and penalties (CIAPilot_start.cpp) ---
  // The point of the start line to aim at: mode 1 the start target, mode 4 the start-side target
  // of a boat over early. Throws IAexception "Cannot normalize unite in Starting_block()" when
  // the line ends coincide.
  framework::CVect2 Starting_block(int mode);
  // The waiting point (aiNumber + 3) L downwind of the line end the boat first waited behind, or
  // under 4 knots GatherWay: a bear-away of 30 degrees, from below a beam reach a turn up to it.
  void Set_pre_depart_waypoints();
  void GatherWay();
  // The tack point (when there is one) and the target: to the target on the given side, then on
  // the other.
  void SetTwoLegRoute(const framework::CVect2& target, int side);
  // Starts, or keeps sailing, the boat's first pending penalty.
  void Test_penalties();
  // The turns of the pending penalties, made one after another from now (game ms), would leave
  // less than 10 s to spare before one of them runs out.
  bool AreTurnsDue(std::uint32_t now) const;
  // In a fleet race, the loop round the start-line end e (h: the line's outward direction there).
  void Start_line_penalty(const framework::CVect2& h, const framework::CVect2& e);

  // --- Route, helm and sails (CIAPilot_route.cpp) ---
  // The angle off the wind the pilot sails on that side: the best VMG angle (angleMargin + 1)
  // degrees wider.
  float GetSailingAngle(int side);
  // The unit direction of the VMG heading of that side; IAexception "Cannot normalize result in
  // Get_VMG_vect" when it has no length.
  framework::CVect2 Get_VMG_vect(int side);
  void CheckWaypointReached();
  // The angle in [0, 2pi) from the heading to the wanted heading (+-60 degrees during a turn).
  float GetRouteOffset();
  // The offset the helm can sail: a wanted heading closer to the wind than close-hauled becomes
  // close-hauled on its side; a tack is begun only with way on (4 knots), the boat waiting
  // close-hauled on its side until then; once begun it is carried through while the boat keeps way
  // on (1.5 knots), and a boat stopped head to wind falls off on its bow's side at half helm, where
  // the rudder's drag slows it least for the turn it gives. A pinching boat with way on that wants
  // the other tack tacks at once. A penalty turn keeps its offset whatever its way and wherever
  // the wind: the rudder still turns a boat that has lost it.
  float SailableOffset(float offset);
  // The route's offset, unless the boat has not yet started, its bow lies outside the line's ends
  // within 1.5 L below the line's extension and the course asked for reaches the line outside the
  // ends: the boat then sails along the line, outwards while within 3 L of the end and heading
  // out, else inwards.
  float KeptBelowTheLine(float offset);
  // The rudder for that offset: whole degrees, at most 60 either way, reversed going astern.
  void SetHelm(float offset);
  void Set_route_normale();
  // Beyond the next mark's level (outside the referee's inner sector), the route that rounds it
  // from there with the offset h: over the top from the side it is rounded from, at the boat's own
  // height (at least h/2), or back down the other side. False, with the route unchanged, on the
  // inner side.
  bool RoundFromBeyond(float h);
  int ChooseTack();
  void SailVmg(float k, int side);
  bool IsAtLayline(const framework::CVect2& target, int side);
  int CountBoatsAtMark();
  void TrimSpinnaker();

  // --- Manoeuvres (CIAPilot_manoeuvres.cpp): each an escape waypoint k lengths ahead ---
  void SetEscapeHeading(float k, float heading, bool check);
  void Tack(float k, CBateau* boat);
  void Gybe(float k, CBateau* boat);
  void BearAwayBy(float k, float degrees, CBateau* boat);
  void LuffBy(float k, float degrees, CBateau* boat);
  // 1.5 L on the other tack; a computer-steered boat in the way is asked to give way.
  void TackAway(CBateau* boat);

  // --- Tactics (CIAPilot_tactics.cpp) ---
  void UpdateNearbyBoats();
  framework::CVect2 PredictBow(CBateau* boat, float t);
  float GetBoatDistance(CBateau* boat);
  // The nearest nearby boat whose hull is within k L; null none.
  CBateau* FindBoatWithin(float k);
  bool IsInUpwindCone(CBateau* boat, float degrees);
  bool IsInDownwindCone(CBateau* boat, float degrees);
  // The first nearby boat whose predicted track comes within a beam of the own hull swept t seconds
  // ahead on the heading; null none.
  CBateau* IsRouteBlocked(float t, float heading);
  // 0: the own boat crosses first or too close to call; 1: the boat crosses first; 2: no conflict.
  int JudgeCrossing(CBateau* boat, float t);
  void FollowHeadingClose(float k, CBateau* boat);
  void FollowHeading(float k, CBateau* boat);
  // True when a rule of the table fired.
  bool ApplyTactics();

  // --- Avoidance (CIAPilot_avoidance.cpp) ---
  // largeOnly: only the fixed obstacles whose diagonal is over two lengths.
  bool CheckObstacles(const framework::CVect2& direction, float x, bool largeOnly = false);
  // A way out from a boat, set after the route was looked along, is looked along for a large
  // obstacle too: blind to it, a boat keeping clear sailed its way out onto a rock and lay pressed
  // against it.
  void CheckWayOut();
  void Avoid_fix_obstacle(const framework::CVect2& a, const framework::CVect2& b);
  void Avoid_ferries();
  // Keeps clear of a boat that closes; of a boat it touches (touching) in any case.
  void AvoidBoat(float k, float degrees, CBateau* boat, bool touching = false);
  CBateau* FindContactBoat() const;
  bool IsBowOn(CBateau* boat);
  static bool CanSailClear(const CBateau* boat);

  // --- Getting clear (CIAPilot_clear.cpp) ---
  // Racing, a boat that has not come half a length from where it was 20 s ago (nor round by 45
  // degrees, turning its penalty), or whose penalty turn waits for other boats to leave it room,
  // sails three lengths clear on the heading with the most open water (towards its next point among
  // equals), then plans its route afresh; a turn begun meanwhile is sailed at once. True while it
  // does, the helm set.
  bool GetClear();

  // --- Meetings with another boat, before the start and racing (CIAPilot_meeting.cpp) ---
  void AvoidBoatsBeforeStart();
  // Racing, when no tactic fired: a boat in the way that the pilot must keep clear of, or that
  // turns its penalty.
  void KeepClearWhileRacing();
  CBateau* GetMeetingBoat() const { return m_meetingBoat; }
  // The side the pilot turns to for the boat met (+1, -1), 0 holding its course.
  int GetMeetingSide() const { return m_meetingSide; }

  // --- What the pilot holds ---
  CBateau* GetBoat() const { return m_boat; }
  int GetAngleMargin() const { return m_angleMargin; }
  int GetStartTiming() const { return m_startTiming; }
  int GetSpinnakerMargin() const { return m_spinnakerMargin; }
  int GetParameter4() const { return m_parameter4; }
  int GetState() const { return m_state; }
  // Waiting for the signal or going for the line: the boat has not started yet.
  bool IsBeforeItsStart() const { return m_state == kWaiting || m_state == kGoing; }
  int GetAiNumber() const { return m_aiNumber; }
  // Written once by the AI registry.
  void SetAiNumber(int number) { m_aiNumber = number; }
  int GetFrameCount() const { return m_frameCount; }
  float GetLength() const { return m_length; }
  float GetBeam() const { return m_beam; }
  float GetSpeed() const { return m_speed; }
  float GetWindSpeed() const { return m_windSpeed; }
  int GetOwnTack() const { return m_tack; }
  int GetPenaltyTurnSide() const { return m_penaltyTurnSide; }
  bool IsFleetRace() const { return m_fleetRace; }
  bool IsDownwindMode() const { return m_downwindMode; }
  bool IsPenaltyTurn() const { return m_penaltyTurn; }
  bool IsStartLinePenalty() const { return m_startLinePenalty; }
  bool IsEscapeManoeuvre() const { return m_escapeManoeuvre; }
  bool IsRounding() const { return m_rounding; }
  bool IsMarkPassed() const { return m_markPassed; }
  bool HasFinished() const { return m_finished; }
  bool IsStartDone() const { return m_startDone; }
  bool HasGiveWayRequest() const { return m_giveWayRequest; }
  void SetGiveWayRequest(bool request) { m_giveWayRequest = request; }
  CBateau* GetAvoidedBoat() const { return m_avoidedBoat; }
  const framework::CVect2& GetPreviousPoint() const { return m_previousPoint; }
  const framework::CVect2& GetNextPoint() const { return m_nextPoint; }
  const framework::CVect2& GetLastReached() const { return m_lastReached; }
  int GetMarkSide() const { return m_markSide; }
  // The route, newest first: the current waypoint is the last.
  const std::deque<framework::CVect2>& GetWaypoints() const { return m_waypoints; }
  const std::vector<CBateau*>& GetNearbyBoats() const { return m_nearbyBoats; }

 private:
  void UpdateLeg();
  void AimAtMark(int number);
  framework::CVect2 LineMiddle() const;
  void UpdateState();
  void CheckMarkPassed();
  void PlanRoute();
  // The referee says the boat crossed early and must come back.
  bool MustReturn() const;
  // The referee's finish leg has begun (the finish target replaces the marks).
  bool IsOnFinishLeg() const;
  // The point to sail for on the finish leg (CIAPilot_finish.cpp).
  framework::CVect2 FinishTarget();
  // The own hull's distance to a point.
  float HullDistance(const framework::CVect2& point);
  // The plane heading of the VMG direction of that side.
  float VmgHeading(int side);
  // The own hull one second ahead on the heading.
  void HullAhead(float heading, framework::CVect2* bow, framework::CVect2* stern);
  // other is in the referee's sets of the own boat.
  bool HasRightOfWayOver(CBateau* other) const;
  bool IsOverlapping(CBateau* other) const;
  // One line of the tactic table for the boat; true when its manoeuvre was made.
  bool DownwindTactic(CBateau* boat, float d, float m);
  bool UpwindTactic(CBateau* boat, float d, float m);
  bool SameTackOverlap(CBateau* boat, float d, float m);
  bool GybeIfClose(CBateau* boat, float d, float c);
  // The route's course lies on the other side of the wind from the heading (downwind, a gybe), or
  // well further off the wind than the heading.
  bool RouteAsksToBearAway();
  // One object of the collision manager; true when it was dealt with (see CheckObstacles).
  bool CheckObstacle(CObjQRN& object, CRepere& frame, const framework::CVect2& direction, float x, bool largeOnly);
  // How far ahead a fixed obstacle of that plane diagonal is looked for, far from the next mark.
  float FixedLookAhead(float diagonal) const;
  // The pilot's close-hauled angle off the wind (the best upwind VMG angle, angleMargin + 1
  // degrees wider), and whether a heading is at least that far off the wind.
  float CloseHauledAngle() const;
  bool IsSailable(float heading) const;
  // The avoidance escape heading of +-angle that keeps more room to the boat's hull at hullA-hullB;
  // of the two, one that could not be sailed is never taken.
  float RoomierHeading(float angle, const framework::CVect2& hullA, const framework::CVect2& hullB);
  // The heading `angle` off the own one that turns the bow away from the boat.
  float HeadingAwayFrom(CBateau* boat, float angle);
  float RaceTime() const;
  CPartie* Session() const;
  // Meetings: the boat in the way before the start, if any; a meeting begun (the side or holding
  // on); its end; whether the boat closes; the least hull distance over the next seconds on a
  // heading; the way out on a side (true when it keeps clear, clearance -1 when nothing there can
  // be sailed).
  CBateau* BoatInTheWay();
  void MeetBoat(CBateau* boat);
  int ChooseSide();
  float KeepClearOnSide();
  bool CannotKeepClear(CBateau* boat);
  bool IsMeetingOver();
  bool IsClosing(CBateau* boat);
  float ClearanceOn(float heading, const CBateau* met);
  bool WayOut(int side, float* heading, float* clearance);
  // The heading a held boat sails clear on: one that lets it gather way, whose way out keeps most
  // room from boats and course marks.
  float ClearestHeading();

  SessionSource m_sessionSource;
  bool m_refresh = false;
  int m_angleMargin = 0;
  int m_startTiming = 0;
  int m_spinnakerMargin = 0;
  int m_parameter4 = 0;
  int m_penaltyTurnSide = 0;
  CBateau* m_boat = nullptr;
  framework::CVect2 m_position;
  float m_length = 0.0f;
  float m_beam = 0.0f;
  float m_speed = 0.0f;
  framework::CAngle m_heading;
  framework::CVect2 m_sternPoint;
  framework::CVect2 m_bowPoint;
  float m_secondsPerLength = 0.0f;
  int m_tack = 0;
  CISAFDataCache* m_rulesData = nullptr;
  bool m_downwindMode = false;
  framework::CVect2 m_previousPoint;
  framework::CVect2 m_lastReached;
  // Where the escape under way was set: the start of its leg.
  framework::CVect2 m_escapeFrom;
  framework::CVect2 m_nextPoint;
  int m_markSide = 0;
  framework::CVect2 m_startEnd0;
  framework::CVect2 m_startEnd1;
  int m_markNumber = 0;
  int m_state = kWaiting;
  int m_previousState = kWaiting;
  bool m_fleetRace = false;
  float m_obstacleMargin = 0.0f;
  framework::CAngle m_windBearing;
  float m_windSpeed = 0.0f;
  std::uint32_t m_startTimeLeft = 0;
  bool m_penaltyTurn = false;
  // The penalty turn owed waits this frame for other boats to leave it room.
  bool m_turnWaitsForRoom = false;
  bool m_startLinePenalty = false;
  bool m_escapeManoeuvre = false;
  bool m_markPassed = false;
  bool m_markSideFlag = false;
  bool m_giveWayRequest = false;
  bool m_finished = false;
  bool m_startDone = false;
  bool m_finishLeg = false;
  // A mark's rounding route is being sailed through; the route is not re-planned.
  bool m_rounding = false;
  // The side a tack under way turns to (-1: none).
  int m_tackingTo = -1;
  int m_frameCount = 0;
  std::deque<framework::CVect2> m_waypoints;
  int m_legTack = 0;
  CBateau* m_avoidedBoat = nullptr;
  // The boat met, the side turned to (0: holding on), the heading when met, and the race time then.
  CBateau* m_meetingBoat = nullptr;
  int m_meetingSide = 0;
  float m_meetingHeading = 0.0f;
  float m_meetingSince = 0.0f;
  std::vector<CBateau*> m_nearbyBoats;
  std::vector<CBhvCollision*> m_ferries;
  int m_aiNumber = 0;
  // The start line's end (0 or 1) the boat waits behind; -1 until it first waits.
  int m_waitingEnd = -1;
  // Where the boat was and its heading at m_heldSince (race ms), moved on each time it comes half a
  // length from there (or, turning its penalty, round by 45 degrees); getting clear from
  // m_clearFrom since m_clearSince on m_clearHeading.
  framework::CVect2 m_heldFrom;
  float m_heldHeading = 0.0f;
  float m_heldSince = 0.0f;
  bool m_clearing = false;
  // The getting clear began with a penalty turn under way.
  bool m_clearingWhileTurning = false;
  framework::CVect2 m_clearFrom;
  float m_clearSince = 0.0f;
  float m_clearHeading = 0.0f;
};

// The boat's plane position (x and z of its frame's world position); IAexception "No repere in
// Get_position" without a frame.
framework::CVect2 Get_position(const CBateau* boat);
// The pilot of the boat's AI behaviour; null for a null boat or one without a pilot (the player's
// boat, a remote one).
CIAPilot* FindPilot(CBateau* boat);
