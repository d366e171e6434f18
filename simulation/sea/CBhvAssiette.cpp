// CBhvAssiette: target, sample points, the floating and drift steps, the snapshot and the copy.
#include "simulation/sea/CBhvAssiette.h"

#include <cmath>
#include <numbers>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/sea/CMer.h"
#include "simulation/weather/CMeteoView.h"

DEFINE_CLASS_RECORD(CBhvAssiette, CBhv)

using framework::CVect3;

namespace {

constexpr char kBehaviourName[] = "BhvAssiette";
constexpr int kMiddleSample = CBhvAssiette::kSampleCount / 2;
constexpr float kSpacingPerLength = 0.1f;
constexpr float kEasePerMs = 0.01f;
constexpr float kTwoOverPi = 2.0f / std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kLocalAngles = -1;

// The easing factor in [0, 1) of a rate over b (frame milliseconds x 0.01).
float Ease(float rate, float b) { return std::atan(rate * b) * kTwoOverPi; }

}  // namespace

CBhvAssiette::CBhvAssiette() {
  SetAnyHost(true);
  SetName(kBehaviourName);
  BuildSamplePoints();
}

CBhvAssiette::~CBhvAssiette() = default;

void CBhvAssiette::SetLength(float length) {
  m_length = length;
  m_spacing = length * kSpacingPerLength;
  BuildSamplePoints();
}

void CBhvAssiette::BuildSamplePoints() {
  float sum = 0.0f;
  for (int k = 0; k < kSampleCount; ++k) {
    m_samplePoints[static_cast<std::size_t>(k)] = CVect3(0.0f, 0.0f, m_spacing * static_cast<float>(k - kMiddleSample));
    sum += m_samplePoints[static_cast<std::size_t>(k)].z;
  }
  m_meanZ = sum / kSampleCount;
  float squares = 0.0f;
  for (const CVect3& p : m_samplePoints) {
    squares += (p.z - m_meanZ) * (p.z - m_meanZ);
  }
  m_varianceZ = squares / kSampleCount;
}

CRepere* CBhvAssiette::ResolveTarget() const {
  CObjBhv* host = GetHost();
  if (host == nullptr) {
    return nullptr;
  }
  if (host->IsKindOf(CObjQRN::ClassRecord()->classId) != 0) {
    return CRepere::FromLink(static_cast<CObjQRN*>(host)->GetFrame());
  }
  return CRepere::FromNode(host);
}

bool CBhvAssiette::Start() {
  m_target = ResolveTarget();
  if (m_target == nullptr) {
    return false;
  }
  return CBhv::Start();
}

int CBhvAssiette::Process() {
  if (GetHost() == nullptr || m_target == nullptr) {
    return 0;
  }
  if (drift != 0.0f) {
    DriftStep();
  }
  FloatStep();
  return 1;
}

bool CBhvAssiette::Sample(float* mean, float* pitch) {
  CMer* sea = CMer::GetActiveSea();
  float heights[kSampleCount];
  float sum = 0.0f;
  for (int k = 0; k < kSampleCount; ++k) {
    const CVect3& s = m_samplePoints[static_cast<std::size_t>(k)];
    CVect3 w;
    m_target->TransformPoint(&w, s.x, s.y, s.z);
    if (!sea->GetSeaHeight(&w, k == kMiddleSample && always != 0)) {
      return false;
    }
    heights[k] = w.y;
    sum += w.y;
  }
  *mean = sum / kSampleCount;
  float covariance = 0.0f;
  for (int k = 0; k < kSampleCount; ++k) {
    covariance += (m_samplePoints[static_cast<std::size_t>(k)].z - m_meanZ) * (heights[k] - *mean);
  }
  *pitch = std::atan((covariance / kSampleCount) / m_varianceZ);
  return true;
}

void CBhvAssiette::FloatStep() {
  CMer* sea = CMer::GetActiveSea();
  if (sea == nullptr) {
    return;
  }
  CVect3 p;
  m_target->GetPosition(&p, framework::kWorldFrame);
  float mean = 0.0f;
  float pitch = 0.0f;
  bool sampled = always != 0;
  if (!sampled && sea->GetFrame() != nullptr) {
    CVect3 centre;
    sea->GetFrame()->GetPosition(&centre, framework::kWorldFrame);
    sampled = std::sqrt((centre - p).LengthSquared()) < kSampleRange;
  }
  if (sampled && !Sample(&mean, &pitch)) {
    mean = 0.0f;
    pitch = 0.0f;
  }
  const float b = static_cast<float>(framework::TheGameClock().FrameTime) * kEasePerMs;
  if (heaveRate != 0.0f) {
    const float rise = mean - p.y + heaveOffset;
    p.y = rise > 0.0f ? p.y + rise * Ease(heaveRate, b) : mean;
    m_target->SetPosition(p, framework::kWorldFrame, true);
  }
  if (pitchRate != 0.0f) {
    CVect3 angles;
    m_target->GetAngles(&angles, kLocalAngles);
    angles.x += Ease(pitchRate, b) * (-pitch - angles.x);
    m_target->SetAngles(angles.x, angles.y, angles.z, kLocalAngles, true);
  }
}

void CBhvAssiette::DriftStep() {
  CMeteoView* current = CMeteoView::GetCurrentView();
  CVect3 p;
  m_target->GetPosition(&p, framework::kParentFrame);
  float direction = 0.0f;
  float speed = 0.0f;
  if (current != nullptr && current->GetWindAt(p.x, p.z, &direction, &speed) != 0) {
    const float heading = kTwoPi - direction;
    p.x += std::sin(heading) * drift * speed;
    p.z += std::cos(heading) * drift * speed;
  }
  m_target->SetPosition(p, framework::kParentFrame, true);
}

int CBhvAssiette::SaveState() {
  if (m_target == nullptr) {
    m_target = ResolveTarget();
  }
  if (m_target == nullptr) {
    return 0;
  }
  m_target->GetAngles(&m_savedAngles, kLocalAngles);
  m_target->GetPosition(&m_savedPosition, framework::kWorldFrame);
  return 1;
}

void CBhvAssiette::PutSnapshotOnTarget() {
  // The snapshot holds a world position: restoring it as one keeps an object under a moved
  // parent frame where it was.
  m_target->SetPosition(m_savedPosition, framework::kWorldFrame, true);
  m_target->SetAngles(m_savedAngles.x, m_savedAngles.y, m_savedAngles.z, kLocalAngles, true);
}

int CBhvAssiette::RestoreState() {
  if (m_target == nullptr) {
    return 0;
  }
  PutSnapshotOnTarget();
  return 1;
}

int CBhvAssiette::CopyFrom(CBhv* other) {
  if (CBhv::CopyFrom(other) != 0) {
    return 1;
  }
  if (const auto* source = dynamic_cast<const CBhvAssiette*>(other)) {
    m_reserved2 = source->m_reserved2;
    pitchRate = source->pitchRate;
    heaveRate = source->heaveRate;
    m_reserved3 = source->m_reserved3;
    m_reserved4 = source->m_reserved4;
    m_reserved5 = source->m_reserved5;
    m_reserved6 = source->m_reserved6;
  }
  return 0;
}
