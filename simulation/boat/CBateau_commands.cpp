// CBateau: the commands of the player, the AI, the race session and the network: rudder and turn
// radius, automatic tack, sheets, fixed speed, capsizing, finishing, the country flag.
#include <cmath>

#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CBhv.h"
#include "framework/time/GameClock.h"
#include "network/CDPlayEngine.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatConstants.h"
#include "simulation/collision/CBhvCollision.h"
#include "sound/CSound.h"

namespace sd = simulation::detail;

namespace {

// Carries out the commands given to a boat, whether they come from this machine or from received
// messages. Most setters store the new state, return early if nothing changes, and announce the
// change through SendEvent, which lets only the local player's boat speak. The automatic tack is
// set up by StartAutoTack and then steered by StepAutoTack, which the physics step calls while a
// tack is under way and which works through SetRudder. Finishing reuses the sheet, rudder and
// spinnaker commands.
constexpr float kCentredRadius = 60000.0f;
constexpr float kRadiusNumerator = 800.0f;
constexpr float kRadiusScale = 0.1f;
constexpr float kDragScale = 0.00001f;
// Automatic tack rudders: through the wind, through downwind.
constexpr int kTackRudder = 20;
constexpr int kGybeRudder = 30;
// Boat events.
constexpr int kRudderEvent = 5;
constexpr int kSheetsEvent = 8;
constexpr int kFixedSpeedEvent = 9;

}  // namespace

void CBateau::SetRudder(int rudder, bool keepAutoTack) {
  // Stored even when the rudder does not change, so a repeated call leaves the previous and the
  // current rudder equal.
  m_previousRudder = m_rudder;
  if (rudder == m_rudder) {
    return;
  }
  if (!keepAutoTack) {
    m_tackKind = kTackNone;
  }
  m_rudder = rudder;
  // The square makes the loss equal on both sides: a rudder of 20 or -20 gives 1 - 0.004 x the
  // drag coefficient. StepSpeed multiplies the speed by this factor.
  m_dragFactor = 1.0f - static_cast<float>(rudder) * static_cast<float>(rudder) * m_dragCoefficient * kDragScale;
  m_turnRadius = ComputeTurnRadius(rudder);
  SendEvent(kRudderEvent);
}

float CBateau::ComputeTurnRadius(int rudder) const {
  if (rudder == 0) {
    return kCentredRadius;
  }
  const float sign = rudder < 0 ? -1.0f : 1.0f;
  // The radius carries the rudder's sign, and the offset takes the same sign so that both sides
  // mirror each other. With a scale of 1 and an offset of 5, rudder 20 gives (5 + 40) x 0.1 = 4.5
  // and rudder -20 gives -4.5.
  return m_turnScale * (sign * m_turnOffset + kRadiusNumerator / static_cast<float>(rudder)) * kRadiusScale;
}

int CBateau::SessionRole() {
  const CDPlayEngine* network = TheNetworkEngine();
  return network != nullptr ? static_cast<int>(network->GetSessionRole()) : kNoSession;
}

void CBateau::SendEvent(int type) {
  // Boats steered by received messages pass through the same setters; this test keeps them from
  // sending those events out again.
  if (SessionRole() == kNoSession || !IsLocalPlayerBoat()) {
    return;
  }
  SendNetMessage(CDPlayEngine::kToAll, type, 0);
}

void CBateau::SetFixedSpeed(bool fixedSpeed) {
  if ((m_fixedSpeed != 0) == fixedSpeed) {
    return;
  }
  m_fixedSpeed = fixedSpeed ? 1 : 0;
  SendEvent(kFixedSpeedEvent);
}

void CBateau::SetCapsized(bool capsized, bool force) {
  if ((m_capsized != 0) == capsized) {
    return;
  }
  const int role = SessionRole();
  // In a session a machine other than the host changes this only by force, which is how
  // ApplyPeerFlags passes on a received state.
  if (force || role == kNoSession || role == kHostRole) {
    m_capsized = capsized ? 1 : 0;
  }
  SetCollisionKind();
}

