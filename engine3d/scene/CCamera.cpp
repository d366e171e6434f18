// CCamera: lens settings, the frame operations and moves, attachment and registration. The chunks
// are in CCamera_chunks.cpp.
#include "engine3d/scene/CCamera.h"

#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/math/CMat4.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"

// Carries out camera moves and turns by reading the frame's position, axes or angles, changing
// them and writing them back, while lens values and the last angles asked for stay in the camera.
// Moves funnel through MoveBy, which works in world coordinates; MoveAlong first derives the
// vector from the frame's axes. The stored roll, heading and pitch are the camera's own copies,
// and setting the axes directly does not update them here. Attaching to a frame replays the stored
// lens values and roll, and the attach and detach messages drive the registry.
DEFINE_CLASS_RECORD(CCamera, CObjQRN)

using framework::CVect3;

namespace {

constexpr int kCameraCategory = 1;
constexpr int kCameraFolder = 3;
// Values from here on are replaced by the slightly smaller kLargestFov; one between the two, such
// as 1.570745, passes unchanged.
constexpr float kFovLimit = 1.57075f;

}  // namespace

CCamera::CCamera() { SetCurrentCameraIndex(0); }

// Covers a camera destroyed without having received EMSG_DETACH, which would otherwise leave its
// pointer registered.
CCamera::~CCamera() { UnregisterCamera(this); }

float CCamera::ClampFov(float angle) {
  // Written as a negation so that NaN, for which every comparison is false, also ends up as
  // kSmallestFov.
  if (!(angle > 0.0f)) {
    return kSmallestFov;
  }
  return angle >= kFovLimit ? kLargestFov : angle;
}

CRepere* CCamera::Frame() const { return CRepere::FromLink(GetFrame()); }

void CCamera::GetPosition(CVect3* out, framework::FrameReference reference) {
  if (CRepere* frame = Frame()) {
    frame->GetPosition(out, reference);
  }
}

void CCamera::SetTarget(const CVect3& target) { m_target = target; }

void CCamera::GetUpVector(CVect3* up, framework::FrameReference reference) {
  CVect3 direction;
  GetAxes(&direction, up, reference);
}

void CCamera::GetAxes(CVect3* direction, CVect3* up, framework::FrameReference reference) {
  if (CRepere* frame = Frame()) {
    frame->GetAxes(direction, up, reference);
  }
}

void CCamera::SetPosition(float x, float y, float z, framework::FrameReference reference) {
  if (CRepere* frame = Frame()) {
    frame->SetPosition(CVect3(x, y, z), reference, true);
  }
}

void CCamera::LookAt(float x, float y, float z, framework::FrameReference reference) {
  m_target = CVect3(x, y, z);
  CRepere* frame = Frame();
  if (frame == nullptr) {
    return;
  }
  CVect3 position;
  // Read in the same reference as the point, since the subtraction below only makes sense within
  // one coordinate system.
  frame->GetPosition(&position, reference);
  CVect3 direction = m_target - position;
  direction.Normalize(1.0f);
  // The second factor is a level sideways vector, so the result is the up axis without roll. For
  // direction (0, 0, 1) it is (1, 0, 0), and the cross product gives (0, 1, 0).
  const CVect3 up = CrossProduct(direction, CVect3(direction.z, 0.0f, -direction.x));
  frame->SetAxes(direction, up, reference, true);
}

void CCamera::SetDirection(const CVect3& direction, framework::FrameReference reference) {
  CRepere* frame = Frame();
  if (frame == nullptr) {
    return;
  }
  CVect3 current;
  CVect3 up;
  frame->GetAxes(&current, &up, reference);
  frame->SetAxes(direction, up, reference, true);
}

void CCamera::SetAxes(const CVect3& direction, const CVect3& up, framework::FrameReference reference) {
  if (CRepere* frame = Frame()) {
    frame->SetAxes(direction, up, reference, true);
  }
}

// The frame is turned by the difference from the stored roll, not to an absolute angle, so m_roll
// must match the roll already in the frame. Going from 0.25 to 0.75 turns the axes by -0.5.
// Without a frame the angle is only stored, and AttachToFrame applies it later.
void CCamera::SetRoll(float angle) {
  if (Frame() != nullptr) {
    CVect3 direction;
    CVect3 up;
    GetAxes(&direction, &up, framework::kWorldFrame);
    CVect3 axis = direction;
    framework::CMat4 turn;
    MatAxisRotation4(&turn, &axis, m_roll - angle);
    MatRotateVect3(&up, &turn, &up);
    MatRotateVect3(&direction, &turn, &direction);
    SetAxes(direction, up, framework::kWorldFrame);
  }
  m_roll = angle;
}

