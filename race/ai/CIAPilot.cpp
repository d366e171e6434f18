// CIAPilot: attachment, the race start's course set-up, the frame step (perception, race state,
// route dispatch) and the queries the other parts share.
#include "race/ai/CIAPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/nod/CNodClassRecord.h"
#include "race/CPartie.h"
#include "race/ai/CIARegistry.h"
#include "race/ai/detail/BoatPlace.h"
#include "race/ai/detail/PilotGeometry.h"
#include "race/rules/CISAFDataCache.h"
#include "race/rules/CISAFPenalty.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/behaviours/CBhvIA.h"
#include "simulation/behaviours/IAexception.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CEltParcours.h"
#include "simulation/course/CParcours.h"

using framework::CVect2;
using namespace race::detail;

namespace {

// Starts retried after a failed validation, shared by every pilot.
int g_startRetries = 0;
constexpr int kMaxStartRetries = 2;
// A boat standing still is taken as sailing this fast (knots).
constexpr float kStandstillSpeed = 0.001f;
constexpr float kMsPerSecond = 1000.0f;

// The current course, validated once when it is not; null when there is none or it stays invalid.
CParcours* ValidCourse() {
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || (!course->IsValid() && !course->Validate())) return nullptr;
  return course;
}

}  // namespace

CIAPilot::CIAPilot(SessionSource session) : m_sessionSource(std::move(session)) {}

CIAPilot::~CIAPilot() { CIARegistry::Instance().Remove(this); }

CPartie* CIAPilot::Session() const { return m_sessionSource ? m_sessionSource() : nullptr; }

float CIAPilot::RaceTime() const {
  const CPartie* session = Session();
  return session != nullptr ? session->GetElapsedRaceTime() : 0.0f;
}

void CIAPilot::Attach(CBateau* boat, int angleMargin, int startTiming, int spinnakerMargin, int parameter4) {
  m_boat = boat;
  m_angleMargin = angleMargin;
  m_startTiming = startTiming;
  m_spinnakerMargin = spinnakerMargin;
  m_parameter4 = parameter4;
  CIARegistry::Instance().Register(this);
}

int CIAPilot::Start() {
  try {
    CParcours* course = CParcours::GetCurrent();
    if (course == nullptr) throw IAnoparcours("Pas de parcours actif");
    if (ValidCourse() == nullptr) throw IAbadparcours("Parcours non valide");
    SetupCourse();
    g_startRetries = 0;
    return 1;
  } catch (const IAbadparcours&) {
    CParcours* course = CParcours::GetCurrent();
    if (g_startRetries >= kMaxStartRetries || course == nullptr || !course->Validate()) throw;
    ++g_startRetries;
    Start();
    return 0;
  }
}

void CIAPilot::SetupCourse() {
  m_frameCount = 0;
  CEltParcours* end0 = nullptr;
  CEltParcours* end1 = nullptr;
  CParcours* course = CParcours::GetCurrent();
  if (course == nullptr || !course->FindStartMarks(&end0, &end1)) throw IAbadparcours("No start line");
  m_startEnd0 = Plane(end0->GetPosition());
  m_startEnd1 = Plane(end1->GetPosition());
  ClearWaypoints();
  m_markNumber = 0;
  if (const CPartie* session = Session()) m_fleetRace = session->GetRaceMode() != kMatchRace;
  const framework::CVect3 dimensions = m_boat->GetDimensions();
  m_length = dimensions.x;
  m_beam = dimensions.y;
  m_obstacleMargin = 2.0f * m_beam;
  m_markPassed = m_markSideFlag = m_escapeManoeuvre = false;
  m_avoidedBoat = m_meetingBoat = nullptr;
  m_nearbyBoats.clear();
  m_state = kWaiting;
  m_penaltyTurn = m_startLinePenalty = m_giveWayRequest = false;
  m_finished = m_startDone = m_finishLeg = false;
  m_tackingTo = -1;
  m_waitingEnd = -1;
  m_clearing = false;
  m_heldFrom = m_position;
  m_heldSince = RaceTime();
}

