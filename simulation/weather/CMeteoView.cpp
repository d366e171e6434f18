// CMeteoView: construction, set-up, kinds, activation with the two global slots, the registry
// of views, the frame and weather messages, and the chain of drifting zones.
#include "simulation/weather/CMeteoView.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine3d/scene/CRepere.h"
#include "framework/math/ValueNoise.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CBhv.h"
#include "framework/objects/CObjectRegistry.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/random/Random.h"
#include "simulation/weather/WeatherMath.h"

// Answers wind and current queries that arrive as messages, provided the view is active and of the
// matching kind. Attaching registers the view and activates it if its kind has a global slot,
// which switches off other active views of that kind; detaching undoes both. The view also heads a
// linked list of drifting zones, rebuilt when a dirty flag is set, through which their positions
// are saved and restored.
DEFINE_CLASS_RECORD(CMeteoView, CMeteoElt)

using framework::CVect3;

namespace {

using framework::kTwoPi;
// The noise every view seeds at construction, so every site's wind varies alike.
constexpr int kNoiseSeed = 50;
constexpr char kFixedSeedVariable[] = "QUARNEL_WEATHER_SEED";
// The name a view takes at Init ("Météo" in Windows-1252).
constexpr char kViewName[] = "M\xe9t\xe9o";
// Reset's oscillation defaults.
constexpr float kDefaultFrequency = 1.0f;
constexpr float kDefaultAmplitude = 0.087f;

constexpr CMeteoBase::MarkerColour kWindColour{1.0f, 1.0f, 1.0f, 0.0f};
constexpr CMeteoBase::MarkerColour kCurrentColour{0.0f, 1.0f, 0.0f, 0.0f};
constexpr CMeteoBase::MarkerColour kOtherKindColour{0.0f, 0.0f, 0.0f, 0.0f};

CMeteoView* g_windView = nullptr;
CMeteoView* g_currentView = nullptr;

// Built at the first call, so the registry exists whenever a view first needs it.
CObjectRegistry<CMeteoView>& Views() {
  static CObjectRegistry<CMeteoView> views;
  return views;
}

// The global slot of a kind; null for a kind without one.
CMeteoView** SlotOf(int kind) {
  if (kind == CMeteoView::kKindWind) return &g_windView;
  if (kind == CMeteoView::kKindCurrent) return &g_currentView;
  return nullptr;
}

bool HasSlot(int kind) { return SlotOf(kind) != nullptr; }

// A fresh drift seed for the race, drawn from the wall clock apart from the project-wide stream;
// kFixedSeedVariable (a decimal number) fixes it instead, so that races repeat (tests, benchmarks).
std::uint32_t RaceDriftSeed() {
  // An empty value is ruled out here because strtoul would stop at the terminator and yield seed
  // 0. Text after the digits, as in 12a, falls through to the clock.
  if (const char* fixed = std::getenv(kFixedSeedVariable); fixed != nullptr && *fixed != '\0') {
    char* end = nullptr;
    const unsigned long seed = std::strtoul(fixed, &end, 10);
    if (*end == '\0') return static_cast<std::uint32_t>(seed);
  }
  platform::RandomStream clock(static_cast<std::uint32_t>(std::time(nullptr)));
  return static_cast<std::uint32_t>(clock.Next());
}

}  // namespace

CMeteoView::CMeteoView() {
  framework::SeedNoise(kNoiseSeed);
  for (const std::uint32_t id : {EMSG_WIND_AT_POINT, EMSG_WIND_AT_POINT_ALT, EMSG_BASE_WIND}) Subscribe(id);
  m_currentDirection = GetBaseDirection();
  m_currentSpeed = GetBaseSpeed();
}

// Both slots are checked whatever the kind, so that neither they nor the registry keep the address
// of a destroyed view.
CMeteoView::~CMeteoView() {
  for (const int kind : {kKindWind, kKindCurrent}) {
    if (*SlotOf(kind) == this) *SlotOf(kind) = nullptr;
  }
  UnregisterView(this);
}

int CMeteoView::Init(const char* name, framework::FrameLink* frame) {
  const int result = CMeteoElt::Init(name, frame);
  if (result != 0) return result;
  CNod* made = nullptr;
  // A behaviour that cannot be made or added does not fail Init. One that AddBehaviour refuses is
  // released here, as the view has not taken it.
  if (framework::CreateObjectById(framework::ClassIdOf("CBhvMeteo"), &made) == 0 && made != nullptr) {
    auto* behaviour = static_cast<CBhv*>(made);
    if (AddBehaviour(behaviour)) {
      ActivateBehaviour(behaviour);
    } else {
      made->Release();
    }
  }
  SetName(kViewName);
  return 0;
}

