// CBateau: the per-frame physics step: the capsized branch, and for an upright boat the true
// wind, heel, polar speed, sail trim, broach, the turn on an arc, leeway, network corrections and
// the frame's new position and angles; the crew posture chosen each step.
#include <algorithm>
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/time/GameClock.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"
#include "simulation/boat/detail/BoatConstants.h"
#include "simulation/course/CParcours.h"
#include "simulation/crew/CEquipe.h"

using framework::CVect3;
namespace sd = simulation::detail;

namespace {

// Capsized: the roll grows by this per step until the boat is over (beyond the limit), and the
// speed halves every step.
constexpr float kCapsizeRollStep = 0.05f;
constexpr float kCapsizedRoll = 3.14f;
constexpr float kCapsizedSpeedLoss = 0.5f;
// A turn on an arc of a smaller radius (metres) sails straight on.
constexpr float kSmallestTurnRadius = 0.01f;
// Below this speed (knots) the helm turns the boat as it would at this speed: turned only by its
// way through the water, a boat stopped head to wind, or against another hull, could never be
// steered off again.
constexpr double kSteerageSpeed = 3.0;
// Speed held while fixedSpeed is set, and the target used when the polar answers exactly 0.
constexpr float kFixedSpeed = 20.0f;
constexpr float kSmallestTarget = 0.1f;
// Eased sheets: w x (kEasedSlope x atan(4a - 11) + kEasedOffset).
constexpr double kEasedSlope = 0.3;
constexpr double kEasedOffset = 0.445;
// Network corrections are blended in at this fraction per second.
constexpr float kCorrectionRate = 0.25f;
// Heel: degrees to radians, and its limit in degrees.
constexpr double kDegreesToRadians = 0.017453292522222223;
constexpr float kMaxHeelDegrees = 90.0f;
// Sheets trimmed: a genoa angle smaller than 10 degrees in size becomes 10 degrees.
constexpr double kSmallestGenoaAngle = 0.17453292522222222;
constexpr float kSmallestGenoaAngleF = 0.17453292f;
constexpr float kLuffFreeTarget = 2.0f;
constexpr float kSpinnakerFill = 1.0f;
// Crew posture codes (posture index + 10).
enum : int {
  kPreStartFar = 10,
  kPreStartNear = 11,
  kRacingFarUpwind = 12,
  kRacingNearUpwind = 13,
  kRacingFarDownwind = 14,
  kRacingNearDownwind = 15,
  kSpinnakerUpFar = 16,
  kSpinnakerUpNear = 17,
  kSpinnakerDownFar = 18,
  kSpinnakerDownNear = 19,
};

// sin a, sin 2a and sin 3a from one sine and one cosine.
struct Sines {
  explicit Sines(double a) : once(std::sin(a)) {
    const double c = std::cos(a);
    twice = 2.0 * once * c;
    thrice = once * (3.0 - 4.0 * once * once);
  }
  double once;
  double twice = 0.0;
  double thrice = 0.0;
};

// 0.1 x (4 sin 2a + sin 3a + 5 sin a): the heel shape under the genoa, and the leeway's.
double GenoaHeelShape(double a) {
  const Sines sines(a);
  return 0.1 * (4.0 * sines.twice + sines.thrice + 5.0 * sines.once);
}

}  // namespace

void CBateau::StepPhysics(float windDirection, float windSpeed) {
  if (GetBoatFrame() == nullptr) {
    return;
  }
  if (m_capsized != 0) {
    StepCapsized();
  } else {
    StepUpright(windDirection, windSpeed);
  }
}

void CBateau::StepCapsized() {
  CRepere* frame = GetBoatFrame();
  CVect3 angles;
  frame->GetAngles(&angles, -1);
  if (angles.z >= -kCapsizedRoll && angles.z <= kCapsizedRoll) {
    angles.z += m_mainAngle > 0.0f ? kCapsizeRollStep : -kCapsizeRollStep;
    frame->SetAngles(angles.x, angles.y, angles.z, -1, true);
  } else {
    if (m_crew && m_crew->AreMembersVisible()) {
      m_crew->SetMembersVisible(false);
    }
    for (const NodRef<CVoile>& sail : m_sails) {
      if (sail->IsVisibleByte()) {
        sail->SetVisible(false);
      }
    }
  }
  m_speed *= kCapsizedSpeedLoss;
}

