// BoxOverlap: placing boxes in the world and the fifteen separating axes.
#include "simulation/collision/BoxOverlap.h"

#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/math/CMat3.h"

using framework::CVect3;

namespace simulation {

namespace {

constexpr int kAxes = 3;

// True when the distance d along an axis exceeds the two radii: that axis separates the boxes.
bool Separates(float d, float radiusA, float radiusB) { return std::fabs(d) > radiusA + radiusB; }

}  // namespace

OrientedBox PlaceBox(const CVect3& max, const CVect3& min, CRepere& frame) {
  OrientedBox box;
  const CVect3 middle = (max + min) * 0.5f;
  frame.TransformPoint(&box.centre, middle.x, middle.y, middle.z);
  box.half = (max - min) * 0.5f;
  CVect3 angles;
  frame.GetAngles(&angles, 0);
  const CVect3 negated = angles * -1.0f;
  framework::CMat3 rotation;
  framework::MatFromEuler3(&rotation, &negated);
  for (int i = 0; i < kAxes; ++i) box.axes[i] = rotation[i];
  return box;
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
  const CVect3 t = b.centre - a.centre;
  const float eA[kAxes] = {a.half.x, a.half.y, a.half.z};
  const float eB[kAxes] = {b.half.x, b.half.y, b.half.z};
  float r[kAxes][kAxes];
  float tA[kAxes];
  float tB[kAxes];
  for (int i = 0; i < kAxes; ++i) {
    tA[i] = framework::DotProduct(t, a.axes[i]);
    tB[i] = framework::DotProduct(t, b.axes[i]);
    for (int j = 0; j < kAxes; ++j) r[i][j] = framework::DotProduct(a.axes[i], b.axes[j]);
  }
  for (int i = 0; i < kAxes; ++i) {
    const float radiusB = eB[0] * std::fabs(r[i][0]) + eB[1] * std::fabs(r[i][1]) + eB[2] * std::fabs(r[i][2]);
    if (Separates(tA[i], eA[i], radiusB)) return false;
  }
  for (int j = 0; j < kAxes; ++j) {
    const float radiusA = eA[0] * std::fabs(r[0][j]) + eA[1] * std::fabs(r[1][j]) + eA[2] * std::fabs(r[2][j]);
    if (Separates(tB[j], radiusA, eB[j])) return false;
  }
  for (int i = 0; i < kAxes; ++i) {
    const int i1 = (i + 1) % kAxes;
    const int i2 = (i + 2) % kAxes;
    for (int j = 0; j < kAxes; ++j) {
      const int j1 = (j + 1) % kAxes;
      const int j2 = (j + 2) % kAxes;
      const float d = tA[i2] * r[i1][j] - tA[i1] * r[i2][j];
      const float radiusA = eA[i1] * std::fabs(r[i2][j]) + eA[i2] * std::fabs(r[i1][j]);
      const float radiusB = eB[j1] * std::fabs(r[i][j2]) + eB[j2] * std::fabs(r[i][j1]);
      if (Separates(d, radiusA, radiusB)) return false;
    }
  }
  return true;
}

}  // namespace simulation
