// CBateau: construction, Reset, the boat registry, the tuning setters and the scene messages.
#include "simulation/boat/CBateau.h"

#include <algorithm>
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/SimulationLinks.h"
#include "simulation/boat/CVoile.h"
#include "simulation/boat/detail/BoatConstants.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/sea/CMer.h"

// Keeps a boat's basic state: its defaults, its place in the shared list of boats, its tuning
// values and its reaction to scene messages. The constructor runs Reset, which sends several
// values through the setters so that limits and derived values hold from the start. An attach
// message puts the boat in the list and the destructor takes it out. The setters refuse NaN, so a
// bad number leaves the last good value in place.
DEFINE_CLASS_RECORD(CBateau, CObjQRN)

using framework::CVect3;
namespace sd = simulation::detail;

namespace {

constexpr int kShipCategory = 1;
// GetCategory answers this one, while GetDirectory uses the ship category; the two numbers are not
// interchangeable.
constexpr int kBoatMessageCategory = 3;
// speedResponse = kSpeedResponse / inertia; the tangent of 0.9896016785198595 rad.
const float kSpeedResponse = static_cast<float>(std::tan(0.9896016785198595));

constexpr float kDefaultInertia = 10.0f;
constexpr float kDefaultTurnScale = 10.0f;
constexpr float kDefaultTurnOffset = 5.0f;
constexpr float kDefaultDragCoefficient = 0.5f;
constexpr float kDefaultLeewayBase = 3.0f;
constexpr float kDefaultLeewayScale = 10.0f;
constexpr float kDefaultShadowAngle = 0.5f;
constexpr float kDefaultShadowRange = 5.0f;
constexpr float kSmallestShadowRange = 0.01f;
constexpr float kDefaultHeelEasing = 0.5f;
constexpr float kDefaultSurfFactor = 10.0f;
constexpr float kTimeUnit = 0.001f;
// The points Reset adds to the curve member.
constexpr CVect3 kCurvePoints[] = {{1.2f, 13.2f, 0.0f}, {60.0f, 90.0f, 0.0f}, {90.0f, 127.44f, 0.0f}};

}  // namespace

// Brings a finite angle into one turn. fmod keeps the sign, so -1 rad becomes about 5.28. With
// keepFullTurn an exact multiple above one turn gives a full turn instead of 0. Callers must keep
// out infinity and NaN, for which fmod yields no angle.
float sd::WrapTurns(float h, bool keepFullTurn) {
  if (keepFullTurn ? h > kTurn : h > kTwoPi) {
    h = std::fmod(h, kTurn);
    if (keepFullTurn && h == 0.0f) {
      h = kTurn;
    }
  }
  if (h < 0.0f) {
    const float r = std::fmod(h, kTurn);
    h = r < 0.0f ? r + kTurn : 0.0f;
  }
  return h;
}

// The class name is spelt out because virtual calls do not reach derived classes during
// construction.
CBateau::CBateau() { CBateau::Reset(); }

// The boat leaves the list first, so no search finds it half destroyed. Sails may outlive it
// through other references, so each loses its owner pointer.
CBateau::~CBateau() {
  UnregisterBoat();
  for (const NodRef<CVoile>& sail : m_sails) {
    sail->SetOwner(nullptr);
  }
  CObjQRN::Clear();
}

// Made on first use and never deleted, so boats destroyed late in program exit still find the
// list.
CObjectRegistry<CBateau>& CBateau::Boats() {
  static auto* registry = new CObjectRegistry<CBateau>();
  return *registry;
}

// The search keeps a boat from being listed twice when the attach message comes again.
void CBateau::RegisterBoat() {
  for (int i = 0; i < GetBoatCount(); ++i) {
    if (GetBoat(i) == this) {
      return;
    }
  }
  Boats().Register(this);
}

void CBateau::UnregisterBoat() { Boats().Unregister(this); }

void CBateau::ClearBoats() { Boats().Clear(); }

int CBateau::GetBoatCount() { return static_cast<int>(Boats().GetCount()); }

CBateau* CBateau::GetBoat(int index) { return Boats().GetByIndex(index); }

