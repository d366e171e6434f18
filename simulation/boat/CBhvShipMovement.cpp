// CBhvShipMovement: the per-frame wind query and step, and the restart snapshot.
#include "simulation/boat/CBhvShipMovement.h"

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/detail/BoatConstants.h"
#include "simulation/weather/CMeteoView.h"

// Links a boat to the weather and to race restarts. Each Process call reads the wind at the boat's
// frame and passes it to StepPhysics, which does the moving. SaveState and RestoreState copy the
// same set of values out of and back into the boat and its frame, so a value added to one must be
// added to the other. Both also accept a host that is itself a frame, in which case only position
// and angles are kept.
DEFINE_CLASS_RECORD(CBhvShipMovement, CBhv)

using framework::CVect3;

namespace {

constexpr char kBehaviourName[] = "BhvShipMovement";

// Checks the class before the static cast; null covers both a missing host and one of another
// class.
CBateau* AsBoat(CObjBhv* host) {
  return host != nullptr && host->IsKindOf(CBateau::ClassRecord()->classId) != 0 ? static_cast<CBateau*>(host)
                                                                                 : nullptr;
}

// The frame the snapshot works on: a boat's frame, or the host itself when it is a frame.
framework::FrameLink* SnapshotFrame(CObjBhv* host) {
  if (CBateau* boat = AsBoat(host)) {
    return boat->GetFrame();
  }
  return CRepere::FromNode(host);
}

}  // namespace

CBhvShipMovement::CBhvShipMovement() {
  SetName(kBehaviourName);
  AcceptHostClass(CBateau::ClassRecord()->classId);
}

int CBhvShipMovement::Process() {
  CBateau* boat = AsBoat(GetHost());
  framework::FrameLink* frame = boat != nullptr ? boat->GetFrame() : nullptr;
  CMeteoView* weather = CMeteoView::GetWindView();
  // A null boat has already left frame null, so this test also guards the boat calls below.
  if (frame == nullptr || weather == nullptr) {
    return false;
  }
  CVect3 position;
  frame->GetPosition(&position, framework::kParentFrame);
  float direction = 0.0f;
  float speed = 0.0f;
  weather->GetWindAt(position.x, position.z, &direction, &speed);
  boat->StepPhysics(static_cast<float>(simulation::detail::kTwoPi - direction), speed);
  return true;
}

bool CBhvShipMovement::Start() {
  // The base result is not used; only the presence of a host decides the answer.
  CBhv::Start();
  return GetHost() != nullptr;
}

int CBhvShipMovement::SaveState() {
  if (GetHost() == nullptr) {
    return true;
  }
  if (CBateau* boat = AsBoat(GetHost())) {
    m_savedHeading = boat->GetHeading();
    m_savedSpeed = boat->GetSpeed();
    // Held as a float and cast back to int on restore, which is exact for whole values up to 2^24.
    m_savedRudder = static_cast<float>(boat->GetRudder());
    m_savedSailConfig = boat->GetSailConfig();
    m_savedMainAngle = boat->GetMainAngle();
    m_savedHeadAngle = boat->GetHeadAngle();
    m_savedCapsized = boat->IsCapsized() ? 1 : 0;
  }
  framework::FrameLink* frame = SnapshotFrame(GetHost());
  if (frame == nullptr) {
    return false;
  }
  frame->GetAngles(&m_savedAngles, -1);
  frame->GetPosition(&m_savedPosition, framework::kWorldFrame);
  return true;
}

int CBhvShipMovement::RestoreState() {
  if (GetHost() == nullptr) {
    return true;
  }
  if (CBateau* boat = AsBoat(GetHost())) {
    // Without an earlier SaveState these are the members' initial zeros.
    boat->SetHeading(m_savedHeading);
    boat->SetSpeed(m_savedSpeed);
    boat->SetRudder(static_cast<int>(m_savedRudder), false);
    boat->SetSailConfig(m_savedSailConfig);
    boat->SetMainAngle(m_savedMainAngle);
    boat->SetHeadAngle(m_savedHeadAngle);
    boat->SetCapsized(m_savedCapsized != 0, true);
  }
  framework::FrameLink* frame = SnapshotFrame(GetHost());
  CRepere* repere = CRepere::FromLink(frame);
  // By now a boat's own values have been restored, so false means only that the frame was not
  // placed.
  if (repere == nullptr) {
    return false;
  }
  // Uses the same frame argument as the save, as do the angles with their -1, so the values go
  // back in the space they were read from.
  repere->SetPosition(m_savedPosition, framework::kWorldFrame, true);
  repere->SetAngles(m_savedAngles.x, m_savedAngles.y, m_savedAngles.z, -1, true);
  return true;
}
