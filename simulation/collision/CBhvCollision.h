// CBhvCollision: the behaviour that makes its host take part in collisions: it registers the host
// with the collision manager, measures the host's velocity and turn rate every frame, and carries
// the host's collision settings (wreck speed, kind); its chunks ("BHCO" root, "SBCO" holding
// "BCOD").
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhvSenderMsg.h"

class CObjQRN;
class CRepere;

// The host is a frame (the object is the frame's attached object) or a game object (the frame is
// the object's frame). Velocity and turn rate are measured only for a host that can move (a boat,
// or a host with an animation behaviour); they start at 0 from the host's place at Start and Reset,
// and measure the host's own motion: a move the collision response makes is left out.
// The sender part of the base is not used: Process sends nothing and the file holds the plain
// behaviour's chunks.
class CBhvCollision : public CBhvSenderMsg {
 public:
  // What the response does with the host.
  static constexpr std::int32_t kObstacle = 0;
  static constexpr std::int32_t kBoat = 1;
  static constexpr std::int32_t kMark = 2;
  // Metres per millisecond to knots (1000 / 0.514).
  static constexpr float kKnotsPerMetrePerMs = 1945.5253f;

  // Name "BhvCollision", wreck speed 10, kind 0.
  CBhvCollision();
  // Leaves the collision manager when it still holds the object (no call on the object itself,
  // which may be going).
  ~CBhvCollision() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The sender's start (false stops there); false without a host, a collision manager, a frame or
  // an object. Notes whether the host can move, registers the host, lets its data cache find its
  // box frames and starts measuring from the host's place; true.
  bool Start() override;
  // The sender's reset (false stops there); measuring starts again from the host's place; true.
  bool Reset() override;
  // Measures the host's world position every frame; for a moving host also its velocity (knots)
  // and the turn rate of its movement's direction (per second) over the frame. 0 without a host
  // or frame, else 1.
  int Process() override;
  // With a collision manager and a host: EMSG_ATTACH registers and EMSG_DETACH unregisters the
  // host; EMSG_GROUP_JOIN and EMSG_GROUP_LEAVE do the same when their first argument is the host's
  // frame. Then the plain behaviour's handling.
  int HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) override;
  using CBhvSenderMsg::CopyFrom;
  // The plain behaviour's copy (1 when it fails), then wreck speed and kind; 0.
  int CopyFrom(CBhv* other) override;

  // Root "BHCO" (another root: kErrChunkRead (0x10010012)), version 1, then WriteChunk.
  std::uint32_t ReadFile() override;
  std::uint32_t WriteFile() override;
  // The plain behaviour's chunks, then "SBCO" with "BCOD" (version 2: f32 wreck speed, u16 kind;
  // version 1 holds the wreck speed alone). Read kErrChunkRead (0x10010012) / kErrWrongTag
  // (0x10010013), write kErrChunkWrite (0x10010011).
  std::uint32_t ReadChunk() override;
  std::uint32_t WriteChunk() override;

  // The closing speed (m/s) above which a boat touching the host is wrecked.
  float GetWreckSpeed() const { return m_wreckSpeed; }
  void SetWreckSpeed(float speed) { m_wreckSpeed = speed; }
  std::int32_t GetKind() const { return m_kind; }
  void SetKind(std::int32_t kind) { m_kind = kind; }
  bool IsMoving() const { return m_moving != 0; }
  const framework::CVect3& GetVelocity() const { return m_velocity; }
  const framework::CVect3& GetTurnRate() const { return m_turnRate; }
  const framework::CVect3& GetPosition() const { return m_position; }
  // The collision response moved the host by `shift` (world metres) after this frame's measure; the
  // next measure leaves that push out, so that a push never reads as speed.
  void LeaveOutMove(const framework::CVect3& shift) { m_previousPosition = m_previousPosition + shift; }

  // The frame and object a host stands for (see the class comment); false when either is missing.
  static bool ResolveHost(CObjBhv* host, CRepere** frame, CObjQRN** object);

 private:
  // Position and direction of the host now, as the previous ones, velocity and turn rate 0.
  void RestartMeasure();
  // The host's frame, or null.
  CRepere* HostFrame() const;

  float m_wreckSpeed = 10.0f;
  std::int32_t m_kind = kObstacle;
  std::uint8_t m_moving = 0;
  framework::CVect3 m_velocity;
  framework::CVect3 m_turnRate;
  framework::CVect3 m_previousDirection;
  framework::CVect3 m_direction;
  framework::CVect3 m_previousPosition;
  framework::CVect3 m_position;
  // The object registered by Start, for the destructor.
  CObjQRN* m_registered = nullptr;
};