int CIAPilot::Update() {
  if (ValidCourse() == nullptr) throw IAbadparcours("Parcours non valide ou inexistant");
  Perceive();
  Think();
  return ++m_frameCount;
}

void CIAPilot::Perceive() {
  m_refresh = true;
  m_ferries.clear();
  GetOwnPosition();
  m_rulesData = GetRulesData(m_boat);
  UpdateLeg();
  if (m_frameCount == 0) {
    m_previousPoint = LineMiddle();
    m_lastReached = m_position;
  }
  GetWindBearing();
  m_windSpeed = m_boat->GetWindSpeedIn();
  GetHeading();
  m_tack = GetTack(m_boat);
  m_sternPoint = GetSternPoint(m_boat);
  GetBowPoint();
  m_speed = m_boat->GetSpeed();
  if (m_speed == 0.0f) m_speed = kStandstillSpeed;
  m_secondsPerLength = m_length / (m_speed * kKnot);
  CheckMarkPassed();
  UpdateNearbyBoats();
  m_boat->SetSheetsEased(false);
  UpdateState();
  m_refresh = false;
}

bool CIAPilot::MustReturn() const {
  // Over the line before the final minute, when the referee gives no penalty: the boat comes back
  // on its own; with a start-line penalty the penalty's route brings it back.
  return m_rulesData->GetStartState() == CISAFDataCache::kOverStartLine && !m_rulesData->IsStartedCorrectly() &&
         m_rulesData->FindPenalty(CISAFPenalty::kStartLine) == nullptr;
}

bool CIAPilot::IsOnFinishLeg() const { return m_rulesData->IsFinishing() && !m_rulesData->IsFinishComplete(); }

void CIAPilot::UpdateLeg() {
  const int next = m_rulesData->GetNextMarkNumber();
  if (next != m_markNumber) {
    m_markNumber = next;
    // The referee counted the rounding: the next leg is planned at once.
    m_rounding = false;
    m_previousPoint = m_lastReached = m_nextPoint;
    AimAtMark(next);
  } else if (m_markSide == kTargetSide && !m_finishLeg && !MustReturn()) {
    // Back behind the line: the first leg again, from the line to its mark. Left on the return's
    // target, the boat would start and then sail back to it.
    m_previousPoint = LineMiddle();
    AimAtMark(next);
  } else if (MustReturn()) {
    if (m_previousState != kReturning) m_previousPoint = m_lastReached;
    m_nextPoint = Starting_block(4);
    m_markSide = kTargetSide;
  } else if (IsOnFinishLeg()) {
    // The referee keeps the last mark rounded as the next one: the finish line takes its place.
    if (!m_finishLeg) m_previousPoint = m_lastReached = m_nextPoint;
    m_finishLeg = true;
    m_nextPoint = FinishTarget();
    m_markSide = kTargetSide;
  }
}

void CIAPilot::AimAtMark(int number) {
  CParcours* course = CParcours::GetCurrent();
  if (const CEltParcours* mark = course != nullptr ? course->GetMark(number) : nullptr) {
    m_nextPoint = Plane(mark->GetPosition());
    m_markSide = mark->GetRoundingSide();
  }
}

CVect2 CIAPilot::LineMiddle() const { return framework::Scale2D(framework::Sum2D(m_startEnd0, m_startEnd1), 0.5f); }

void CIAPilot::CheckMarkPassed() {
  const CVect2 leg = framework::Difference2D(m_nextPoint, m_previousPoint);
  const CVect2 toNext = framework::Difference2D(m_nextPoint, m_position);
  if (framework::Dot2D(toNext, leg) >= 0.0f) {
    m_markPassed = m_markSideFlag = false;
    return;
  }
  const float s = m_markSide != 0 ? -1.0f : 1.0f;
  m_markPassed = true;
  m_markSideFlag = s * framework::Cross2D(toNext, leg) > 0.0f;
}

