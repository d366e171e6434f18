// CMeteoElt: set-up, setters, marker colours, scaling and the frame messages of a weather zone.
#include "simulation/weather/CMeteoElt.h"

#include <cmath>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/detail/ChildObjects.h"
#include "simulation/weather/CMeteoPoint.h"
#include "simulation/weather/CMeteoView.h"

// Keeps a weather zone's settings consistent from start-up through editing. Initialisation ends in
// a reset to the defaults, and from then on the float setters refuse values that would upset the
// wind calculation, leaving the old ones in place. Frame messages arrive before the base class
// handles them, so rotation and scale requests are altered first, and the zone's points and its
// enclosing view follow the change.
DEFINE_CLASS_RECORD(CMeteoElt, CMeteoBase)

using framework::CVect3;

namespace {

// Reset's defaults.
constexpr float kDefaultExtent = 50.0f;
constexpr float kDefaultWeightFactor = 1000000.0f;
constexpr float kDefaultSpeed = 10.0f;
constexpr float kDefaultDirection = 4.74f;
constexpr float kDefaultParameterA = 10.0f;
constexpr float kDefaultParameterB = 5.0f;
// SetParameterB keeps values above this.
constexpr float kParameterBFloor = 4.9f;
constexpr int kWeatherFolder = 5;
constexpr int kWeatherCategory = 4;

constexpr CMeteoBase::MarkerColour kReplacingColour{1.0f, 1.0f, 0.0f, 0.0f};
constexpr CMeteoBase::MarkerColour kAddingColour{0.0f, 0.0f, 1.0f, 0.0f};
constexpr CMeteoBase::MarkerColour kAddingOtherColour{1.0f, 0.0f, 0.0f, 0.0f};
constexpr CMeteoBase::MarkerColour kOtherModeColour{0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

// The cosine and sine members start at 0, so the default direction goes through its setter to make
// them match the angle.
CMeteoElt::CMeteoElt() { SetBaseDirection(kDefaultDirection); }

int CMeteoElt::Init(const char* name, framework::FrameLink* frame) {
  const int result = CObjQRN::Init(name, frame);
  Reset();
  return result;
}

int CMeteoElt::OnInit(const char*, framework::FrameLink*) {
  ResolveBox();
  return 0;
}

// Assigns most fields directly, so the mode goes back to 0 without recolouring the marker. The box
// reference is dropped together with its id, so a later lookup cannot return the old box.
bool CMeteoElt::Reset() {
  m_extentX = m_extentZ = kDefaultExtent;
  m_nominalSize = CVect3(kDefaultExtent, 1.0f, kDefaultExtent);
  m_weightFactor = kDefaultWeightFactor;
  m_baseSpeed = kDefaultSpeed;
  SetBaseDirection(kDefaultDirection);
  m_driftOffset = 0.0f;
  m_parameterA = kDefaultParameterA;
  m_parameterB = kDefaultParameterB;
  m_mode = kModeIgnored;
  m_useSpeed = m_useDirection = 1;
  m_driftOn = 0;
  m_period = m_timer = m_initialAge = 0.0f;
  m_boxId = 0;
  m_box.Reset();
  return true;
}

std::uint32_t CMeteoElt::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kWeatherFolder, out); }

int CMeteoElt::GetCategory() const { return kWeatherCategory; }

void CMeteoElt::SetSizeZ(float z) {
  // The nominal and the effective extent change together. Zero, negative, infinite and NaN sizes
  // leave both as they were.
  if (z > 0.0f && std::isfinite(z)) m_nominalSize.z = m_extentZ = z;
}

void CMeteoElt::SetSizeX(float x) {
  if (x > 0.0f && std::isfinite(x)) m_nominalSize.x = m_extentX = x;
}

void CMeteoElt::SetBaseSpeed(float speed) {
  if (speed > 0.0f && std::isfinite(speed)) m_baseSpeed = speed;
}

void CMeteoElt::SetBaseDirection(float angle) {
  if (!std::isfinite(angle)) return;
  // The angle's cosine and sine are stored with it, so the three must change together; a refused
  // angle touches none of them.
  m_baseDirection = angle;
  m_baseCos = std::cos(angle);
  m_baseSin = std::sin(angle);
}

void CMeteoElt::SetWeightFactor(float factor) {
  if (std::isfinite(factor)) m_weightFactor = factor;
}

void CMeteoElt::SetDriftOffset(float offset) {
  if (std::isfinite(offset)) m_driftOffset = offset;
}

void CMeteoElt::SetParameterB(float value) {
  // The floor itself is refused: 4.9 keeps the old value, 5.0 is taken.
  if (value > kParameterBFloor && std::isfinite(value)) m_parameterB = value;
}

