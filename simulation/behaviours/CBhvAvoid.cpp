// CBhvAvoid: the obstacles, the per-frame step and the smoothed heading.
#include "simulation/behaviours/CBhvAvoid.h"

#include <algorithm>
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/SceneLinks.h"
#include "simulation/boat/CBateau.h"

// Bends the host frame's path with a two-point solver: one point is pinned to where the frame
// stands, the other trails it while obstacles push it aside, and the frame is put where the second
// ends up. Start turns the surrounding objects into discs; Process moves the discs, steps the
// solver and smooths the heading. World metres become whole centimetres on the way in, with world
// z as the solver's y, and metres again on the way out.
DEFINE_CLASS_RECORD(CBhvAvoid, CBhv)

using framework::CVect3;

namespace {

constexpr char kDefaultName[] = "BhvAvoid";
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kCentimetresPerMetre = 100.0f;
constexpr float kMetresPerCentimetre = 0.01f;
// Obstacle radius units per metre of half length plus margin.
constexpr float kRadiusPerMetre = 1000.0f;
// Share of the remaining turn the host makes per step.
constexpr float kTurnShare = 0.9f;

constexpr float kSolverSpacing = 3.0f;
constexpr float kSolverPointGainScale = 1.0f;
constexpr float kSolverStepFactor = 0.07f;
constexpr float kSolverVelocityCarry = 0.5f;
constexpr std::int16_t kLeadPoint = 0;
constexpr std::int16_t kSteeredPoint = 1;

std::int32_t Centimetres(float metres) { return CAvoidSolver::Truncate(metres * kCentimetresPerMetre); }

// The game object and its frame's world position; null when object is no game object on a frame.
CObjQRN* PlacedObject(CObjGDB* object, CVect3* position) {
  if (object == nullptr || object->IsKindOf(CObjQRN::ClassRecord()->classId) == 0) return nullptr;
  auto* placed = static_cast<CObjQRN*>(object);
  framework::FrameLink* frame = placed->GetFrame();
  if (frame == nullptr) return nullptr;
  frame->GetPosition(position, framework::kWorldFrame);
  return placed;
}

}  // namespace

// SetSpacing must come before ScalePointGain because it overwrites the gain: 3 gives 0.003, which
// the scaling doubles to 0.006. The first point added is its own leader, so Step never moves it;
// the second follows it.
CBhvAvoid::CBhvAvoid() {
  SetName(kDefaultName);
  SetAnyHost(true);
  (void)m_solver.SetFormation(CAvoidSolver::kFormationFollowFirst);
  m_solver.SetSpacing(kSolverSpacing);
  m_solver.ScalePointGain(kSolverPointGainScale);
  m_solver.SetStepFactor(kSolverStepFactor);
  m_solver.SetVelocityCarry(kSolverVelocityCarry);
  (void)m_solver.AddPoint(0, 0, 0, kLeadPoint);
  (void)m_solver.AddPoint(0, 0, 0, kLeadPoint);
}

CBhvAvoid::~CBhvAvoid() { ClearObstacles(); }

int CBhvAvoid::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) return 1;
  if (other != nullptr && other->IsKindOf(ClassRecord()->classId) != 0) {
    m_margin = static_cast<const CBhvAvoid*>(other)->m_margin;
  }
  return 0;
}

CRepere* CBhvAvoid::HostFrame() const {
  CObjBhv* host = GetHost();
  if (host == nullptr) return nullptr;
  if (CRepere* frame = CRepere::FromNode(host)) return frame;
  if (host->IsKindOf(CObjQRN::ClassRecord()->classId) == 0) return nullptr;
  return CRepere::FromLink(static_cast<CObjQRN*>(host)->GetFrame());
}

template <class Visit>
void CBhvAvoid::ForEachObstacleObject(Visit visit) {
  for (int i = 0; i < m_avoidSet.GetMemberCount(); ++i) visit(m_avoidSet.GetMember(i));
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    if (boat != GetHost()) visit(boat);
  }
}

bool CBhvAvoid::AddObstacle(CObjGDB* object) {
  CVect3 p;
  CObjQRN* placed = PlacedObject(object, &p);
  if (placed == nullptr) return false;
  const CVect3 d = placed->GetDimensions();
  // A length of 12 with margin 10 gives (6 + 10) x 1000 = 16000.
  const std::int32_t radius = CAvoidSolver::Truncate((d.x * 0.5f + m_margin) * kRadiusPerMetre);
  // The 16-bit coordinates wrap beyond ±327 m; UpdateObstacle sets the full ones before any step.
  (void)m_solver.AddObstacle(static_cast<std::int16_t>(Centimetres(p.x)), static_cast<std::int16_t>(Centimetres(p.z)),
                             0, radius);
  ++m_obstacleCount;
  return true;
}

bool CBhvAvoid::UpdateObstacle(CObjGDB* object, int index) {
  CVect3 p;
  if (PlacedObject(object, &p) == nullptr || index < 0 || index >= m_solver.GetObstacleCount()) return false;
  CAvoidSolver::Obstacle* obstacle = m_solver.GetObstacle(static_cast<std::int16_t>(index));
  obstacle->x = Centimetres(p.x);
  obstacle->y = Centimetres(p.z);
  return true;
}

