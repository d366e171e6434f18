// CAvoidSolver: points, obstacles, formations and the step.
#include "simulation/behaviours/CAvoidSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/random/Random.h"

namespace {

constexpr float kObstacleGainPerRadius = 0.0016f;
constexpr float kSpacingPerUnit = 10.0f;
constexpr float kPointGainPerUnit = 0.001f;
constexpr float kPointGainDoubling = 2.0f;
// Share of the gap to its leader a point is drawn by per unit of step factor.
constexpr float kAttraction = 0.95f;
constexpr float kObstaclePush = 30000.0f;
constexpr float kPointPush = 50000.0f;
// Obstacles push within this many radii.
constexpr float kObstacleReach = 5.0f;
// Pairs at this squared distance (cm²) or closer push nothing.
constexpr float kNoPushSquared = 10.0f;

// Leader of point i (0 < i < count) in the two chains of mode 4; -1 when it keeps its own: the
// odd point of an incomplete last pair.
int TwoChainsLeader(int i, int count) {
  if (i % 2 == 1 && i + 1 >= count) return -1;
  return i <= 2 ? 0 : i - 2;
}

int ThreeLeadersLeader(int i) {
  constexpr int kLeaders = 3;
  return i <= kLeaders ? 0 : 1 + (i - kLeaders - 1) % kLeaders;
}

// A leader other than i drawn from the random stream among the points that exist.
int RandomLeader(int i, int count) {
  const int band = platform::kRandomMax / (i + 1);
  for (;;) {
    const int k = platform::NextRandom() / band;
    if (k < count && k != i) return k;
  }
}

// Leader of point i under the mode; -1 when the point keeps its leader.
int FormationLeader(int mode, int i, int count) {
  if (mode == CAvoidSolver::kFormationFollowFirst || i == 0) return 0;
  switch (mode) {
    case CAvoidSolver::kFormationRandom: return RandomLeader(i, count);
    case CAvoidSolver::kFormationChain: return i - 1;
    case CAvoidSolver::kFormationTwoChains: return TwoChainsLeader(i, count);
    case CAvoidSolver::kFormationTree: return (i + 1) / 2 - 1;
    case CAvoidSolver::kFormationThreeLeaders: return ThreeLeadersLeader(i);
    default: return -1;
  }
}

bool IsKnownFormation(int mode) {
  return mode == CAvoidSolver::kFormationFollowFirst || mode == CAvoidSolver::kFormationRandom ||
         mode == CAvoidSolver::kFormationChain || mode == CAvoidSolver::kFormationTwoChains ||
         mode == CAvoidSolver::kFormationTree || mode == CAvoidSolver::kFormationThreeLeaders;
}

// b - a of two coordinates as a float, worked without overflow.
float Gap(std::int32_t a, std::int32_t b) {
  return static_cast<float>(static_cast<std::int64_t>(b) - static_cast<std::int64_t>(a));
}

}  // namespace

std::int32_t CAvoidSolver::Truncate(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<std::int32_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::trunc(std::clamp(value, kLow, kHigh)));
}

std::int16_t CAvoidSolver::AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t leaderIndex) {
  const int count = GetPointCount();
  if (count >= kMaxPoints || leaderIndex < 0 || leaderIndex > count) return 1;
  Point point;
  point.x = x;
  point.y = y;
  point.z = z;
  point.leader = leaderIndex;
  m_points.push_back(point);
  return 0;
}

std::int16_t CAvoidSolver::AddObstacle(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t radius) {
  if (GetObstacleCount() >= kMaxObstacles) return 1;
  Obstacle obstacle;
  obstacle.x = x;
  obstacle.y = y;
  obstacle.z = z;
  obstacle.radius = radius;
  obstacle.gain = static_cast<float>(radius) * kObstacleGainPerRadius;
  m_obstacles.push_back(obstacle);
  return 0;
}

std::int16_t CAvoidSolver::RemoveObstacle(std::int16_t index) {
  if (index < 0 || index >= GetObstacleCount()) return 1;
  m_obstacles.erase(m_obstacles.begin() + index);
  return 0;
}

