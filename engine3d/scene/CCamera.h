// CCamera: the camera game object: its lens settings (field of view, roll, heading, pitch, near
// and far), the moves it carries out on its frame, its registration in the camera registry while
// its frame is in the scene, and its file ("CAME" root, "SCAM" with "CCAM", "FCAM", "RCAM",
// "LCAM", "ACAM"). The object factory makes the engine-side CGMCamera for this class.
#pragma once

#include <cstdint>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/objects/CObjQRN.h"
#include "framework/services/SceneLinks.h"

class CRepere;

// The point of view is the camera's frame (a CRepere). Operations that need the frame do nothing
// without one (outputs are left as they are); settings (target, fov, roll, heading, pitch, near,
// far) are stored all the same. Moves and turns go through the frame with notify set, so the
// camera receives the frame's position and rotation messages. Angles in radians, distances in
// metres. Frame arguments as for CRepere (world, parent, or CRepere::RefTo(frame)).
class CCamera : public CObjQRN {
 public:
  // fov 0 is given a usable value by SetFov before the camera is drawn through.
  static constexpr float kSmallestFov = 0.00001f;
  static constexpr float kLargestFov = 1.57074f;

  // Lens defaults (fov 0, heading 3.1415, near 0.5, far 20000); the current camera index
  // becomes 0.
  CCamera();
  // Leaves the camera registry.
  ~CCamera() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The value SetFov stores: 0 or less (or not a number) becomes kSmallestFov, from 1.57075 on
  // kLargestFov.
  static float ClampFov(float angle);

  virtual void GetPosition(framework::CVect3* out, framework::FrameReference reference);
  virtual void SetTarget(const framework::CVect3& target);
  virtual void GetUpVector(framework::CVect3* up, framework::FrameReference reference);
  virtual void GetAxes(framework::CVect3* direction, framework::CVect3* up, framework::FrameReference reference);
  virtual void SetPosition(float x, float y, float z, framework::FrameReference reference);
  // Turns the frame to look at the point (given in the reference's coordinates) with the up axis
  // in the direction's vertical plane; the point becomes the target.
  virtual void LookAt(float x, float y, float z, framework::FrameReference reference);
  // The direction, keeping the frame's current up.
  virtual void SetDirection(const framework::CVect3& direction, framework::FrameReference reference);
  virtual void SetAxes(const framework::CVect3& direction, const framework::CVect3& up,
                       framework::FrameReference reference);
  // Turns the world axes about the direction by (stored roll - angle); stores angle.
  virtual void SetRoll(float angle);
  virtual float GetRoll() const { return m_roll; }
  // Replace the frame's own y (heading) or x (pitch) angle; store the angle.
  virtual void SetHeading(float angle);
  virtual void SetPitch(float angle);
  // Nothing for 0; else the world position moves by d times the up axis (parent's coordinates).
  virtual void MoveUp(float d);
  // Nothing for 0; else the world height grows by d.
  virtual void Raise(float d);
  // Nothing for 0; else the world position moves by d times the direction (parent's coordinates).
  virtual void MoveForward(float d);
  // Sideways along up x direction (parent's coordinates).
  virtual void Strafe(float d);
  // Sideways along the level vector (direction.z, 0, -direction.x), not normalised.
  virtual void StrafeLevel(float d);
  virtual void Translate(const framework::CVect3& v);
  // Turns the world position about the vertical through (x, y, z) by angle and lowers the heading
  // by angle.
  virtual void OrbitAround(float x, float y, float z, float angle);
  virtual void TransformPoint(framework::CVect3* out, float x, float y, float z);
  virtual float GetFov() const { return m_fov; }
  // The device's value: 0 here, the aspect ratio of the engine-side camera.
  virtual float GetDeviceValue() const { return 0.0f; }
  virtual float GetHeading() const { return m_heading; }
  virtual float GetPitch() const { return m_pitch; }
  // Stores ClampFov(angle).
  virtual void SetFov(float angle);
  virtual void SetDeviceValue(float) {}
  virtual float GetNear() const { return m_near; }
  virtual float GetFar() const { return m_far; }
  virtual void SetNear(float value) { m_near = value; }
  virtual void SetFar(float value) { m_far = value; }

  const framework::CVect3& GetTarget() const { return m_target; }
  bool IsCameraActive() const { return m_cameraActive != 0; }

  // The camera's own active byte.
  void SetActive(bool active) override;
  // Attaches to the frame only when the camera has none yet; then, in every case, near, far and
  // fov are set again and the stored roll is applied afresh to the frame.
  void AttachToFrame(framework::FrameLink* frame) override;
  // EMSG_ATTACH registers the camera, EMSG_DETACH unregisters it; then the game object's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  // 1.
  int GetCategory() const override;
  // "atom/camera/" through the archive manager; kErrNoCategoryFolder (0x10010010) without it or the folder.
  std::uint32_t GetDirectory(std::string& out) override;
  // "CAME", version 1, then the chunks.
  std::uint32_t WriteFile() override;
  // The behaviour owner's chunks, then "SCAM" (no game-object chunk). The settings are stored as
  // read and reach the frame when the camera is attached; "ACAM" sets the scale. A sub-chunk cut
  // short gives kErrChunkRead (0x10010012). Read kErrChunkRead (0x10010012) / kErrWrongTag (0x10010013), write
  // kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

 protected:
  // The frame, or null while the camera has none.
  CRepere* Frame() const;

 private:
  // Moves the world position by v.
  void MoveBy(const framework::CVect3& v);
  // Moves the world position by d times the vector `along` makes of the axes (parent's
  // coordinates); nothing without a frame.
  void MoveAlong(float d, framework::CVect3 (*along)(const framework::CVect3& direction, const framework::CVect3& up));

  framework::CVect3 m_target;
  float m_fov = 0.0f;
  float m_roll = 0.0f;
  float m_pitch = 0.0f;
  float m_heading = 3.1415f;
  float m_near = 0.5f;
  float m_far = 20000.0f;
  std::uint8_t m_cameraActive = 0;
};
