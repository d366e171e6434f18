// CCourbeVPP: one curve of a polar: the boat speed over the true wind angle at one wind speed,
// with its Catmull-Rom evaluation and its chunk "CRBE".
#pragma once

#include <cstdint>
#include <vector>

#include "framework/nod/NodRef.h"
#include "framework/objects/CObjGDB.h"
#include "simulation/polars/CPointValue.h"

// Its points hold the boat speed (knots) in x and the true wind angle (radians, [0, 2pi]) in y,
// in list order; they are not sorted. A new curve has the one point (0, 0, 0).
class CCourbeVPP : public CObjGDB {
 public:
  // No boat sails this fast (knots): a curve read with a faster or slower (negative) speed is
  // refused, so that its spline stays well within the floats.
  static constexpr float kMaxSpeed = 1000.0f;

  CCourbeVPP();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  void SetConfig(int config) { m_config = config; }
  int GetConfig() const { return m_config; }
  void SetWindSpeed(float windSpeed) { m_windSpeed = windSpeed; }
  float GetWindSpeed() const { return m_windSpeed; }
  // Appends a point (speed, angle).
  void AddPoint(float speed, float angle);
  void ClearPoints() { m_points.clear(); }
  int GetPointCount() const { return static_cast<int>(m_points.size()); }

  // The boat speed at the angle: a point's speed when its angle is exactly it; between the last
  // point below and the last point above met before such a pair brackets it, Catmull-Rom on the
  // speeds; else the last point below, else the last point above. -1 without points.
  float EvaluateAt(float angle) const;
  // Catmull-Rom at t between the points of indices lower and upper, their list neighbours (or
  // themselves at the ends) as the outer control values.
  float Interpolate(float t, int lower, int upper) const;

  // "CRBE" (see detail/CurveChunk.h): reading sets the wind speed and replaces the points, only
  // when every speed lies within kMaxSpeed either way. 0x10010013 / 0x10010012 when reading,
  // 0x10010011 when writing.
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 private:
  float SpeedAt(int index) const { return m_points[static_cast<std::size_t>(index)]->GetX(); }

  float m_windSpeed = 0.0f;
  int m_config = 0;
  std::vector<NodRef<CPointValue>> m_points;
};
