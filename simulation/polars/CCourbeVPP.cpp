// CCourbeVPP: the polar curve's evaluation over the angle and its chunk.
#include "simulation/polars/CCourbeVPP.h"

#include <cmath>
#include <utility>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/polars/detail/CurveChunk.h"

// Answers a boat speed for an angle from a list of points. EvaluateAt walks the list for an exact
// hit or a bracketing pair, and hands the pair to Interpolate, which takes its outer control
// values from the list neighbours. List order therefore shapes the result.
DEFINE_CLASS_RECORD(CCourbeVPP, CObjGDB)

namespace {

// The starting values of the bracket walk: no lower and no upper point seen yet.
constexpr float kNoLower = 1000.0f;
constexpr float kNoUpper = -1000.0f;
constexpr float kNothingToEvaluate = -1.0f;

}  // namespace

CCourbeVPP::CCourbeVPP() { AddPoint(0.0f, 0.0f); }

void CCourbeVPP::AddPoint(float speed, float angle) {
  m_points.push_back(NodRef<CPointValue>::Adopt(new CPointValue(speed, angle, 0.0f)));
}

float CCourbeVPP::EvaluateAt(float angle) const {
  if (m_points.empty()) {
    return kNothingToEvaluate;
  }
  float loY = kNoLower;
  float hiY = kNoUpper;
  int lower = -1;
  int upper = -1;
  for (int i = 0; i < GetPointCount(); ++i) {
    const float y = m_points[static_cast<std::size_t>(i)]->GetY();
    if (y == angle) {
      return SpeedAt(i);
    }
    if (y < angle) {
      loY = y;
      lower = i;
    } else if (y > angle) {
      hiY = y;
      upper = i;
    }
    // The starting values keep this false until both sides are found. With angles 0, 1, 2 and 1.5
    // asked, i = 2 completes the pair 1 and 2, so t = 0.5.
    if (angle > loY && angle < hiY) {
      return Interpolate((angle - loY) / (hiY - loY), lower, upper);
    }
  }
  if (loY != kNoLower) {
    return SpeedAt(lower);
  }
  return hiY != kNoUpper ? SpeedAt(upper) : kNothingToEvaluate;
}

// Gives p1 at t = 0 and p2 at t = 1, so the curve passes through its points. Speeds 4, 6, 8, 8 at
// t = 0.5 give 6 + 1 + 0.25 - 0.125 = 7.125.
float CCourbeVPP::Interpolate(float t, int lower, int upper) const {
  const float p1 = SpeedAt(lower);
  const float p2 = SpeedAt(upper);
  const float p0 = lower > 0 ? SpeedAt(lower - 1) : p1;
  const float p3 = upper + 1 < GetPointCount() ? SpeedAt(upper + 1) : p2;
  return p1 + t * (0.5f * p2 - 0.5f * p0) + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
         t * t * t * (1.5f * p1 - 0.5f * p0 - 1.5f * p2 + 0.5f * p3);
}

std::uint32_t CCourbeVPP::ReadChunk() {
  float windSpeed = m_windSpeed;
  std::vector<NodRef<CPointValue>> points;
  const std::uint32_t result = simulation::detail::ReadCurveChunk(*GetStream(), &windSpeed, points);
  if (result != 0) {
    return result;
  }
  // Checked before any member is set, so one refused point leaves the old curve whole; exactly
  // 1000 still passes.
  for (const NodRef<CPointValue>& point : points) {
    if (std::fabs(point->GetX()) > kMaxSpeed) {
      return framework::kErrChunkRead;
    }
  }
  m_windSpeed = windSpeed;
  m_points = std::move(points);
  return 0;
}

std::uint32_t CCourbeVPP::WriteChunk() {
  return simulation::detail::WriteCurveChunk(*GetStream(), m_windSpeed, m_points);
}
