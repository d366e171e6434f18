// CBhvMer: the colour pass of the sea grid and the colour accessors.
#include <algorithm>
#include <cmath>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "framework/time/GameClock.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/weather/CMeteoView.h"

using framework::CVect3;

namespace {

constexpr float kByteScale = 255.0f;
constexpr float kGlintFlickerPerMs = 0.002f;
constexpr float kHeightWeight = 0.4f;
constexpr float kEyeHeightBase = 5.0f;
constexpr float kEyeHeightFade = 0.025f;
constexpr float kGlintBandLow = 0.1f;
constexpr float kGlintBandHigh = 10.0f;
constexpr float kGlintCone = 0.99999f;
constexpr float kGlintGain = 1e10f;
constexpr float kGustScale = 0.25f;
constexpr int kStillRows = 2;

// The texture wobble and glint flicker phases, shared by every sea.
float g_wobblePhase = 0.0f;
float g_flickerPhase = 0.0f;

CBhvMer::Colour ToBytes(const CVect3& c) {
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v * kByteScale, 0.0f, kByteScale)); };
  return {byte(c.x), byte(c.y), byte(c.z)};
}

CVect3 FromBytes(const CBhvMer::Colour& c) {
  return CVect3(static_cast<float>(c[0]) / kByteScale, static_cast<float>(c[1]) / kByteScale,
                static_cast<float>(c[2]) / kByteScale);
}

// Where the camera and the sun are, for the glint; the glint is on only with both.
struct Viewpoint {
  CVect3 eye;
  CVect3 forward;
  CVect3 sun;
  bool glint = false;
  // Horizontal unit direction from the sun to the eye. The default (1, 0) stays when one is
  // exactly above the other, where there is no length to divide by.
  float sunToEyeX = 1.0f;
  float sunToEyeZ = 0.0f;
  float heightRatio = 0.0f;
};

Viewpoint ReadViewpoint(CRepere* sunFrame) {
  Viewpoint view;
  CCamera* camera = GetCameraByIndex(GetCurrentCameraIndex());
  if (camera != nullptr) {
    CVect3 up;
    camera->GetPosition(&view.eye, framework::kWorldFrame);
    camera->GetAxes(&view.forward, &up, framework::kWorldFrame);
  }
  if (sunFrame != nullptr) {
    sunFrame->GetPosition(&view.sun, framework::kWorldFrame);
  }
  view.glint = camera != nullptr && sunFrame != nullptr;
  const float dx = view.eye.x - view.sun.x;
  const float dz = view.eye.z - view.sun.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    view.sunToEyeX = dx / length;
    view.sunToEyeZ = dz / length;
  }
  // Only Glint reads this ratio, and UpdateColours calls Glint only when both a camera and a sun
  // exist.
  const float ratio = view.eye.y / view.sun.y;
  view.heightRatio = ratio * ratio;
  return view;
}

// The sun glint at world (xw, zw) of the vertex v (sea-frame coordinates), frame at seaFrame.
float Glint(const Viewpoint& view, const CBoneMesh::Vertex& v, float xw, float zw, const CVect3& seaFrame) {
  const float a = xw - view.sun.x;
  const float b = zw - view.sun.z;
  const float c = xw - view.eye.x;
  const float d = zw - view.eye.z;
  const float rs = a * a + b * b;
  // On flat water a mirror reflection lies where the distances to eye and sun are in the same
  // proportion as their heights, and there this ratio is 1. With the eye at 10 and the sun at
  // 1000, heightRatio is 0.0001; a point 10 from the eye and 1000 from the sun gives 100 /
  // (1000000 * 0.0001) = 1.
  const float ratio = (c * c + d * d) / (rs * view.heightRatio);
  // Written as a negated range so that a NaN ratio is rejected too. The dot product keeps only
  // points lying between sun and eye, where the directions from each to the point oppose one
  // another.
  if (!(ratio > kGlintBandLow && ratio < kGlintBandHigh) || c * a + d * b >= 0.0f) {
    return 0.0f;
  }
  // Folds both sides of the mirror point onto one falloff: ratios of 4 and 0.25 both give 0.25.
  const float near = ratio > 1.0f ? 1.0f / ratio : ratio;
  // Cosine of the horizontal angle, seen from the sun, between this vertex and the eye. The limit
  // 0.99999 leaves a streak about a quarter of a degree to each side.
  const float g = (b * view.sunToEyeZ + a * view.sunToEyeX) / std::sqrt(rs);
  if (!(g > kGlintCone)) {
    return 0.0f;
  }
  // The cone excess is at most about 0.00001; its square times the gain of 1e10 is about 1, so the
  // three constants belong together. The flicker factor then scales the result between 0.5 and 1.
  const float cone = g - kGlintCone;
  return cone * cone * near * kGlintGain *
         (0.75f + 0.25f * std::cos(g_flickerPhase + v.x + v.z - seaFrame.x - seaFrame.z + 10.0f * v.y));
}

}  // namespace