void CMeteoElt::SetParameterA(float value) {
  if (value > 0.0f && std::isfinite(value)) m_parameterA = value;
}

void CMeteoElt::ApplySizeAndWind(const CVect3& size, float weightFactor, float speed, float direction) {
  SetSizeX(size.x);
  SetSizeZ(size.z);
  SetWeightFactor(weightFactor);
  SetBaseSpeed(speed);
  SetBaseDirection(direction);
}

void CMeteoElt::SetMode(int mode) {
  m_mode = mode;
  const CMeteoBase::MarkerColour& c = mode == kModeReplacing     ? kReplacingColour
                                      : mode == kModeAdding      ? kAddingColour
                                      : mode == kModeAddingOther ? kAddingOtherColour
                                                                 : kOtherModeColour;
  RecolourMarker(c);
}

// A new box id drops the held box, which is looked up again when next needed; the same id keeps
// it. A period or age that is not finite keeps its old value, while the switch and the id are
// still stored.
void CMeteoElt::SetDrift(bool on, std::uint32_t boxId, float period, float initialAge) {
  m_driftOn = on ? 1 : 0;
  if (boxId != m_boxId) m_box.Reset();
  m_boxId = boxId;
  if (std::isfinite(period)) m_period = period;
  if (std::isfinite(initialAge)) m_initialAge = initialAge;
}

CRepere* CMeteoElt::Frame() const { return CRepere::FromLink(GetFrame()); }

void CMeteoElt::SetScale(const CVect3& scale) {
  CVect3 current;
  // The current scale must be read before the base class replaces it, since the extents grow by
  // the ratio of new to old. Going from x scale 2 to 3 gives 1.5, so an extent of 50 becomes 75.
  // Both axes use the x ratio, and a current x of 0 skips the step to avoid dividing by zero.
  GetScale(&current);
  if (scale.x > 0.0f && std::isfinite(scale.x) && current.x != 0.0f) {
    const float ratio = scale.x / current.x;
    m_nominalSize.x *= ratio;
    m_nominalSize.z *= ratio;
    m_extentX *= ratio;
    m_extentZ *= ratio;
  }
  CObjQRN::SetScale(scale);
}

int CMeteoElt::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // a2 is compared with the frame's CNod address, so attach and detach messages about other
  // frames, such as those of points below, do not count as the zone's own move.
  if ((id == EMSG_ATTACH || id == EMSG_DETACH) && Frame() != nullptr &&
      a2 == reinterpret_cast<std::intptr_t>(static_cast<CNod*>(Frame()))) {
    // The zone's frame joins or leaves the frame a1.
    CRepere* above = CRepere::FromNode(reinterpret_cast<CNod*>(a1));
    CObjQRN* owner = above != nullptr ? above->GetAttachedObject() : nullptr;
    // Only a frame whose attached object is a weather view is told; below any other owner the zone
    // joins or leaves silently.
    if (owner != nullptr && owner->IsKindOf(CMeteoView::ClassRecord()->classId) != 0) {
      static_cast<CMeteoView*>(owner)->OnZoneChanged(this);
    }
  } else if (id == EMSG_ROTATION_SET && a1 != 0) {
    *reinterpret_cast<CVect3*>(a1) = CVect3();
  } else if (id == EMSG_SCALE_SET && a1 != 0 && Frame() != nullptr) {
    // a1 points at the sender's vector, so edits here change what the base class then handles.
    CVect3& requested = *reinterpret_cast<CVect3*>(a1);
    CVect3 current;
    Frame()->GetScale(&current);
    float ratio = 0.0f;
    // A changed x wins over a changed z. With a current scale of (2, 1, 2), a request of (3, 1, 2)
    // gives ratio 1.5 and becomes (3, 1, 3); a request of (2, 1, 4) gives ratio 2 and becomes (4,
    // 1, 4).
    if (requested.x != current.x && current.x != 0.0f) {
      ratio = requested.x / current.x;
      requested.z = requested.x;
    } else if (requested.z != current.z && current.z != 0.0f) {
      ratio = requested.z / current.z;
      requested.x = requested.z;
    }
    // A ratio still at 0 means that neither axis changed or that the new scale is 0; the points
    // are then left alone, as multiplying by it would be pointless or collapse them.
    if (ratio != 0.0f && std::isfinite(ratio)) {
      requested.y = 1.0f;
      simulation::detail::ForEachChildObject<CMeteoPoint>(Frame(), [ratio](CMeteoPoint* point) {
        point->ScaleInPlace(ratio);
        return true;
      });
    }
  }
  return CObjQRN::HandleMessage(id, a1, a2);
}
