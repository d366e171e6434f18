// CMeteoPoint: set-up, setters, copying, scaling and the frame messages of a weather point.
#include "simulation/weather/CMeteoPoint.h"

#include <algorithm>
#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/WeatherMath.h"

// Keeps a weather point's values and its frame in step, both ways. SetStrength and SetDirection
// push a new value into the frame's scale or angles, while HandleMessage turns a scale or rotation
// made on the frame back into strength and direction by the inverse formulas. When the frame moves
// or turns, the frames below are first shifted the opposite way, so they keep their world places.
// OnChanged climbs the frames to the nearest zone and passes the change on.
DEFINE_CLASS_RECORD(CMeteoPoint, CMeteoBase)

using framework::CVect3;

namespace {

using simulation::kPi;
constexpr int kWeatherCategory = 4;
// Reset's defaults.
constexpr float kDefaultCore = 100.0f;
constexpr float kDefaultStrength = 10.0f;
constexpr float kDefaultSectorEnd = 1.57f;
// The marker's scale is strength × kMarkerPerStrength + kMarkerBase; it is never below the base.
constexpr float kMarkerPerStrength = 0.25f;
constexpr float kMarkerBase = 5.0f;

}  // namespace

CMeteoPoint::CMeteoPoint() { Reset(); }

int CMeteoPoint::Init(const char* name, framework::FrameLink* frame) {
  CObjQRN::OnInit(name, frame);
  const int result = CObjQRN::Init(name, frame);
  Reset();
  return result;
}

bool CMeteoPoint::Reset() {
  m_coreSize = kDefaultCore;
  m_falloff = 1.0f;
  m_sectorOn = 0;
  m_sectorStart = m_sectorStartRaw = 0.0f;
  m_sectorEnd = m_sectorEndRaw = kDefaultSectorEnd;
  // Goes through the setter, as the direction below does, so that an attached frame follows:
  // strength 10 gives scale 7.5, and direction π gives a y angle of 0.
  SetStrength(kDefaultStrength);
  m_exponent = 1.0f;
  SetDirection(kPi);
  return true;
}

int CMeteoPoint::GetCategory() const { return kWeatherCategory; }

CRepere* CMeteoPoint::Frame() const { return CRepere::FromLink(GetFrame()); }

CVect3 CMeteoPoint::WorldPosition() const {
  CVect3 p;
  if (CRepere* frame = Frame()) frame->GetPosition(&p, framework::kWorldFrame);
  return p;
}

void CMeteoPoint::AttachToFrame(framework::FrameLink* frame) {
  CObjQRN::AttachToFrame(frame);
  const float s = m_strength * kMarkerPerStrength + kMarkerBase;
  SetScale(CVect3(s, 1.0f, s));
}

void CMeteoPoint::SetStrength(float strength) {
  // The negated test also refuses NaN, which fails any comparison.
  if (!(strength > 0.0f) || !std::isfinite(strength)) return;
  m_strength = strength;
  ScaleMarker();
}

void CMeteoPoint::ScaleMarker() {
  CRepere* frame = Frame();
  if (frame == nullptr) return;
  const float s = m_strength * kMarkerPerStrength + kMarkerBase;
  const CVect3 scale(s, 1.0f, s);
  frame->SetScale(&scale, true);
}

void CMeteoPoint::SetExponent(float exponent) {
  if (std::isfinite(exponent)) m_exponent = exponent;
}

// AddSource compares the core with squared distances, so 100 means a radius of 10 metres.
void CMeteoPoint::SetCoreSize(float coreSize) {
  if (std::isfinite(coreSize)) m_coreSize = std::fabs(coreSize);
}

void CMeteoPoint::SetFalloff(float falloff) {
  if (falloff > 0.0f && std::isfinite(falloff)) m_falloff = falloff;
}

void CMeteoPoint::SetDirection(float direction) {
  if (!simulation::WrapAngle(direction)) return;
  m_direction = direction;
  m_dirCos = std::cos(direction);
  m_dirSin = std::sin(direction);
  if (CRepere* frame = Frame()) frame->SetAngles(0.0f, kPi - direction, 0.0f, 0, true);
}

// The raw start is kept for the chunk, the wrapped one for the sector test. A start moved past the
// end lifts the end by whole turns: start 6 with end 1.57 gives an end of about 7.85.
void CMeteoPoint::SetSectorStart(float start) {
  float wrapped = start;
  if (!simulation::WrapAngle(wrapped)) return;
  m_sectorStartRaw = start;
  m_sectorStart = wrapped;
  (void)simulation::RaiseToAtLeast(m_sectorEnd, m_sectorStart);
}

void CMeteoPoint::SetSectorEnd(float end) {
  // Works on a copy, so a refused value leaves both the raw and the raised end as they were.
  float raised = end;
  if (!simulation::RaiseToAtLeast(raised, m_sectorStart)) return;
  m_sectorEndRaw = end;
  m_sectorEnd = raised;
}