int CMeteoView::OnInit(const char* name, framework::FrameLink* frame) {
  CMeteoElt::OnInit(name, frame);
  SetActive(IsActive());
  return 0;
}

bool CMeteoView::Reset() {
  CMeteoElt::Reset();
  m_currentDirection = GetBaseDirection();
  m_currentSpeed = GetBaseSpeed();
  m_directionVariation = m_speedVariation = 0.0f;
  m_oscillation = Oscillation{false, kDefaultFrequency, kDefaultAmplitude};
  m_oscillationPhase = 0.0f;
  m_directionNoiseTime = m_speedNoiseTime = 0.0f;
  m_mtouFlag = 0;
  m_mtouValue = 0.0f;
  simulation::SetDriftSeed(RaceDriftSeed());
  return true;
}

void CMeteoView::Clear() { m_shifts.clear(); }

void CMeteoView::SetBaseDirection(float angle) {
  CMeteoElt::SetBaseDirection(angle);
  // Reads back what the base kept instead of using the argument, so the cosine and sine used in
  // the zone's blend belong to the stored direction.
  m_currentDirection = GetBaseDirection();
  SetBaseTrig(std::cos(m_currentDirection), std::sin(m_currentDirection));
}

void CMeteoView::SetBaseSpeed(float speed) {
  CMeteoElt::SetBaseSpeed(speed);
  m_currentSpeed = GetBaseSpeed();
}

void CMeteoView::SetActive(bool active) {
  CObjBhv::SetActive(active);
  CMeteoView** slot = SlotOf(m_kind);
  if (!active) {
    if (slot != nullptr && *slot == this) *slot = nullptr;
    return;
  }
  // The others are switched off before the slot is filled, because their SetActive(false) empties
  // the slot if it is theirs. That inner call returns early, so the recursion goes one level deep.
  for (int i = GetViewCount() - 1; i >= 0; --i) {
    CMeteoView* other = GetView(i);
    if (other != this && other->IsActive() && other->m_kind == m_kind) other->SetActive(false);
  }
  if (slot != nullptr) *slot = this;
}

void CMeteoView::SetKind(int kind) {
  const bool wasActive = IsActive();
  // Has to happen while m_kind is still the old kind, since SetActive clears the slot of m_kind;
  // otherwise the old slot would keep pointing here. A new kind without a slot leaves the view
  // inactive.
  if (wasActive) SetActive(false);
  m_kind = kind;
  const CMeteoBase::MarkerColour& c = kind == kKindWind      ? kWindColour
                                      : kind == kKindCurrent ? kCurrentColour
                                                             : kOtherKindColour;
  RecolourMarker(c);
  if (wasActive && HasSlot(kind)) SetActive(true);
}

CMeteoView* CMeteoView::GetWindView() { return g_windView; }

CMeteoView* CMeteoView::GetCurrentView() { return g_currentView; }

bool CMeteoView::RegisterView(CMeteoView* view) {
  // A view without an id would take a second automatic key when its frame joins again.
  for (int i = 0; i < GetViewCount(); ++i) {
    if (GetView(i) == view) return false;
  }
  return Views().Register(view);
}

bool CMeteoView::UnregisterView(CMeteoView* view) { return Views().Unregister(view); }

CMeteoView* CMeteoView::GetView(int index) { return Views().GetByIndex(index); }

int CMeteoView::GetViewCount() { return static_cast<int>(Views().GetCount()); }