// Puts the boat back to a standing start with the genoa set and no sail objects, heading half a
// turn.
bool CBateau::Reset() {
  m_mainFill = m_headFill = m_mainAngle = m_headAngle = 0.0f;
  m_sailConfig = kConfigGenoa;
  m_polarReselect = 1;
  m_sheetsEased = 0;
  m_currentPolar = nullptr;
  m_mainsail = m_genoa = m_spinnaker = nullptr;
  m_speed = m_targetSpeed = 0.0f;
  SetHeading(static_cast<float>(sd::kPi));
  // Goes through the setter because the speed response has to be derived from the inertia.
  SetInertia(kDefaultInertia);
  m_lastPolarAngle = m_lastPolarWind = 0.0f;
  m_turnScale = kDefaultTurnScale;
  m_turnOffset = kDefaultTurnOffset;
  m_rudder = -1;
  m_dragCoefficient = kDefaultDragCoefficient;
  m_dragFactor = 1.0f;
  SetRudder(0, false);
  m_headingChange = 0.0f;
  m_moves = 1;
  m_stepWindAngle = m_stepWindSpeed = 0.0f;
  m_leewayBase = kDefaultLeewayBase;
  m_leewayScale = kDefaultLeewayScale;
  m_leewayX = m_leewayZ = 0.0f;
  m_fixedSpeed = 0;
  SetHeelScale(kHeelScaleRange.high);
  m_heel = 0.0f;
  for (const CVect3& point : kCurvePoints) {
    m_curve.AddPoint(point.x, point.y, point.z);
  }
  m_broachFactor = 0.0f;
  m_broachThreshold = sd::kQuarterPiF;
  m_broachYaw = 0.0f;
  m_tackKind = kTackNone;
  m_tackTargetAngle = 0.0f;
  BuildManoeuvreTable();
  m_speedFactor = 1.0f;
  m_windVector = CVect3();
  // The setter also fills the squared cosine: 0.5 rad gives about 0.770.
  SetShadowAngle(kDefaultShadowAngle);
  SetShadowRange(kDefaultShadowRange);
  m_heelEasing = kDefaultHeelEasing;
  m_surfFactor = kDefaultSurfFactor;
  m_finishTime = 0;
  m_timeUnit = kTimeUnit;
  return true;
}

// The boat's own reaction comes first, then the base class gets every message and supplies the
// result. A rotation message carries a pointer to a vector in a2, whose y is the heading; a value
// that is not finite is ignored.
int CBateau::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  if (id == EMSG_ROTATION_SET && a2 != 0) {
    const float y = reinterpret_cast<const CVect3*>(a2)->y;
    if (std::isfinite(y)) {
      m_heading = sd::WrapTurns(y, false);
    }
  } else if (id == EMSG_ATTACH) {
    // Detaching does not undo this: the boat stays listed until UnregisterBoat.
    RegisterBoat();
  } else if (id == EMSG_DETACH) {
    // The wakes of this boat's frame leave every sea.
    for (int i = 0; i < CMer::GetSeaCount(); ++i) {
      CMer::GetSea(i)->RemoveWakesOf(GetBoatFrame());
    }
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}

std::uint32_t CBateau::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kShipCategory, out); }

int CBateau::GetCategory() const { return kBoatMessageCategory; }

void CBateau::SetHeading(float heading) {
  if (std::isfinite(heading)) {
    m_heading = sd::WrapTurns(heading, true);
  }
}

// NaN needs its own test, since std::clamp would pass it through; the current value is kept
// instead. Infinities end at the bounds.
float CBateau::Range::Hold(float value, float current) const {
  return std::isnan(value) ? current : std::clamp(value, low, high);
}

// The response must be renewed with every change of inertia: about 1.522 / 10 = 0.152 for an
// inertia of 10. The range's low end must stay above zero for the division.
void CBateau::SetInertia(float inertia) {
  m_inertia = kInertiaRange.Hold(inertia, m_inertia);
  m_speedResponse = kSpeedResponse / m_inertia;
}

void CBateau::SetTurnScale(float scale) { m_turnScale = kTurnScaleRange.Hold(scale, m_turnScale); }

void CBateau::SetTurnOffset(float offset) { m_turnOffset = kTurnOffsetRange.Hold(offset, m_turnOffset); }

void CBateau::SetLeewayBase(float base) { m_leewayBase = kLeewayBaseRange.Hold(base, m_leewayBase); }

void CBateau::SetLeewayScale(float scale) { m_leewayScale = kLeewayScaleRange.Hold(scale, m_leewayScale); }

