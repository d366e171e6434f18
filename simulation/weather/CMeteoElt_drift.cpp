// CMeteoElt: the drift of a gust zone: moving with the wind, placement in its box, the grow-hold-
// fade cycle, and the position kept for race restarts.
#include <algorithm>
#include <cmath>

#include "engine3d/primitives/CPrimitiveBox.h"
#include "engine3d/scene/CRepere.h"
#include "framework/time/GameClock.h"
#include "simulation/weather/CMeteoElt.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/WeatherMath.h"

using framework::CVect3;

namespace {

constexpr float kSecondsPerMs = 0.001f;
// The zone grows over the first and fades over the last this many seconds of its period.
constexpr float kRampSeconds = 15.0f;
// The smallest scale of a zone: it never vanishes.
constexpr float kSmallestScale = 0.01f;

}  // namespace

void CMeteoElt::Drift(float viewSpeed, float a, float b) {
  CRepere* frame = Frame();
  if (frame == nullptr) return;
  const float k = viewSpeed + m_driftOffset;
  CVect3 p;
  frame->GetPosition(&p, framework::kParentFrame);
  p.x -= k * a;
  p.z += k * b;
  frame->SetPosition(p, framework::kParentFrame, true);
  if (BoxFrame() == nullptr) return;
  if (m_needsPlacement != 0 && CMeteoView::GetWindView() != nullptr) {
    // Placed as if it had drifted initialAge seconds already.
    PlaceInBox(k * m_initialAge * 0.5f);
    m_timer = m_initialAge;
    m_needsPlacement = 0;
    return;
  }
  AdvanceCycle();
}

void CMeteoElt::AdvanceCycle() {
  m_timer += static_cast<float>(framework::TheGameClock().FrameTime) * kSecondsPerMs;
  if (m_timer > m_period) {
    m_timer = 0.0f;
    PlaceInBox(0.0f);
    ScaleFrame(kSmallestScale);
  } else if (m_timer < kRampSeconds) {
    ScaleFrame(std::max(std::max(m_timer, 0.0f) / kRampSeconds, kSmallestScale));
  } else if (m_timer > m_period - kRampSeconds) {
    ScaleFrame(std::max((m_period - std::min(m_timer, m_period)) / kRampSeconds, kSmallestScale));
  }
}

void CMeteoElt::ScaleFrame(float f) {
  const CVect3 scale(f, 1.0f, f);
  if (CRepere* frame = Frame()) frame->SetScale(&scale, true);
}

void CMeteoElt::SavePosition() {
  CRepere* frame = Frame();
  if (ResolveBox() != nullptr && frame != nullptr) frame->GetPosition(&m_savedPosition, framework::kWorldFrame);
}

void CMeteoElt::RestorePosition() {
  CRepere* frame = Frame();
  if (ResolveBox() == nullptr || frame == nullptr) return;
  frame->SetPosition(m_savedPosition, framework::kWorldFrame, true);
  m_timer = 0.0f;
  m_needsPlacement = 1;
}

CPrimitiveBox* CMeteoElt::ResolveBox() {
  if (!m_box && m_boxId != 0) {
    CObjQRN* found = CObjQRN::FindById(static_cast<std::int32_t>(m_boxId));
    if (found != nullptr && found->IsKindOf(CPrimitiveBox::ClassRecord()->classId) != 0) {
      m_box = NodRef<CPrimitiveBox>::Retain(static_cast<CPrimitiveBox*>(found));
    }
  }
  return m_box.Get();
}

CRepere* CMeteoElt::BoxFrame() {
  CPrimitiveBox* box = ResolveBox();
  return box != nullptr ? CRepere::FromLink(box->GetFrame()) : nullptr;
}

bool CMeteoElt::PlaceInBox(float shift) {
  CRepere* frame = Frame();
  CRepere* boxFrame = BoxFrame();
  if (frame == nullptr || boxFrame == nullptr) return false;
  const BoxCorners corners = m_box->GetCorners();
  CVect3 g(simulation::SeededRandomRange(corners.max.x, corners.min.x), 0.0f,
           simulation::SeededRandomRange(corners.max.z, corners.min.z));
  // Moved back upwind by the way it would have drifted.
  if (const CMeteoView* view = CMeteoView::GetWindView(); view != nullptr && shift != 0.0f) {
    g.x -= std::sin(view->GetDirection()) * shift;
    g.z += std::cos(view->GetDirection()) * shift;
  }
  CVect3 world;
  boxFrame->TransformPoint(&world, g.x, g.y, g.z);
  frame->SetPosition(world, framework::kWorldFrame, true);
  return true;
}