void CMeteoPoint::CopyFrom(const CMeteoPoint& other) {
  m_sectorStartRaw = other.m_sectorStartRaw;
  m_sectorEndRaw = other.m_sectorEndRaw;
  m_sectorStart = other.m_sectorStart;
  m_sectorEnd = other.m_sectorEnd;
  m_coreSize = other.m_coreSize;
  m_sectorOn = other.m_sectorOn;
  SetStrength(other.m_strength);
  m_exponent = other.m_exponent;
  if (CRepere* frame = Frame()) frame->SetPosition(other.WorldPosition(), framework::kWorldFrame, true);
  SetDirection(other.m_direction);
}

// Leaves the weight unchanged at a place scaled along with the point. Core and falloff act on
// squared distance, hence ratio²: with ratio 2, core 100, falloff 1 and squared distance 500, both
// (500 − 100) × 1 and (2000 − 400) × 0.25 are 400.
void CMeteoPoint::ScaleInPlace(float ratio) {
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) return;
  if (CRepere* frame = Frame()) {
    CVect3 p;
    frame->GetPosition(&p, framework::kParentFrame);
    p.x *= ratio;
    p.z *= ratio;
    frame->SetPosition(p, framework::kParentFrame, false);
  }
  m_coreSize *= ratio * ratio;
  m_falloff /= ratio * ratio;
  simulation::detail::ForEachChildObject<CMeteoPoint>(Frame(), [ratio](CMeteoPoint* point) {
    point->ScaleInPlace(ratio);
    return true;
  });
}

CMeteoElt* CMeteoPoint::FindParentElement() {
  // Starts above the point's own frame and passes over other points, so a point deep in a polyline
  // still finds its zone.
  for (CRepere* frame = Frame() != nullptr ? Frame()->GetParentFrame() : nullptr; frame != nullptr;
       frame = frame->GetParentFrame()) {
    CObjQRN* object = frame->GetAttachedObject();
    if (object != nullptr && object->IsKindOf(CMeteoElt::ClassRecord()->classId) != 0) {
      return static_cast<CMeteoElt*>(object);
    }
  }
  return nullptr;
}

void CMeteoPoint::NotifyParent() {
  if (CMeteoElt* zone = FindParentElement()) zone->OnChanged();
}

void CMeteoPoint::OnChanged() { NotifyParent(); }

// Needs a frame, which HandleMessage has checked. Each child's offset turns by dy about the
// vertical, so (1, 0) becomes (0, −1) for dy = π/2, and the child takes over the x and z tilt that
// the frame gives up.
void CMeteoPoint::TurnChildrenBack(const CVect3& currentOwn, float dy) {
  CRepere* frame = Frame();
  const float c = std::cos(dy);
  const float s = std::sin(dy);
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    CVect3 angles;
    child->GetAngles(&angles, -1);
    child->SetAngles(angles.x + currentOwn.x, angles.y + dy, angles.z + currentOwn.z, -1, false);
    CVect3 p;
    child->GetPosition(&p, framework::kParentFrame);
    child->SetPosition(CVect3(p.x * c + p.z * s, p.y, p.z * c - p.x * s), framework::kParentFrame, false);
  }
}

int CMeteoPoint::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  CRepere* frame = Frame();
  if (id == EMSG_POSITION_SET && a1 != 0 && frame != nullptr) {
    // Present place minus requested place. For a move from x = 10 to 15 the delta is −5: a child
    // at 12 goes to 7, and the frame's move then carries it back to 12.
    const CVect3 delta = WorldPosition() - *reinterpret_cast<const CVect3*>(a1);
    for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
      CVect3 p;
      child->GetPosition(&p, framework::kWorldFrame);
      child->SetPosition(p + delta, framework::kWorldFrame, false);
    }
  } else if (id == EMSG_ROTATION_SET && a1 != 0 && a2 != 0 && frame != nullptr) {
    float direction = kPi - reinterpret_cast<const CVect3*>(a2)->y;
    if (simulation::WrapAngle(direction)) {
      // Written directly, since SetDirection would turn the frame again from within its own
      // rotation message.
      m_direction = direction;
      m_dirCos = std::cos(direction);
      m_dirSin = std::sin(direction);
    }
    CVect3& own = *reinterpret_cast<CVect3*>(a1);
    own.x = own.z = 0.0f;
    CVect3 current;
    frame->GetAngles(&current, -1);
    TurnChildrenBack(current, current.y - own.y);
  } else if (id == EMSG_SCALE_SET && a1 != 0) {
    CVect3& requested = *reinterpret_cast<CVect3*>(a1);
    const float x = std::max(requested.x, kMarkerBase);
    requested = CVect3(x, 1.0f, x);
    // The inverse of ScaleMarker: 7.5 gives strength 10, and the lower bound of 5 gives 0, so the
    // strength cannot turn negative here.
    if (std::isfinite(x)) m_strength = (x - kMarkerBase) / kMarkerPerStrength;
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}
