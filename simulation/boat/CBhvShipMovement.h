// CBhvShipMovement: the behaviour that drives a boat: the wind at the boat into the boat's
// physics step once per frame, and the boat's state saved and restored for race restarts.
#pragma once

#include <cstdint>

#include "framework/math/CVect3.h"
#include "framework/objects/CBhv.h"

// Its host must be a boat (class CBateau). Process asks the active weather view for the wind at
// the host frame's position and runs the boat's StepPhysics with the direction turned into the
// step's convention (2pi minus it); without a host or a weather view it does nothing and answers
// false, so the boat keeps its speed and position. The snapshot holds the frame's world position
// and own angles and, for a boat, its heading, speed, rudder, sail configuration, sail angles and
// capsized flag.
class CBhvShipMovement : public CBhv {
 public:
  CBhvShipMovement();

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  int Process() override;
  // True with a host.
  bool Start() override;
  // True without a host; false when the host (or, for a boat, its frame) has no frame.
  int SaveState() override;
  int RestoreState() override;

 private:
  framework::CVect3 m_savedPosition;
  framework::CVect3 m_savedAngles;
  float m_savedHeading = 0.0f;
  float m_savedSpeed = 0.0f;
  float m_savedRudder = 0.0f;
  std::int32_t m_savedSailConfig = 0;
  float m_savedMainAngle = 0.0f;
  float m_savedHeadAngle = 0.0f;
  std::uint8_t m_savedCapsized = 0;
};
