// CGMCamera: the camera basis and the view-projection matrix.
#include "engine3d/scene/CGMCamera.h"

#include <cmath>
#include <cstring>

#include "framework/nod/CNodClassRecord.h"

// Turns a camera's frame and lens settings into one matrix from world points to screen
// coordinates. BuildViewProjection first calls UpdateBasis, which refreshes the axes, target and
// distances, and then multiplies the steps together from the left, so the first step written acts
// first on a point. The result is kept with the inputs it came from and rebuilt only when one of
// them changes. GetViewProjection returns the stored matrix without updating it, so a moved camera
// needs BuildViewProjection first.
DEFINE_CLASS_RECORD(CGMCamera, CCamera)

using framework::CMat4;
using framework::CVect3;
using framework::CVect4;

namespace {

constexpr float kFovScale = 1.414f;
constexpr float kHalfTurn = 3.1415927f;
constexpr CVect4 kLastRow{0.0f, 0.0f, 0.0f, 1.0f};

// Identity with t in the last column.
CMat4 Translation(const CVect3& t) {
  return CMat4(CVect4(1.0f, 0.0f, 0.0f, t.x), CVect4(0.0f, 1.0f, 0.0f, t.y), CVect4(0.0f, 0.0f, 1.0f, t.z), kLastRow);
}

// The depth row of the projection: 0 at near, 1 at far; zero when there is no depth range.
CVect4 DepthRow(float nearDist, float farDist) {
  // With near 1 and far 20000, scale is about 1.00005 and offset about -1.00005: depth 1 gives 0,
  // and depth 20000 gives 20000, which is 1 after division by w.
  const float scale = farDist / (farDist - nearDist);
  const float offset = -nearDist * farDist / (farDist - nearDist);
  // Testing the results catches both the division by zero when near equals far and distances that
  // are NaN.
  if (!std::isfinite(scale) || !std::isfinite(offset)) {
    return CVect4();
  }
  return CVect4(0.0f, 0.0f, scale, offset);
}

// m = a·m.
void LeftMultiply(CMat4& m, const CMat4& a) { MatMul4(&m, &a, &m); }

}  // namespace

CGMCamera::CGMCamera() { SetDefaults(); }

// Aspect, far distance and viewport last until set again; the other values here are replaced by
// the next UpdateBasis. The cached matrix needs no reset, because its inputs are compared on the
// next build.
void CGMCamera::SetDefaults() {
  m_fovEff = 1.0472f;
  m_aspect = 0.75f;
  m_nearDist = 1.0f;
  m_farDist = kFarDistance;
  m_target = CVect3(-3000.0f, 700.0f, 0.0f);
  SetViewport(0.0f, 0.0f, 799.99f, 599.99f);
  m_position = CVect3(-3500.0f, 700.0f, 0.0f);
  m_direction = CVect3(0.0f, 0.0f, 1.0f);
  m_up = CVect3(0.0f, 1.0f, 0.0f);
}

void CGMCamera::SetViewport(float x, float y, float width, float height) {
  m_viewX = x;
  m_viewY = y;
  m_viewW = width;
  m_viewH = height;
}

void CGMCamera::UpdateBasis() {
  m_nearDist = GetNear();
  m_fovEff = ClampFov(GetFov()) * kFovScale;
  // Distance at which half the viewport height spans half the effective angle. A fov of 1.0472
  // becomes about 1.4807, and with height 599.99 the focal distance is 299.995 / tan(0.7404),
  // about 328.3.
  const float focal = m_viewH * 0.5f / std::tan(m_fovEff * 0.5f);
  GetAxes(&m_direction, &m_up, framework::kWorldFrame);
  GetPosition(&m_position, framework::kWorldFrame);
  m_direction.Normalize(1.0f);
  m_target = m_position + m_direction * focal;
  m_direction = m_target - m_position;
  m_dist = std::sqrt(m_direction.LengthSquared());
  m_halfH = m_viewH * 0.5f;
  m_halfHAspect = m_halfH * m_aspect;
  m_axisZ = m_direction;
  m_axisY = m_up;
  m_axisZ.Normalize(1.0f);
  m_axisY.Normalize(1.0f);
  m_direction.Normalize(1.0f);
  m_up.Normalize(1.0f);
}

void CGMCamera::BuildViewProjection() {
  UpdateBasis();
  // Every mesh tree drawn asks again with the camera unchanged: the same inputs, bit for bit, make
  // the same matrix.
  const MatrixInputs inputs{m_axisZ.x,  m_axisZ.y,  m_axisZ.z, m_axisY.x, m_axisY.y,     m_axisY.z,  m_target.x,
                            m_target.y, m_target.z, m_dist,    m_halfH,   m_halfHAspect, m_nearDist, m_farDist};
  // The flag covers the first call, when there is no earlier matrix to reuse. Any new value used
  // below must also join MatrixInputs, or a change in it would leave a stale matrix.
  if (m_viewProjBuilt && std::memcmp(inputs.data(), m_viewProjInputs.data(), sizeof(inputs)) == 0) return;
  m_viewProjInputs = inputs;
  m_viewProjBuilt = true;
  const CVect3 back = m_axisZ * -1.0f;
  CVect3 right = CrossProduct(m_axisY, back);
  right.Normalize(1.0f);
  const CMat4 view(CVect4(right.x, right.y, right.z, 0.0f), CVect4(m_axisY.x, m_axisY.y, m_axisY.z, 0.0f),
                   CVect4(back.x, back.y, back.z, 0.0f), kLastRow);
  CMat4 m;
  // Moves the target, not the camera, to the origin; the later shift by m_dist makes depth count
  // from the camera.
  const CMat4 toTarget = Translation(m_target * -1.0f);
  MatMul4(&m, &view, &toTarget);
  CVect3 axisX(1.0f, 0.0f, 0.0f);
  CMat4 halfTurn;
  MatAxisRotation4(&halfTurn, &axisX, kHalfTurn);
  // The view's z axis points backwards and its y axis up; half a turn about x flips both, giving
  // depth that grows forwards and y that grows downwards.
  LeftMultiply(m, halfTurn);
  LeftMultiply(m, Translation(CVect3(0.0f, 0.0f, m_dist)));
  // At depth m_dist, a point m_halfH to the side gets x = m_dist, which is 1 after division by w.
  // The height uses m_halfHAspect, so the effective angle spans the width.
  LeftMultiply(m, CMat4(CVect4(m_dist / m_halfH, 0.0f, 0.0f, 0.0f), CVect4(0.0f, m_dist / m_halfHAspect, 0.0f, 0.0f),
                        CVect4(0.0f, 0.0f, 1.0f, 0.0f), kLastRow));
  // The last row copies depth into w, which makes the later division a perspective one.
  LeftMultiply(m, CMat4(CVect4(1.0f, 0.0f, 0.0f, 0.0f), CVect4(0.0f, 1.0f, 0.0f, 0.0f), DepthRow(m_nearDist, m_farDist),
                        CVect4(0.0f, 0.0f, 1.0f, 0.0f)));
  // Maps -1..1 to 0..1. The 0.5 offsets multiply w, so they are still 0.5 after the division.
  LeftMultiply(m, CMat4(CVect4(0.5f, 0.0f, 0.0f, 0.5f), CVect4(0.0f, 0.5f, 0.0f, 0.5f), CVect4(0.0f, 0.0f, 1.0f, 0.0f),
                        kLastRow));
  m_viewProj = m;
}