void CIAPilot::UpdateState() {
  m_previousState = m_state;
  const CParcours* course = CParcours::GetCurrent();
  if (course->IsStarted()) {
    m_finished = m_rulesData->IsFinishComplete();
    if (MustReturn() && !m_finished) {
      m_state = kReturning;
    } else if (m_finished) {
      m_state = kFinished;
    } else {
      const float b = framework::VectorAngle2D(framework::Difference2D(m_nextPoint, m_previousPoint));
      m_state = FoldedToPi(b - m_windBearing.Value()) < kHalfPi ? kUpwind : kDownwind;
    }
    return;
  }
  // Held unsigned as the referee's clock is: a time already past reads as a very long one.
  const double left = static_cast<double>(course->GetStartDelay()) - RaceTime() + m_startTiming * 1000.0;
  const double bounded = std::clamp(std::trunc(left), -4294967295.0, 4294967295.0);
  m_startTimeLeft = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::isfinite(bounded) ? bounded : 0.0));
  const CVect2 target = Starting_block(1);
  const float needed = Distance2D(target, m_bowPoint) * kMsPerSecond / (m_speed * kKnot);
  m_state = needed > static_cast<float>(m_startTimeLeft) ? kGoing : kWaiting;
}

void CIAPilot::Think() {
  // Another pilot's request to give way lasts until the tactics answer it, whatever clears the
  // route on the way there.
  const bool request = m_giveWayRequest;
  if (m_waypoints.empty()) ClearWaypoints();
  CheckWaypointReached();
  PlanRoute();
  TrimSpinnaker();
  Test_penalties();
  // The turn's helm acts through the route: with the route emptied by a boat in the way, the boat
  // sailed straight on with its turn under way until the penalty ran out.
  if (m_penaltyTurn && !m_startLinePenalty && m_waypoints.empty()) AddWaypoint(m_nextPoint);
  const float desired = Wrapped(m_heading.Value() + GetRouteOffset());
  CheckObstacles(framework::DirectionFromAngle2D(desired), -1.0f);
  m_giveWayRequest = request;
  if (IsBeforeItsStart()) {
    AvoidBoatsBeforeStart();
  } else {
    // The tactics leave a boat lying stopped across the course, and a boat turning its penalty in
    // the way of one with right of way, to be sailed into. The boat's own penalty turn or loop is
    // begun only with room for it and is no tactic's to break off: each break laid it afresh.
    if (m_penaltyTurn || !ApplyTactics()) KeepClearWhileRacing();
    CheckWayOut();
  }
  if (CBateau* contact = FindContactBoat()) {
    AvoidBoat(0.1f, 45.0f, contact, true);
    // Driving on into the other hull only presses the two together, and neither gathers the way
    // to steer apart: with its sheets eased the boat stops pushing and the other sails clear. A
    // boat that cannot sail clear (a wreck, or one lying head to wind) is steered away from under
    // sail.
    if (IsBowOn(contact) && CanSailClear(contact)) m_boat->SetSheetsEased(true);
  }
  if (!m_ferries.empty()) Avoid_ferries();
  if (GetClear()) return;
  SetHelm(SailableOffset(KeptBelowTheLine(GetRouteOffset())));
}

void CIAPilot::PlanRoute() {
  if (m_startLinePenalty) {
    m_downwindMode = false;
    // A fleet race's boat sails its loop round the line's end (Test_penalties). In a match race the
    // route back to the line is planned afresh every frame: the last frame's goes first, so that
    // the route cannot grow.
    if (!m_fleetRace) {
      m_waypoints.clear();
      SetTwoLegRoute(Starting_block(1), m_tack);
    }
    return;
  }
  if (m_escapeManoeuvre || m_penaltyTurn || m_rounding) return;
  m_startDone = m_rulesData->IsStartedCorrectly();
  if (!m_startDone && m_state == kUpwind) m_state = kGoing;
  ClearWaypoints();
  switch (m_state) {
    case kWaiting:
      m_downwindMode = false;
      Set_pre_depart_waypoints();
      break;
    case kGoing:
      m_downwindMode = false;
      SetTwoLegRoute(Starting_block(1), m_tack);
      break;
    case kUpwind:
      m_downwindMode = false;
      Set_route_normale();
      break;
    case kDownwind:
    case kReturning:
      m_downwindMode = true;
      Set_route_normale();
      break;
    default:
      m_downwindMode = true;
      SetEscapeHeading(1.0f, VmgHeading(m_tack), true);
      m_avoidedBoat = nullptr;
      m_escapeManoeuvre = false;
      m_boat->SetSheetsEased(true);
      break;
  }
}