void CBateau::StepUpright(float windDirection, float windSpeed) {
  CRepere* frame = GetBoatFrame();
  m_windSpeedIn = windSpeed;
  m_windDirectionIn = windDirection;
  float w = windSpeed;
  const float dtMs = static_cast<float>(framework::TheGameClock().FrameTime);
  const float t = dtMs * m_timeUnit;
  float a = static_cast<float>(sd::kPi - (windDirection - m_heading));
  if (a < 0.0f) a += sd::kTurn;
  if (a > sd::kTurn) a -= sd::kTurn;
  m_trueWindAngle = a;
  if (m_sheetsEased != 0) {
    const float side = a <= sd::kPi ? a : sd::kTurn - a;
    w = static_cast<float>(w * (kEasedSlope * std::atan(4.0f * side - 11.0f) + kEasedOffset));
  }
  if (m_tackKind != kTackNone) {
    StepAutoTack();
  }
  UpdateSpinnakerManoeuvre(dtMs * 0.001f);
  UpdateWindVector(windDirection, w);
  CVect3 angles;
  frame->GetAngles(&angles, -1);
  const float r0 = angles.z;
  ComputeHeel(a, &w);
  m_heel = r0 - (r0 - m_heel) * std::min(t, 1.0f) * m_heelEasing;
  if (a != m_lastPolarAngle || w != m_lastPolarWind) {
    EvaluatePolar(a, w, windSpeed);
  }
  UpdateCrewPosture();
  StepSpeed(t);
  StepBroach();
  CVect3 position;
  frame->GetPosition(&position, framework::kParentFrame);
  position = position + StepTurn(t);
  ComputeLeeway(a, w);
  position.x += t * m_leewayX;
  position.z += t * m_leewayZ;
  const float c = t * kCorrectionRate;
  if (SessionRole() != kNoSession) {
    position.x += c * m_correctionX;
    m_correctionX -= c * m_correctionX;
    position.z += c * m_correctionZ;
    m_correctionZ -= c * m_correctionZ;
  }
  if (m_moves != 0) {
    frame->SetPosition(position, framework::kParentFrame, true);
  }
  angles.y += m_broachYaw + m_headingChange + c * m_correctionHeading;
  m_correctionHeading -= c * m_correctionHeading;
  frame->SetAngles(angles.x, angles.y, m_heel, -1, true);
  m_stepWindAngle = a;
  m_stepWindSpeed = w;
}

void CBateau::SelectPolar() {
  for (const NodRef<CVPP>& polar : m_polars) {
    m_currentPolar = polar.Get();
    if (polar->GetConfig() == m_sailConfig) {
      break;
    }
  }
  m_polarReselect = 0;
}

void CBateau::EvaluatePolar(float trueWindAngle, float w, float windSpeed) {
  if (m_polarReselect != 0) {
    SelectPolar();
  }
  // A boat without a polar keeps the target speed it has.
  if (m_currentPolar != nullptr) {
    const float target = m_currentPolar->Evaluate(trueWindAngle, w);
    m_targetSpeed = target == 0.0f ? kSmallestTarget : target;
  }
  m_lastPolarAngle = trueWindAngle;
  m_lastPolarWind = w;
  TrimSails(trueWindAngle, windSpeed);
}

void CBateau::StepSpeed(float t) {
  const float surf = GetSurfTerm();
  if (m_fixedSpeed != 0) {
    m_speed = kFixedSpeed;
    return;
  }
  const double closing = sd::kTwoOverPi * std::atan(t * m_speedResponse);
  m_speed = static_cast<float>((m_speed + closing * (surf + m_speedFactor * m_targetSpeed - m_speed)) * m_dragFactor);
}

