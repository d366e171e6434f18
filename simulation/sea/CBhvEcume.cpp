// CBhvEcume: crests, the scale animation and the chunk "BHVE".
#include "simulation/sea/CBhvEcume.h"

#include <algorithm>

#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CRepere.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "simulation/detail/BehaviourSection.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/sea/CMer.h"

DEFINE_CLASS_RECORD(CBhvEcume, CBhv)

using framework::CVect3;
using simulation::detail::WriteSubChunk;

namespace {

constexpr char kBehaviourName[] = "BhvEcume";
constexpr char kSectionTag[] = "BHVE";
constexpr char kDataTag[] = "BEDA";
constexpr char kStateTag[] = "BECX";
constexpr std::uint16_t kSubVersion = 1;
constexpr int kAxes = 3;

bool ReadAxes(framework::CChunkStream& s, CBhvEcume::Axes& axes) {
  return s.ReadF32(axes[0]) && s.ReadF32(axes[1]) && s.ReadF32(axes[2]);
}

bool WriteAxes(framework::CChunkStream& s, const CBhvEcume::Axes& axes) {
  return s.WriteF32(axes[0]) && s.WriteF32(axes[1]) && s.WriteF32(axes[2]);
}

}  // namespace

CBhvEcume::CBhvEcume() {
  SetAnyHost(true);
  SetName(kBehaviourName);
}

bool CBhvEcume::Start() {
  m_started = 1;
  return CBhv::Start();
}

int CBhvEcume::Process() {
  CObjBhv* host = GetHost();
  if (host == nullptr) {
    return 0;
  }
  auto* owner = host->IsKindOf(CObjQRN::ClassRecord()->classId) != 0 ? static_cast<CObjQRN*>(host) : nullptr;
  CRepere* frame = owner != nullptr ? CRepere::FromLink(owner->GetFrame()) : CRepere::FromNode(host);
  CMer* sea = CMer::GetActiveSea();
  if (frame == nullptr || sea == nullptr) {
    return 1;
  }
  CVect3 q;
  frame->TransformPoint(&q, 0.0f, 0.0f, 0.0f);
  if (!sea->GetSeaHeight(&q, false)) {
    return 1;
  }
  if (q.y < m_trough.y) {
    m_trough = q;
  } else if (q.y - m_last.y <= 0.0f) {
    Trigger(*frame, m_last.y - m_trough.y);
    m_trough = m_last;
  }
  if (m_idle == 0) {
    Animate(*frame);
    if (CObjGFX* graphic = owner != nullptr ? simulation::detail::AsGraphicsObject(owner->GetGraphic(0)) : nullptr) {
      graphic->Draw();
    }
  }
  m_last = q;
  return 1;
}

void CBhvEcume::Trigger(CRepere& frame, float crestHeight) {
  CVect3 scale;
  frame.GetScale(&scale);
  const Axes current{scale.x, scale.y, scale.z};
  for (int a = 0; a < kAxes; ++a) {
    m_target[a] = current[a] + crestHeight * gain[a];
    m_growing[a] = 1;
    m_done[a] = 0;
  }
  m_idle = 0;
}

void CBhvEcume::Animate(CRepere& frame) {
  const float s = static_cast<float>(framework::TheGameClock().FrameTime) * 0.001f;
  CVect3 scale;
  frame.GetScale(&scale);
  Axes axes{scale.x, scale.y, scale.z};
  for (int a = 0; a < kAxes; ++a) {
    if (m_growing[a] != 0) {
      const float v = axes[a] + s * growRate[a];
      if (v > maxScale[a] || v > m_target[a]) {
        m_growing[a] = 0;
        // An axis that stops keeps no more than its bound, so crests cannot pile it up.
        axes[a] = m_decays[a] != 0 ? std::min(m_target[a], maxScale[a]) : std::min(v, maxScale[a]);
        m_done[a] = m_decays[a] != 0 ? 0 : 1;
      } else {
        axes[a] = v;
      }
    } else if (m_decays[a] != 0 && m_done[a] == 0) {
      const float v = axes[a] - s * decayRate[a];
      axes[a] = v < restScale[a] ? restScale[a] : v;
      m_done[a] = v < restScale[a] ? 1 : 0;
    }
  }
  if (m_done[0] != 0 && m_done[1] != 0 && m_done[2] != 0) {
    axes = restScale;
    m_idle = 1;
  }
  const CVect3 next(axes[0], axes[1], axes[2]);
  frame.SetScale(&next, true);
}

int CBhvEcume::CopyFrom(CBhv* other) { return CBhv::CopyFrom(other) != 0 ? 1 : 0; }

std::uint32_t CBhvEcume::ReadChunk() {
  return simulation::detail::ReadBehaviourSection(*this, kSectionTag,
                                                  [this](framework::ChunkHeader& chunk) { return ReadSubChunk(chunk); });
}

std::uint32_t CBhvEcume::ReadSubChunk(framework::ChunkHeader& chunk) {
  if (!chunk.HasTag(kDataTag)) {
    return 0;
  }
  framework::CChunkStream& s = *GetStream();
  const bool read = s.ReadU8(fileFlags[0]) && s.ReadU8(fileFlags[1]) && s.ReadU8(fileFlags[2]) && ReadAxes(s, growRate) &&
                    ReadAxes(s, decayRate) && ReadAxes(s, maxScale) && ReadAxes(s, restScale);
  return read ? 0 : framework::kErrChunkRead;
}

std::uint32_t CBhvEcume::WriteChunk() {
  return simulation::detail::WriteBehaviourSection(*this, kSectionTag, [this] {
    framework::CChunkStream& s = *GetStream();
    const auto data = [&] {
      return s.WriteU8(fileFlags[0]) && s.WriteU8(fileFlags[1]) && s.WriteU8(fileFlags[2]) && WriteAxes(s, growRate) &&
             WriteAxes(s, decayRate) && WriteAxes(s, maxScale) && WriteAxes(s, restScale);
    };
    if (WriteSubChunk(s, kDataTag, kSubVersion, data) != 0 ||
        WriteSubChunk(s, kStateTag, kSubVersion, [] { return true; }) != 0) {
      return framework::kErrChunkWrite;
    }
    return 0u;
  });
}