// Reads all three angles first so that x and z can be written back unchanged; only y is replaced.
// SetPitch does the same for x.
void CCamera::SetHeading(float angle) {
  if (CRepere* frame = Frame()) {
    CVect3 angles;
    frame->GetAngles(&angles, -1);
    frame->SetAngles(angles.x, angle, angles.z, -1, true);
  }
  m_heading = angle;
}

void CCamera::SetPitch(float angle) {
  if (CRepere* frame = Frame()) {
    CVect3 angles;
    frame->GetAngles(&angles, -1);
    frame->SetAngles(angle, angles.y, angles.z, -1, true);
  }
  m_pitch = angle;
}

// Without a frame GetPosition leaves the local vector as it was and SetPosition does nothing, so
// no check is needed here.
void CCamera::MoveBy(const CVect3& v) {
  CVect3 position;
  GetPosition(&position, framework::kWorldFrame);
  position = position + v;
  SetPosition(position.x, position.y, position.z, framework::kWorldFrame);
}

void CCamera::MoveAlong(float d, CVect3 (*along)(const CVect3& direction, const CVect3& up)) {
  if (Frame() == nullptr) {
    return;
  }
  CVect3 direction;
  CVect3 up;
  GetAxes(&direction, &up, framework::kParentFrame);
  MoveBy(d * along(direction, up));
}

// The test for 0 avoids writing an unchanged position, which would still go through the frame with
// notify set.
void CCamera::MoveUp(float d) {
  if (d != 0.0f) {
    MoveAlong(d, [](const CVect3&, const CVect3& up) { return up; });
  }
}

void CCamera::Raise(float d) {
  if (d != 0.0f) {
    MoveBy(CVect3(0.0f, d, 0.0f));
  }
}

void CCamera::MoveForward(float d) {
  if (d != 0.0f) {
    MoveAlong(d, [](const CVect3& direction, const CVect3&) { return direction; });
  }
}

void CCamera::Strafe(float d) {
  MoveAlong(d, [](const CVect3& direction, const CVect3& up) { return CrossProduct(up, direction); });
}

// The vector shortens as the camera tilts: for direction (0, 0.6, 0.8) it is (0.8, 0, 0), so d =
// 10 moves the camera 8.
void CCamera::StrafeLevel(float d) {
  MoveAlong(d, [](const CVect3& direction, const CVect3&) { return CVect3(direction.z, 0.0f, -direction.x); });
}

void CCamera::Translate(const CVect3& v) { MoveBy(v); }

void CCamera::OrbitAround(float x, float y, float z, float angle) {
  if (Frame() == nullptr) {
    return;
  }
  CVect3 p;
  GetPosition(&p, framework::kWorldFrame);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float dx = p.x - x;
  const float dz = p.z - z;
  // Rotates the offset from the centre in the x-z plane and keeps the height. With the centre at
  // the origin, a camera at x = 1, z = 0 turned by a quarter circle has c = 0 and s = 1, and lands
  // at x = 0, z = 1.
  SetPosition(x + c * dx - s * dz, p.y, z + c * dz + s * dx, framework::kWorldFrame);
  // Starts from the stored heading, not from an angle read back from the frame.
  SetHeading(GetHeading() - angle);
}

void CCamera::TransformPoint(CVect3* out, float x, float y, float z) {
  if (CRepere* frame = Frame()) {
    frame->TransformPoint(out, x, y, z);
  }
}

void CCamera::SetFov(float angle) { m_fov = ClampFov(angle); }

void CCamera::SetActive(bool active) { m_cameraActive = active ? 1 : 0; }

void CCamera::AttachToFrame(framework::FrameLink* frame) {
  if (GetFrame() == nullptr) {
    CObjQRN::AttachToFrame(frame);
  }
  // These look like self-assignments, but the setters are virtual, so a derived camera can act on
  // the values now that a frame is there.
  SetNear(m_near);
  SetFar(m_far);
  SetFov(m_fov);
  const float roll = m_roll;
  // SetRoll turns by stored minus new, so calling it with the value already stored would turn
  // nothing. Clearing the field first makes a stored roll of 0.3 turn the frame by the full -0.3
  // and then be stored again.
  m_roll = 0.0f;
  SetRoll(roll);
}

// The registry is updated before the base class handles the message, and the base class receives
// every message, these two included.
int CCamera::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_ATTACH) {
    RegisterCamera(this);
  } else if (id == EMSG_DETACH) {
    UnregisterCamera(this);
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

int CCamera::GetCategory() const { return kCameraCategory; }

std::uint32_t CCamera::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kCameraFolder, out); }