int CMeteoView::HandleMessage(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  // The frame is cast to CNod first because the message carries a CNod address, which can differ
  // from the CRepere address of the same object.
  const auto ownFrame = reinterpret_cast<std::intptr_t>(static_cast<CNod*>(Frame()));
  const bool aboutOwnFrame = Frame() != nullptr && a1 == ownFrame;
  int answer = 0;
  if (id == EMSG_WIND_AT_POINT || id == EMSG_WIND_AT_POINT_ALT || id == EMSG_BASE_WIND) {
    answer = AnswerWeather(id, a1, a2);
  } else if (id == EMSG_ATTACH || (id == EMSG_GROUP_JOIN && aboutOwnFrame)) {
    RegisterView(this);
    SetActive(HasSlot(m_kind));
  } else if (id == EMSG_DETACH || (id == EMSG_GROUP_LEAVE && aboutOwnFrame)) {
    if (IsActive()) SetActive(false);
    UnregisterView(this);
  } else if (id == EMSG_POSITION_SET && a1 != 0) {
    KeepChildrenInPlace(*reinterpret_cast<const CVect3*>(a1), a2);
  } else if (id == EMSG_ROTATION_SET && a1 != 0) {
    *reinterpret_cast<CVect3*>(a1) = CVect3();
  }
  // Runs last, so the base handling sees a requested rotation already set to zero. Its result is
  // dropped: only weather messages can return something other than 0.
  CObjQRN::HandleMessage(id, a1, a2);
  return answer;
}

// Returns 0 with the direction in x and the speed in z, or 1 with the caller's vector untouched.
// The base wind is answered by the wind kind only and needs no a1.
int CMeteoView::AnswerWeather(std::uint32_t id, std::intptr_t a1, std::intptr_t a2) {
  const int wanted = id == EMSG_WIND_AT_POINT_ALT ? kKindCurrent : kKindWind;
  if (!IsActive() || m_kind != wanted || a2 == 0) return 1;
  CVect3& answer = *reinterpret_cast<CVect3*>(a2);
  if (id == EMSG_BASE_WIND) {
    answer.x = m_currentDirection;
    answer.z = m_currentSpeed;
    return 0;
  }
  if (a1 == 0) return 1;
  const CVect3& at = *reinterpret_cast<const CVect3*>(a1);
  float direction = 0.0f;
  float speed = 0.0f;
  GetWindAt(at.x, at.z, &direction, &speed);
  // Given in the opposite turning sense: π/2 goes out as 3π/2, and 0 as 2π.
  answer.x = kTwoPi - direction;
  answer.z = speed;
  return 0;
}

void CMeteoView::KeepChildrenInPlace(const CVect3& newPosition, framework::FrameReference reference) {
  CRepere* frame = Frame();
  if (frame == nullptr) return;
  CVect3 now;
  frame->GetPosition(&now, reference);
  // A move from x = 10 to 15 gives −5, which cancels the move for the children. It is added to
  // parent-relative places unturned, which relies on the frame having no rotation; HandleMessage
  // zeroes requested rotations.
  const CVect3 delta = now - newPosition;
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    CVect3 p;
    child->GetPosition(&p, framework::kParentFrame);
    child->SetPosition(p + delta, framework::kParentFrame, true);
  }
}

// The links sit in the zones themselves, with the view as head. Ending the list at each step keeps
// it valid even when no zone qualifies.
void CMeteoView::BuildMovingList() {
  CMeteoElt* last = this;
  last->SetNextDrifting(nullptr);
  ForEachZone([&last](CMeteoElt* zone) {
    if (zone->GetMode() != kModeAdding && zone->GetMode() != kModeAddingOther) return;
    last->SetNextDrifting(zone);
    zone->SetNextDrifting(nullptr);
    last = zone;
  });
}

void CMeteoView::SaveMovingPositions() {
  if (m_movingListDirty != 0) {
    m_movingListDirty = 0;
    BuildMovingList();
  }
  for (CMeteoElt* zone = GetNextDrifting(); zone != nullptr; zone = zone->GetNextDrifting()) zone->SavePosition();
}

// Must follow SaveMovingPositions. It does not rebuild a dirty list, which could bring in zones
// whose positions were not saved.
void CMeteoView::RestoreMovingPositions() {
  for (CMeteoElt* zone = GetNextDrifting(); zone != nullptr; zone = zone->GetNextDrifting()) zone->RestorePosition();
}

// The rebuild waits for the next SaveMovingPositions, but the zone is unlinked at once so that no
// walk meets it before then. With A, B and C linked, a change of B leaves A followed by C. The
// zone must not be null, as null would match the end of the list.
void CMeteoView::OnZoneChanged(CMeteoElt* zone) {
  m_movingListDirty = 1;
  for (CMeteoElt* link = this; link != nullptr; link = link->GetNextDrifting()) {
    if (link->GetNextDrifting() == zone) {
      link->SetNextDrifting(zone->GetNextDrifting());
      zone->SetNextDrifting(nullptr);
      return;
    }
  }
}