void CBateau::StepBroach() {
  m_broachYaw = 0.0f;
  if (m_sailConfig != kConfigSpinnaker || !(m_heel > m_broachThreshold || m_heel < -m_broachThreshold)) {
    return;
  }
  const float e = m_heel > 0.0f ? m_heel - m_broachThreshold : m_heel + m_broachThreshold;
  m_broachYaw = e * e * e * m_broachFactor;
  SetHeading(m_heading + m_broachYaw);
}

CVect3 CBateau::StepTurn(float t) {
  const float h0 = m_heading;
  const double length = static_cast<double>(t) * m_speed * sd::kMetresPerKnotSecond;
  if (!(std::fabs(m_turnRadius) >= kSmallestTurnRadius)) {
    // A radius of 0 or next to it (a turn scale of 0 from a file) has no arc: the boat sails
    // straight on rather than spinning by a heading change beyond any float.
    m_headingChange = 0.0f;
    return CVect3(static_cast<float>(length * std::sin(h0)), 0.0f, static_cast<float>(length * std::cos(h0)));
  }
  const bool steerage = std::fabs(m_speed) < kSteerageSpeed;
  const double way = steerage ? std::copysign(kSteerageSpeed, static_cast<double>(m_speed)) : m_speed;
  const double change = static_cast<double>(t) * way * sd::kMetresPerKnotSecond / m_turnRadius;
  m_headingChange = static_cast<float>(change);
  SetHeading(h0 + m_headingChange);
  const double middle = h0 + change / 2.0;
  // The chord of the arc from h0 through `change`, written so that the tiny turns of a centred
  // rudder (radius 60000) keep their length in float. A boat pivoting faster than its way carries
  // it round moves its own short way along the middle heading.
  const double chord = steerage ? length : 2.0 * m_turnRadius * std::sin(change / 2.0);
  return CVect3(static_cast<float>(chord * std::sin(middle)), 0.0f, static_cast<float>(chord * std::cos(middle)));
}

void CBateau::ComputeHeel(float trueWindAngle, float* w) {
  const double a = trueWindAngle;
  double f = 1.0 - 1.0 / (10.0 * (sd::kPi - 2.0 * std::fabs(m_heel)));
  if (f <= 0.0) {
    f = 0.01;
  }
  *w = static_cast<float>(*w * f);
  const float p = (0.3f * *w - 1.0f / (*w + 0.3f) + 3.0f) * m_heelScale;
  double q = 0.0;
  if (m_sailConfig == kConfigGenoa) {
    q = GenoaHeelShape(a);
  } else if (m_sailConfig == kConfigSpinnaker) {
    const Sines sines(a);
    q = 0.15 * (2.5 * sines.twice + 1.8 * sines.thrice + 8.0 * sines.once);
  }
  const float degrees = std::clamp(static_cast<float>(p * q), -kMaxHeelDegrees, kMaxHeelDegrees);
  m_heel = static_cast<float>(-degrees * kDegreesToRadians);
}

void CBateau::TrimSails(float trueWindAngle, float windSpeed) {
  const double a = trueWindAngle;
  const double d = sd::kTwoPi - a;
  const double e = sd::kPi - a;
  const bool far = a >= sd::kPi;
  float luff = windSpeed;
  if (m_sheetsEased != 0) {
    if (far) {
      m_mainAngle = a > sd::kThreeHalfPi ? static_cast<float>(d) : sd::kHalfPiF;
    } else {
      m_mainAngle = a >= sd::kHalfPi ? -sd::kHalfPiF : -trueWindAngle;
    }
    if (m_sailConfig == kConfigGenoa) {
      m_headAngle = m_mainAngle;
    } else if (m_sailConfig == kConfigSpinnaker) {
      m_headAngle = static_cast<float>(e * -0.7);
    }
  } else {
    luff = m_targetSpeed >= kLuffFreeTarget ? 0.0f : windSpeed;
    const double side = far ? d : a;
    const double half = side / 2.0;
    const double opening = (1.0 - std::exp(-(half * half) * (half * half))) * sd::kHalfPi;
    m_mainAngle = static_cast<float>(far ? opening : -opening);
    if (m_sailConfig == kConfigGenoa) {
      m_headAngle = m_mainAngle;
      if (m_headAngle != 0.0f && std::fabs(m_headAngle) < kSmallestGenoaAngle) {
        m_headAngle = std::copysign(kSmallestGenoaAngleF, m_headAngle);
      }
    } else if (m_sailConfig == kConfigSpinnaker) {
      m_headAngle = static_cast<float>(luff != 0.0f ? e * 0.35 : e * 0.7);
    }
    m_mainFill = m_mainAngle * m_mainAngle * 0.05f + 0.2f;
    if (m_sailConfig == kConfigGenoa) {
      m_headFill = m_mainFill;
    } else if (m_sailConfig == kConfigSpinnaker) {
      m_headFill = kSpinnakerFill;
    }
  }
  ApplySailTrim(luff, windSpeed);
}