// Goes from the last index down, because removing an obstacle shifts the later ones; after 120
// attempts it removes 98 down to 0.
void CBhvAvoid::ClearObstacles() {
  // Attempts beyond the solver's room made no obstacle: there is nothing to remove for them.
  for (std::int32_t i = std::min(m_obstacleCount, CAvoidSolver::kMaxObstacles) - 1; i >= 0; --i) {
    (void)m_solver.RemoveObstacle(static_cast<std::int16_t>(i));
  }
  m_obstacleCount = 0;
}

bool CBhvAvoid::Start() {
  if (GetHost() == nullptr) return false;
  m_avoidSet.ResolveMembers();
  ClearObstacles();
  ForEachObstacleObject([this](CObjGDB* object) { AddObstacle(object); });
  m_firstStep = 1;
  return true;
}

bool CBhvAvoid::Reset() { return Start(); }

int CBhvAvoid::Process() {
  CRepere* frame = HostFrame();
  if (frame == nullptr) return 0;
  frame->GetPosition(&m_pos, framework::kWorldFrame);
  CAvoidSolver::Point* lead = m_solver.GetPoint(kLeadPoint);
  CAvoidSolver::Point* steered = m_solver.GetPoint(kSteeredPoint);
  if (lead == nullptr || steered == nullptr) return 0;
  lead->x = Centimetres(m_pos.x);
  lead->y = Centimetres(m_pos.z);
  // The steered point starts on the lead one and the frame is not moved, so a restart does not
  // pull it towards the place where an earlier play ended.
  if (m_firstStep != 0) {
    steered->x = lead->x;
    steered->y = lead->y;
    TakeFirstStep(*frame);
    return 1;
  }
  int index = 0;
  // A disc is known only by its place in this walk. AddObstacle gave unplaced objects no disc, so
  // index stands still for them too; the numbers match while the same objects stay placed in the
  // same order.
  ForEachObstacleObject([&](CObjGDB* object) {
    if (UpdateObstacle(object, index)) ++index;
  });
  (void)m_solver.Step();
  // The steered point goes on by its velocity once more.
  steered->x = CAvoidSolver::Truncate(static_cast<float>(steered->x) + steered->vx);
  // Step has already moved the point by its velocity: from 100 with velocity 3.7, Step gives 103
  // and this gives 106.
  steered->y = CAvoidSolver::Truncate(static_cast<float>(steered->y) + steered->vy);
  m_prevNewPos = m_newPos;
  m_newPos = CVect3(static_cast<float>(steered->x) * kMetresPerCentimetre, m_pos.y,
                    static_cast<float>(steered->y) * kMetresPerCentimetre);
  frame->SetPosition(m_newPos, framework::kWorldFrame, true);
  UpdateHeading(*frame);
  // Stored only after UpdateHeading, which needs the previous position to tell how the frame moved
  // between steps.
  m_prevPos = m_pos;
  return 1;
}

void CBhvAvoid::TakeFirstStep(CRepere& frame) {
  m_newPos = m_prevNewPos = m_prevPos = m_pos;
  frame.GetAngles(&m_angles, 0);
  m_firstStep = 0;
}

// Compares the direction between the last two places chosen here with that between the last two
// places the frame was found at. If either cannot be normalized, the heading stays.
void CBhvAvoid::UpdateHeading(CRepere& frame) {
  CVect3 planned = m_newPos - m_prevNewPos;
  if (!planned.Normalize(1.0f)) return;
  CVect3 moved = m_pos - m_prevPos;
  if (!moved.Normalize(1.0f)) return;
  // A host that actually went against the plan faces the way it went.
  if (framework::DotProduct(moved, planned) < 0.0f) planned = moved;
  // With atan2(x, z), travel along +z is angle 0 and along +x a quarter turn.
  SmoothHeading(CVect3(0.0f, std::atan2(planned.x, planned.z), 0.0f), frame);
}

// Turns the shorter way, starting from the angle kept in m_angles, not one read back from the
// frame. From 3.0 towards -3.0, current is rewritten as -3.283, so the turn is 0.9 x 0.283 and
// ends near -3.028 instead of passing through 0.
void CBhvAvoid::SmoothHeading(CVect3 target, CRepere& frame) {
  float current = m_angles.y;
  float wanted = target.y - current;
  if (!WrapNear(wanted, 0.0f)) return;
  wanted += current;
  if (!WrapNear(wanted, 0.0f) || !WrapNear(current, wanted)) return;
  target.y = current + (wanted - current) * kTurnShare;
  frame.SetAngles(target.x, target.y, target.z, 0, true);
  m_angles = target;
  (void)WrapNear(m_angles.y, 0.0f);
}

bool CBhvAvoid::WrapNear(float& angle, float reference) {
  if (!std::isfinite(angle) || !std::isfinite(reference)) return false;
  float gap = angle - reference;
  // Two finite floats can differ by more than a float holds, such as 3e38 and -3e38.
  if (!std::isfinite(gap)) return false;
  if (gap > kPi || gap < -kPi) {
    // The remainder is exact whatever the distance, so any finite angle takes one step.
    gap = std::fmod(gap, kTwoPi);
    // fmod keeps the sign and leaves less than a whole turn, so one correction is enough: 10 near
    // 0 leaves 3.717, which is above pi and becomes -2.566.
    if (gap > kPi) gap -= kTwoPi;
    if (gap < -kPi) gap += kTwoPi;
    angle = reference + gap;
  }
  return true;
}