void CBhvMer::SetColours(const CVect3& crest, const CVect3& trough) {
  crestColour = ToBytes(crest);
  troughColour = ToBytes(trough);
}

// Both pointers are written without a check, so neither may be null.
void CBhvMer::GetColours(CVect3* crest, CVect3* trough) const {
  *crest = FromBytes(crestColour);
  *trough = FromBytes(troughColour);
}

void CBhvMer::SetGlintColour(const CVect3& glint) { glintColour = ToBytes(glint); }

CVect3 CBhvMer::GetGlintColour() const { return FromBytes(glintColour); }

void CBhvMer::UpdateColours() {
  CRepere* frame = HostFrame();
  if (m_mesh == nullptr || frame == nullptr) {
    return;
  }
  CVect3 seaFrame;
  frame->GetPosition(&seaFrame, framework::kWorldFrame);
  const Viewpoint view = ReadViewpoint(m_sunFrame);
  const float dt = static_cast<float>(framework::TheGameClock().FrameTime);
  g_wobblePhase += dt * wobbleSpeed;
  g_flickerPhase += dt * kGlintFlickerPerMs;
  // The vertex loop adds the wobble onto u and v, so the planar mapping has to come before it.
  m_mesh->MapTexturePlanarXZ();

  std::span<CBoneMesh::Vertex> vertices = m_mesh->Vertices();
  std::span<framework::CVect4> colours = m_mesh->FrontColours();
  const std::size_t still =
      std::min(vertices.size(), static_cast<std::size_t>(kStillRows) * static_cast<std::size_t>(m_mesh->GetGridColumns()));
  // The horizon rows get the plain average of the two colours, with no height, gust or glint: blue
  // 255 and 128 give 191.5.
  for (std::size_t i = 0; i < still; ++i) {
    for (int k = 0; k < 3; ++k) {
      colours[i][k] = (static_cast<float>(crestColour[k]) + static_cast<float>(troughColour[k])) * 0.5f;
    }
  }
  // Height contrast fades as the eye rises or looks down. A level view at height 5 gives the full
  // 0.4; at height 45 the term is 1 - 40 * 0.025 = 0.
  const float weight = kHeightWeight * std::clamp(view.forward.y + 1.0f - (view.eye.y - kEyeHeightBase) * kEyeHeightFade, 0.0f, 1.0f);
  // Centres the height term on 0.5: a weight of 0.4 gives a base of 0.3, so heights from 0 to
  // twice the amplitude map to 0.3..0.7.
  const float base = (1.0f - weight) * 0.5f;
  const float band = blendHigh - blendLow;
  const float bandFactor = band != 0.0f ? 1.0f / band : 0.0f;
  CMeteoView* wind = CMeteoView::GetWindView();
  const CMeteoView::GustField gusts = wind != nullptr ? wind->GetGustField() : CMeteoView::GustField();
  for (std::size_t i = still; i < vertices.size(); ++i) {
    CBoneMesh::Vertex& v = vertices[i];
    const float xw = seaFrame.x + v.x;
    const float zw = seaFrame.z + v.z;
    // A flat sea (amplitude 0) shows no height term instead of dividing by zero.
    const float h = m_amplitude != 0.0f ? v.y / (2.0f * m_amplitude) * weight + base : base;
    float blend = h < blendLow ? 0.0f : (h > blendHigh ? 1.0f : (h - blendLow) * bandFactor);
    const float glint = view.glint ? Glint(view, v, xw, zw, seaFrame) : 0.0f;
    const float gust = gusts.DeviationAt(xw, zw);
    if (gust != 0.0f) {
      // A positive gust deviation pulls the colour towards the trough: a deviation of 1 multiplies
      // blend by 0.75. The clamp keeps the factor within 0..2.
      blend *= 1.0f - std::clamp(gust * kGustScale, -1.0f, 1.0f);
    }
    for (int k = 0; k < 3; ++k) {
      const float water = static_cast<float>(crestColour[k]) * blend + static_cast<float>(troughColour[k]) * (1.0f - blend);
      colours[i][k] = water * (1.0f - glint) + static_cast<float>(glintColour[k]) * glint;
    }
    // The height is part of the phase, so vertices at different heights circle out of step, each
    // on a radius of wobbleAmplitude.
    v.u += wobbleAmplitude * std::cos(g_wobblePhase + v.y);
    v.v += wobbleAmplitude * std::sin(g_wobblePhase + v.y);
  }
}