CAvoidSolver::Point* CAvoidSolver::GetPoint(std::int16_t index) {
  return index >= 0 && index < GetPointCount() ? &m_points[static_cast<std::size_t>(index)] : nullptr;
}

CAvoidSolver::Obstacle* CAvoidSolver::GetObstacle(std::int16_t index) {
  return index >= 0 && index < GetObstacleCount() ? &m_obstacles[static_cast<std::size_t>(index)] : nullptr;
}

std::int16_t CAvoidSolver::SetFormation(int mode) {
  if (mode == m_formation) return 0;
  if (m_points.empty()) return 1;
  const int count = GetPointCount();
  if (IsKnownFormation(mode)) {
    for (int i = 0; i < count; ++i) {
      const int leader = FormationLeader(mode, i, count);
      if (leader >= 0) m_points[static_cast<std::size_t>(i)].leader = leader;
    }
  }
  m_formation = mode;
  return 0;
}

void CAvoidSolver::SetSpacing(float s) {
  m_spacing = kSpacingPerUnit * s;
  m_pointGain = kPointGainPerUnit * s;
}

void CAvoidSolver::ScalePointGain(float k) { m_pointGain = m_pointGain * std::max(k, 1.0f) * kPointGainDoubling; }

std::int16_t CAvoidSolver::Step() {
  if (m_points.empty()) return 1;
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    if (m_points[i].leader != static_cast<int>(i)) StepPoint(m_points[i]);
  }
  return 0;
}

void CAvoidSolver::StepPoint(Point& p) {
  const Point& leader = m_points[static_cast<std::size_t>(p.leader)];
  const float pull = m_stepFactor * kAttraction * (m_flee != 0 ? -1.0f : 1.0f);
  float fx = Gap(p.x, leader.x) * pull;
  float fy = Gap(p.y, leader.y) * pull;
  float fz = Gap(p.z, leader.z) * pull;
  // Pushes p away from (x, y, z) by strength / d² along the gap when d² lies in (10, reach²). Closer
  // than the other's own size (nearSquared: an obstacle's radius², a point's spacing²) the push
  // takes d² as that size², so that nothing pushes harder than from its own edge: a plain 1 / d
  // would throw a point hundreds of metres off an obstacle a few centimetres away.
  const auto push = [&](std::int32_t x, std::int32_t y, std::int32_t z, float reachSquared, float nearSquared,
                        float strength) {
    const float dx = Gap(p.x, x);
    const float dy = Gap(p.y, y);
    const float dz = Gap(p.z, z);
    const float d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < reachSquared && d2 > kNoPushSquared) {
      const float scale = strength / std::max(d2, nearSquared);
      fx -= dx * scale;
      fy -= dy * scale;
      fz -= dz * scale;
    }
  };
  for (const Obstacle& o : m_obstacles) {
    const float radius = static_cast<float>(o.radius);
    const float reach = kObstacleReach * radius;
    push(o.x, o.y, o.z, reach * reach, radius * radius, o.gain * m_stepFactor * kObstaclePush);
  }
  const float pointStrength = m_pointGain * m_stepFactor * kPointPush;
  const float pointReachSquared = 4.0f * m_spacing * m_spacing;
  for (const Point& q : m_points) {
    if (&q != &p) push(q.x, q.y, q.z, pointReachSquared, m_spacing * m_spacing, pointStrength);
  }
  p.vx = fx + p.vx * m_velocityCarry;
  p.vy = fy + p.vy * m_velocityCarry;
  p.vz = fz + p.vz * m_velocityCarry;
  p.x = Truncate(static_cast<double>(p.x) + std::trunc(static_cast<double>(p.vx)));
  p.y = Truncate(static_cast<double>(p.y) + std::trunc(static_cast<double>(p.vy)));
  p.z = Truncate(static_cast<double>(p.z) + std::trunc(static_cast<double>(p.vz)));
}
