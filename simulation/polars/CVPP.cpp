// CVPP: the polar's evaluation over the wind speed and its chunk.
#include "simulation/polars/CVPP.h"

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "simulation/detail/DataSection.h"

namespace {

constexpr char kSectionTag[] = "VPPM";
constexpr char kDataTag[] = "DVPP";
// The starting values of the bracket walk: no lower and no upper curve seen yet.
constexpr float kNoLower = 1000.0f;
constexpr float kNoUpper = -1000.0f;
// A bracket of two curves at the same wind speed divides by this instead.
constexpr float kSmallestSpan = 0.00001f;
constexpr float kNothingToEvaluate = -1.0f;
constexpr std::uint32_t kMaxStoredCount = 0xFFFF;

}  // namespace

CVPP::CVPP() { m_curves.push_back(NodRef<CCourbeVPP>::Adopt(new CCourbeVPP())); }

void CVPP::SetConfig(int config) {
  m_config = config;
  for (const NodRef<CCourbeVPP>& curve : m_curves) {
    curve->SetConfig(config);
  }
}

void CVPP::AddCurve(CCourbeVPP* curve) {
  if (curve == nullptr) {
    return;
  }
  curve->SetConfig(m_config);
  m_curves.push_back(NodRef<CCourbeVPP>::Retain(curve));
}

CCourbeVPP* CVPP::GetCurve(int index) const {
  return index >= 0 && index < GetCurveCount() ? m_curves[static_cast<std::size_t>(index)].Get() : nullptr;
}

float CVPP::Evaluate(float angle, float windSpeed) const {
  if (m_curves.empty()) {
    return kNothingToEvaluate;
  }
  float loW = kNoLower;
  float hiW = kNoUpper;
  const CCourbeVPP* lower = nullptr;
  const CCourbeVPP* upper = nullptr;
  for (const NodRef<CCourbeVPP>& curve : m_curves) {
    const float w = curve->GetWindSpeed();
    if (w == windSpeed) {
      return curve->EvaluateAt(angle);
    }
    if (w < windSpeed) {
      loW = w;
      lower = curve.Get();
    } else if (w > windSpeed) {
      hiW = w;
      upper = curve.Get();
      // A curve above ends the walk, whether or not it brackets the wind.
      break;
    }
  }
  if (lower != nullptr && upper != nullptr && windSpeed > loW && windSpeed < hiW) {
    const float vLo = lower->EvaluateAt(angle);
    const float vHi = upper->EvaluateAt(angle);
    float span = hiW - loW;
    if (span == 0.0f) {
      span = kSmallestSpan;
    }
    return vLo + (vHi - vLo) / span * (windSpeed - loW);
  }
  if (lower != nullptr) {
    return lower->EvaluateAt(angle);
  }
  return upper != nullptr ? upper->EvaluateAt(angle) : kNothingToEvaluate;
}

std::uint32_t CVPP::ReadChunk() {
  return simulation::detail::ReadDataSection(*GetStream(), kSectionTag, kDataTag,
                                             [this](framework::ChunkHeader&) { return ReadCurves(); });
}

std::uint32_t CVPP::ReadCurves() {
  framework::CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  std::vector<NodRef<CCourbeVPP>> read;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint32_t classId = 0;
    NodRef<CCourbeVPP> curve = NodRef<CCourbeVPP>::Adopt(new CCourbeVPP());
    if (!stream.ReadU32(classId) || curve->ReadChunkFrom(&stream) != 0) {
      return framework::kErrChunkRead;
    }
    read.push_back(std::move(curve));
  }
  std::uint16_t config = 0;
  if (!stream.ReadU16(config)) {
    return framework::kErrChunkRead;
  }
  m_curves = std::move(read);
  SetConfig(config);
  return 0;
}

std::uint32_t CVPP::WriteChunk() {
  return simulation::detail::WriteDataSection(*GetStream(), kSectionTag, kDataTag, [this] { return WriteCurves(); });
}

std::uint32_t CVPP::WriteCurves() {
  framework::CChunkStream& stream = *GetStream();
  if (m_curves.size() > kMaxStoredCount) {
    return framework::kErrChunkWrite;
  }
  stream.WriteU16(static_cast<std::uint16_t>(m_curves.size()));
  for (const NodRef<CCourbeVPP>& curve : m_curves) {
    stream.WriteU32(CCourbeVPP::ClassRecord()->classId);
    if (curve->WriteChunkTo(&stream) != 0) {
      return framework::kErrChunkWrite;
    }
  }
  stream.WriteU16(static_cast<std::uint16_t>(m_config));
  return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
}