void CBateau::SetCollisionKind() {
  // A capsized boat is an obstacle to the others until it is righted.
  if (auto* collision = static_cast<CBhvCollision*>(FindBehaviour(CBhvCollision::ClassRecord()->classId))) {
    collision->SetKind(m_capsized != 0 ? CBhvCollision::kObstacle : CBhvCollision::kBoat);
  }
}

void CBateau::StartAutoTack() {
  m_tackStartAngle = m_trueWindAngle;
  // The target is the same angle on the other side of the wind: 0.8 gives about 5.48 and a tack
  // through the wind, 2.5 gives about 3.78 and one through downwind.
  m_tackTargetAngle = static_cast<float>(sd::kTwoPi - m_trueWindAngle);
  m_tackKind =
      m_trueWindAngle > sd::kThreeHalfPi || m_trueWindAngle < sd::kHalfPi ? kTackThroughWind : kTackThroughDownwind;
}

void CBateau::StepAutoTack() {
  const float a = m_trueWindAngle;
  const float s = m_tackStartAngle;
  const float target = m_tackTargetAngle;
  bool done = false;
  int rudder = 0;
  if (m_tackKind == kTackThroughWind) {
    const bool nearSide = target > sd::kHalfPi;
    // Through the wind the angle wraps at 0. From 0.8 to 5.48 it falls to 0, jumps to about 6.28
    // and falls on; without the 3/2 pi bound the start angle 0.8 would already count as past the
    // target.
    done = nearSide ? a >= sd::kThreeHalfPi && a <= target : a <= sd::kHalfPi && a >= target;
    const int d = nearSide ? 1 : -1;
    // Sailing backwards reverses the turn a rudder gives, so the sign follows the speed.
    rudder = m_speed > 0.0f ? -kTackRudder * d : kTackRudder * d;
  } else {
    done = (s <= target && a >= target) || (s >= target && a <= target);
    const int d = target > a ? 1 : -1;
    rudder = m_speed > 0.0f ? kGybeRudder * d : -kGybeRudder * d;
  }
  if (done) {
    m_tackKind = kTackNone;
    SetRudder(0, false);
  } else {
    // The flag must be true here, or SetRudder would end the tack it is steering.
    SetRudder(rudder, true);
  }
}

void CBateau::SetSheetsEased(bool eased) {
  m_sheetsEased = eased ? 1 : 0;
  if (!IsLocalPlayerBoat()) {
    return;
  }
  // The race-message overlay shows the sheets.
  if (simulation::FrontEndLink* overlay = simulation::Find<simulation::FrontEndLink>()) {
    overlay->PostBoatMessage(eased ? "VOILES_CHOQUEES" : "VOILES_BORDEES");
  }
  PlaySoundByName(eased ? "choquer" : "border", false, true);
  SendEvent(kSheetsEvent);
}

int CBateau::SetFinished(bool finished) {
  if ((m_finished != 0) == finished) {
    return m_finishTime;
  }
  m_finished = finished ? 1 : 0;
  // Taking the finish back leaves the stored time as it was.
  if (!finished) {
    return m_finishTime;
  }
  m_finishTime = framework::TheGameClock().GameTime;
  if (IsLocalPlayerBoat()) {
    SetSheetsEased(true);
    SetRudder(0, false);
    if (CanSpinnakerManoeuvre(kSpiLower)) {
      SetSpinnakerManoeuvre(kSpiLower);
    }
  }
  return m_finishTime;
}

void CBateau::SetCountry(int flagSlot, int country) {
  m_flagSlot = flagSlot;
  m_country = country;
  // The race-message overlay gives the boat its flag picture.
  if (simulation::FrontEndLink* overlay = simulation::Find<simulation::FrontEndLink>()) {
    overlay->AssignFlag(this);
  }
}