// --- Shared queries ---

CVect2 Get_position(const CBateau* boat) {
  const auto place = BoatPlace(boat);
  if (!place) throw IAexception("No repere in Get_position");
  return *place;
}

CIAPilot* FindPilot(CBateau* boat) {
  CBhv* behaviour = boat != nullptr ? boat->FindBehaviour(CBhvIA::ClassRecord()->classId) : nullptr;
  return behaviour != nullptr ? dynamic_cast<CIAPilot*>(static_cast<CBhvIA*>(behaviour)->GetPilot()) : nullptr;
}

CVect2 CIAPilot::GetOwnPosition() {
  if (m_refresh) m_position = Get_position(m_boat);
  return m_position;
}

float CIAPilot::GetHeading() {
  if (m_refresh) m_heading.Set(GetBoatAngle(m_boat));
  return m_heading.Value();
}

float CIAPilot::GetWindBearing() {
  if (m_refresh) m_windBearing.Set(m_boat->GetWindDirectionIn() + kHalfPi);
  return m_windBearing.Value();
}

CVect2 CIAPilot::GetBowPoint() {
  if (m_refresh) m_bowPoint = Along(m_sternPoint, m_length, framework::DirectionFromAngle2D(m_heading.Value()));
  return m_bowPoint;
}

CVect2 CIAPilot::GetBowAhead(float t) const {
  return Along(m_bowPoint, m_speed * kKnot * t, framework::DirectionFromAngle2D(m_heading.Value()));
}

CVect2 CIAPilot::NearerPoint(const CVect2& a, const CVect2& b) const {
  return Distance2D(a, m_position) < Distance2D(b, m_position) ? a : b;
}

float CIAPilot::GetBoatAngle(const CBateau* boat) { return Wrapped(boat->GetHeading() - kHalfPi); }

CISAFDataCache* CIAPilot::GetRulesData(CBateau* boat) {
  CISAFRuleManager* manager = CISAFRuleManager::Instance();
  if (manager == nullptr) throw IAexception("Cannot get ISAF manager");
  CISAFDataCache* data = manager->FindBoatCache(boat);
  if (data == nullptr) throw IAexception("ISAF data null");
  return data;
}

int CIAPilot::GetTack(CBateau* boat) {
  switch (GetRulesData(boat)->GetTackSide()) {
    case CISAFDataCache::kStarboard: return 1;
    case CISAFDataCache::kPort: return 0;
    default: throw IAnoISAF("ISAF not initialized");
  }
}

CVect2 CIAPilot::GetSternPoint(CBateau* boat) { return Plane(GetRulesData(boat)->GetSternPoint()); }

CVect2 CIAPilot::BowPointOf(CBateau* boat) const {
  return Along(GetSternPoint(boat), m_length, framework::DirectionFromAngle2D(GetBoatAngle(boat)));
}

bool CIAPilot::IsPlayerBoat(const CBateau* boat) {
  return boat != nullptr && boat == CISAFRuleManager::GetPlayerBoat();
}

void CIAPilot::ClearWaypoints() {
  m_waypoints.clear();
  m_escapeManoeuvre = m_penaltyTurn = m_startLinePenalty = m_giveWayRequest = m_rounding = false;
}

float CIAPilot::HullDistance(const CVect2& point) {
  return framework::SegmentDistance2D(m_bowPoint, m_sternPoint, point, point);
}
