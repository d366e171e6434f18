// CAvoidSolver: the avoidance behaviour's point solver: points in integer centimetres that follow
// their leaders in a formation, pushed off repelling discs (obstacles) and off each other.
#pragma once

#include <cstdint>
#include <vector>

// Points are kept in insertion order and never removed; obstacles in insertion order until
// removed. Coordinates are centimetres (x, y, z; the avoidance behaviour uses x and y as the
// world's x and z and leaves z 0); velocities are centimetres per step. Forces and squared
// distances are worked in float, so coordinates far apart never overflow. A point whose leader is
// itself never moves in a step. Up to kMaxPoints points and kMaxObstacles obstacles.
class CAvoidSolver {
 public:
  static constexpr int kMaxPoints = 499;
  static constexpr int kMaxObstacles = 99;

  // Formation modes (SetFormation).
  static constexpr int kFormationFollowFirst = 1;
  static constexpr int kFormationRandom = 2;
  static constexpr int kFormationChain = 3;
  static constexpr int kFormationTwoChains = 4;
  static constexpr int kFormationTree = 5;
  static constexpr int kFormationThreeLeaders = 7;

  struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    float vx = 0.0f;
    float vy = 0.0f;
    float vz = 0.0f;
    // Index of the point it follows; its own index when it leads itself.
    int leader = 0;
  };

  struct Obstacle {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t radius = 0;
    // Strength of the push, fixed when the obstacle is added (radius x kObstacleGainPerRadius).
    float gain = 0.0f;
  };

  // Formation 1, no points or obstacles, every tuning value 0 and flee off.
  CAvoidSolver() = default;

  // Appends a point at (x, y, z) at rest following the point at leaderIndex (counted from the
  // first, the new point included: leaderIndex equal to the count makes it lead itself). 0; 1
  // (nothing added) at kMaxPoints points or when leaderIndex names no point.
  [[nodiscard]] std::int16_t AddPoint(std::int16_t x, std::int16_t y, std::int16_t z, std::int16_t leaderIndex);
  // Appends an obstacle at (x, y, z) with that radius. 0; 1 (nothing added) at kMaxObstacles.
  [[nodiscard]] std::int16_t AddObstacle(std::int16_t x, std::int16_t y, std::int16_t z, std::int32_t radius);
  // Removes the obstacle at index; the later ones move up. 0; 1 when there is none at index.
  [[nodiscard]] std::int16_t RemoveObstacle(std::int16_t index);

  // The element at index, null when there is none. A point stays valid until the next AddPoint,
  // an obstacle until the next AddObstacle or RemoveObstacle.
  Point* GetPoint(std::int16_t index);
  Obstacle* GetObstacle(std::int16_t index);
  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  int GetObstacleCount() const { return static_cast<int>(m_obstacles.size()); }

  // Gives every point its leader by the mode (the kFormation values; mode 2 draws the leaders
  // from the project-wide random stream; any other mode is stored and changes no leader). 0, or 0
  // with nothing changed for the current mode; 1 with nothing changed (not even the mode) when
  // there are no points.
  std::int16_t SetFormation(int mode);
  int GetFormation() const { return m_formation; }

  // Points closer than 2 x spacing repel: spacing := 10 x s, pointGain := 0.001 x s.
  void SetSpacing(float s);
  // pointGain := pointGain x max(k, 1) x 2.
  void ScalePointGain(float k);
  // Scale of every force per step.
  void SetStepFactor(float f) { m_stepFactor = f; }
  // Share of a point's velocity carried into the next step.
  void SetVelocityCarry(float c) { m_velocityCarry = c; }
  // Points are pushed away from their leaders instead of drawn to them.
  void SetFlee(bool flee) { m_flee = flee ? 1 : 0; }
  float GetSpacing() const { return m_spacing; }
  float GetPointGain() const { return m_pointGain; }
  float GetStepFactor() const { return m_stepFactor; }
  float GetVelocityCarry() const { return m_velocityCarry; }

  // One step of every point that does not lead itself, in list order (later points see the
  // earlier ones' new places): drawn to its leader, pushed off the obstacles within 5 radii and
  // off the points within 2 x spacing (pairs closer than sqrt(10) cm push nothing; a squared
  // distance counts as at least the obstacle's radius squared, or the spacing squared, so that
  // nothing pushes harder than at its own radius), its velocity the force plus the carried share
  // of the old one, then moved by the velocity cut to whole centimetres. 0; 1 without points.
  std::int16_t Step();

  // value cut towards zero into a 32-bit integer, held at the ends of its range; 0 for NaN.
  static std::int32_t Truncate(double value);

 private:
  void StepPoint(Point& p);

  std::vector<Point> m_points;
  std::vector<Obstacle> m_obstacles;
  int m_formation = kFormationFollowFirst;
  float m_spacing = 0.0f;
  float m_pointGain = 0.0f;
  float m_stepFactor = 0.0f;
  float m_velocityCarry = 0.0f;
  std::uint8_t m_flee = 0;
};