void CBateau::ApplySailTrim(float luff, float windSpeed) {
  if (m_sails.empty()) {
    CollectSails();
  }
  for (const NodRef<CVoile>& sail : m_sails) {
    const int type = sail->GetType();
    const bool trimmed = type == CVoile::kMainsail || (type == CVoile::kGenoa && m_sailConfig == kConfigGenoa) ||
                         (type == CVoile::kSpinnaker && m_sailConfig == kConfigSpinnaker);
    if (trimmed) {
      const bool head = type != CVoile::kMainsail;
      sail->SetTargetAngle(head ? m_headAngle : m_mainAngle);
      sail->SetFill(head ? m_headFill : m_mainFill);
      sail->SetLuff(luff, windSpeed);
    }
    if (type == CVoile::kGenoa) {
      m_genoa = sail.Get();
    } else if (type == CVoile::kSpinnaker) {
      m_spinnaker = sail.Get();
    } else if (type == CVoile::kMainsail) {
      m_mainsail = sail.Get();
    }
  }
}

void CBateau::ComputeLeeway(float trueWindAngle, float w) {
  const double s = GenoaHeelShape(trueWindAngle);
  const double k = 0.1 * (sd::kHalfPi - std::atan(4.0 * m_speed) + 4.0 * m_leewayBase);
  const double m = s * k * w * m_leewayScale;
  const double divisor = static_cast<double>(m_inertia) * 10.0;
  const double direction = m_heading + sd::kHalfPiF;
  m_leewayX = static_cast<float>(std::sin(direction) * m / divisor);
  m_leewayZ = static_cast<float>(std::cos(direction) * m / divisor);
}

float CBateau::GetSurfTerm() {
  CVect3 angles;
  if (framework::FrameLink* frame = GetFrame()) {
    frame->GetAngles(&angles, -1);
  }
  return angles.x * m_surfFactor;
}

void CBateau::UpdateCrewPosture() {
  if (!m_crew) {
    TakeCrewFromFrame();
    if (!m_crew) {
      return;
    }
    m_crew->SetPosture(CEquipe::kFirstPostureCode);
  }
  m_crew->MoveToPosture(ChooseCrewPosture(m_trueWindAngle));
}

int CBateau::ChooseCrewPosture(float trueWindAngle) {
  const bool far = trueWindAngle > sd::kPi;
  const bool upwind = trueWindAngle <= sd::kHalfPi || trueWindAngle >= sd::kThreeHalfPi;
  switch (m_spiCurrent) {
    case kSpiPrepare:
    case kSpiHoist:
    case kSpiPrepared: return far ? kSpinnakerUpFar : kSpinnakerUpNear;
    case kSpiLower:
    case kSpiStow:
    case kSpiLowered: return far ? kSpinnakerDownFar : kSpinnakerDownNear;
    default: break;
  }
  // Without a current course the boats are racing.
  const CParcours* course = CParcours::GetCurrent();
  const bool racing = course == nullptr || course->IsStarted();
  if (!racing) {
    return far ? kPreStartFar : kPreStartNear;
  }
  if (far) {
    return upwind ? kRacingFarUpwind : kRacingFarDownwind;
  }
  return upwind ? kRacingNearUpwind : kRacingNearDownwind;
}
