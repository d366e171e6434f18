// CGMCamera: the engine-side camera the object factory makes for every camera: the viewing
// parameters of the engine (effective field of view, aspect ratio, near and far distances,
// viewport) and the one matrix that takes world points to screen coordinates.
#pragma once

#include <array>

#include "engine3d/scene/CCamera.h"
#include "framework/math/CMat4.h"

// BuildViewProjection reads the camera's frame, fov and near and the stored aspect, far distance
// and viewport, and leaves in GetViewProjection() the row-major matrix M with which a world point
// p gives (x, y, z, w) = M·(p, 1): after division by w, x and y are 0.5 on the view axis and run
// from 0 to 1 across the field of view (x grows to the camera's right, y downwards), z runs from 0
// at the near distance to 1 at the far distance, and w is the depth in front of the camera. The
// far distance stays 20000 whatever SetFar is given.
class CGMCamera : public CCamera {
 public:
  static constexpr float kFarDistance = 20000.0f;

  // Defaults: fov 1.0472, aspect 0.75, near 1, viewport (0, 0) 799.99 x 599.99.
  CGMCamera();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The aspect ratio.
  float GetDeviceValue() const override { return m_aspect; }
  void SetDeviceValue(float aspect) override { m_aspect = aspect; }

  void SetDefaults();
  // Effective fov = fov x 1.414 (a fov still 0 counts as CCamera::kSmallestFov, so the matrix
  // stays finite), near from the camera, position and axes from the frame, the target at focal
  // distance in front.
  void UpdateBasis();
  // UpdateBasis, then the view-projection matrix. With no depth range (near = far, or distances
  // that are not numbers) every point gets depth 0 instead of an infinite one.
  void BuildViewProjection();
  // The viewport the main engine sets from the device size.
  void SetViewport(float x, float y, float width, float height);

  const framework::CMat4& GetViewProjection() const { return m_viewProj; }
  float GetViewX() const { return m_viewX; }
  float GetViewY() const { return m_viewY; }
  float GetViewWidth() const { return m_viewW; }
  float GetViewHeight() const { return m_viewH; }
  float GetNearDistance() const { return m_nearDist; }
  float GetFarDistance() const { return m_farDist; }
  float GetHalfHeight() const { return m_halfH; }
  const framework::CVect3& GetBasisTarget() const { return m_target; }

 private:
  // The basis values the view-projection matrix is made from.
  using MatrixInputs = std::array<float, 14>;

  float m_fovEff = 1.0472f;
  float m_aspect = 0.75f;
  float m_nearDist = 1.0f;
  float m_farDist = kFarDistance;
  framework::CVect3 m_target{-3000.0f, 700.0f, 0.0f};
  float m_viewX = 0.0f;
  float m_viewY = 0.0f;
  float m_viewW = 799.99f;
  float m_viewH = 599.99f;
  framework::CVect3 m_position{-3500.0f, 700.0f, 0.0f};
  framework::CVect3 m_direction{0.0f, 0.0f, 1.0f};
  framework::CVect3 m_up{0.0f, 1.0f, 0.0f};
  framework::CMat4 m_viewProj;
  framework::CVect3 m_axisZ;
  framework::CVect3 m_axisY;
  float m_dist = 0.0f;
  float m_halfH = 0.0f;
  float m_halfHAspect = 0.0f;
  MatrixInputs m_viewProjInputs{};
  bool m_viewProjBuilt = false;
};