void CBateau::SetDragCoefficient(float coefficient) {
  m_dragCoefficient = kDragCoefficientRange.Hold(coefficient, m_dragCoefficient);
}

void CBateau::SetHeelScale(float scale) { m_heelScale = kHeelScaleRange.Hold(scale, m_heelScale); }

void CBateau::SetBroachFactor(float factor) { m_broachFactor = kBroachFactorRange.Hold(factor, m_broachFactor); }

// Has a floor of 0 but no ceiling, unlike the setters that use a Range.
void CBateau::SetBroachThreshold(float threshold) {
  if (!std::isnan(threshold)) m_broachThreshold = threshold < 0.0f ? 0.0f : threshold;
}

// A value outside 0..1 is ignored rather than brought to the nearest bound; NaN fails both
// comparisons.
void CBateau::SetHeelEasing(float easing) {
  if (easing >= 0.0f && easing <= 1.0f) {
    m_heelEasing = easing;
  }
}

// Negative values and NaN change nothing, while one above the range is brought to its top.
void CBateau::SetSurfFactor(float factor) {
  if (factor >= 0.0f) {
    m_surfFactor = kSurfFactorRange.Hold(factor, m_surfFactor);
  }
}

void CBateau::SetShadowAngle(float angle) {
  if (std::isnan(angle)) {
    return;
  }
  if (angle < 0.0f) {
    angle = 0.0f;
  } else if (angle > sd::kHalfPi) {
    // Beyond a right angle the squared cosine would grow again, making 120 degrees look like 60.
    angle = sd::kHalfPiF;
  }
  m_shadowAngle = angle;
  // Kept beside the angle, so any other code that writes m_shadowAngle must renew it too.
  const float c = std::cos(angle);
  m_shadowCos2 = c * c;
}

// A range of -3 becomes 0.01; NaN and infinity leave the old range.
void CBateau::SetShadowRange(float range) {
  if (std::isfinite(range)) m_shadowRange = range < 0.0f ? kSmallestShadowRange : range;
}

// Cuts at kMaxDisplayName bytes, not characters, and takes null as an empty name.
void CBateau::SetDisplayName(const char* name) {
  const std::string_view text = name != nullptr ? name : "";
  m_displayName = std::string(text.substr(0, kMaxDisplayName));
}

// A sail type other than the three changes nothing.
void CBateau::SetSailModelName(int sailType, const char* name) {
  const std::string_view text = name != nullptr ? name : "";
  const std::string kept(text.substr(0, kMaxModelName));
  switch (sailType) {
    case CVoile::kGenoa: m_genoaModel = kept; break;
    case CVoile::kSpinnaker: m_spinnakerModel = kept; break;
    case CVoile::kMainsail: m_mainsailModel = kept; break;
    default: break;
  }
}

const std::string& CBateau::GetSailModelName(int sailType) const {
  // Static so that the reference returned for an unknown type stays valid.
  static const std::string kNone;
  switch (sailType) {
    case CVoile::kGenoa: return m_genoaModel;
    case CVoile::kSpinnaker: return m_spinnakerModel;
    case CVoile::kMainsail: return m_mainsailModel;
    default: return kNone;
  }
}

// Only a real change asks for a new polar; setting the same configuration again leaves a pending
// request alone.
void CBateau::SetSailConfig(int config) {
  if (config != m_sailConfig) {
    m_polarReselect = 1;
  }
  m_sailConfig = config;
}

// Null for an index outside the list, so callers can probe without checking the count.
CVoile* CBateau::GetSail(int index) const {
  return index >= 0 && index < GetSailCount() ? m_sails[static_cast<std::size_t>(index)].Get() : nullptr;
}

CRepere* CBateau::GetBoatFrame() const { return CRepere::FromLink(GetFrame()); }

bool CBateau::IsLocalPlayerBoat() {
  // Without a race session no boat is the player's.
  simulation::RaceLink* race = simulation::Find<simulation::RaceLink>();
  return race != nullptr && race->GetPlayerBoat() == this;
}

// Reading clears the request, so one refresh is reported to one caller only.
bool CBateau::TakeCameraRefresh() {
  const bool refresh = m_cameraRefresh != 0;
  m_cameraRefresh = 0;
  return refresh;
}
