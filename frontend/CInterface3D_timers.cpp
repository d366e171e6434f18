// CInterface3D: the time trial's run and reference timers, and the ghost boat's shimmer.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/render/CRenderVirtual.h"
#include "frontend/CInterface3D.h"
#include "frontend/GridText.h"
#include "frontend/detail/GraphicParts.h"
#include "frontend/detail/VirtualScreen.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CVoile.h"

namespace {

using Rgb = std::array<float, 3>;

constexpr Rgb kTimerStartColour{128.0f, 128.0f, 128.0f};
constexpr Rgb kTimerColour{255.0f, 92.0f, 0.0f};
constexpr Rgb kReferenceColour{32.0f, 64.0f, 255.0f};
constexpr Rgb kAlertColour{255.0f, 0.0f, 0.0f};
// Glyph sizes (virtual pixels), the reference's drop below the run timer (device pixels).
constexpr float kTimerGlyphW = 40.0f;
constexpr float kTimerGlyphH = 20.0f;
constexpr float kReferenceGlyphH = 10.0f;
constexpr int kReferenceDrop = 22;
constexpr float kSpacing = 1.0f;
constexpr float kOpaque = 255.0f;
// The slide's speed change per frame and the time over which the alert blends in (ms).
constexpr int kSpeedStep = 5;
constexpr float kSlideRange = 290.0f;
constexpr std::uint32_t kAlertLead = 3000;
// The ghost: its two hull colours, its sails' colours, and the rates of its two phases (per ms).
constexpr Rgb kGhostHullA{62.0f, 222.0f, 149.0f};
constexpr Rgb kGhostHullB{116.0f, 159.0f, 222.0f};
constexpr float kHullRate = 0.002f;
constexpr float kSailRate = 0.001f;
constexpr float kNudge = 0.001f;

// Weight 0 gives a and 1 gives b; the weight is not clamped, so callers keep it between 0 and 1.
Rgb Mix(const Rgb& a, const Rgb& b, float weightOfB) {
  return {a[0] + (b[0] - a[0]) * weightOfB, a[1] + (b[1] - a[1]) * weightOfB, a[2] + (b[2] - a[2]) * weightOfB};
}

// The hull's vertices: colours between the two ghost colours, texture coordinates nudged.
void ShimmerHull(CBoneMesh& mesh, float phase) {
  mesh.SetVertexColours(true);
  const std::span<CBoneMesh::Vertex> vertices = mesh.Vertices();
  const std::span<framework::CVect4> colours = mesh.FrontColours();
  // Stopping at the shorter span keeps the loop within both when the mesh has fewer colours than
  // vertices.
  for (std::size_t i = 0; i < vertices.size() && i < colours.size(); ++i) {
    CBoneMesh::Vertex& v = vertices[i];
    // The sine is brought from -1..1 to 0..1 to serve as a weight. The position term spreads the
    // colours in waves over the hull, and the growing phase makes them travel.
    const float m = (std::sin(5.0f * (v.x + v.z) + phase) + 1.0f) / 2.0f;
    const Rgb c = Mix(kGhostHullA, kGhostHullB, m);
    colours[i] = framework::CVect4(c[0], c[1], c[2], 0.0f);
    // Added to the coordinates already in the mesh, not to a saved set, so each call moves them on
    // from the last by at most 0.001.
    v.u += kNudge * std::cos(0.4f * phase + v.x + v.z);
    v.v += kNudge * std::sin(0.4f * phase + v.x + v.z);
  }
}

// A sail: translucent blue-white, its vertices between two transparencies.
void ShimmerSail(CBoneMesh& mesh, float phase) {
  mesh.SetColor(128.0f, 128.0f, 128.0f, 128.0f);
  mesh.SetVertexColours(true);
  const std::span<const CBoneMesh::Vertex> vertices = mesh.GetVertices();
  const std::span<framework::CVect4> colours = mesh.FrontColours();
  for (std::size_t i = 0; i < vertices.size() && i < colours.size(); ++i) {
    const CBoneMesh::Vertex& v = vertices[i];
    const float w = (std::sin((v.x + v.y + v.z) / 2.0f + phase) + 1.0f) / 2.0f;
    // The fourth value runs from 192 at w = 0 to 64 at w = 1, with 128 halfway; the colour itself
    // is the same on each vertex.
    colours[i] = framework::CVect4(192.0f, 192.0f, 255.0f, 192.0f * (1.0f - w) + 64.0f * w);
  }
}

}  // namespace

std::string CInterface3D::TimerText(std::uint32_t ms) {
  if (ms == 0) return "00:00:00";
  char text[32];
  // 83450 ms gives 1 minute, 23 seconds and 45 hundredths, "01:23:45"; the last digit of the
  // milliseconds is cut, not rounded. Minutes do not wrap into hours, so from 100 minutes on the
  // text grows a digit.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", ms / 60000u, ms % 60000u / 1000u, ms % 1000u / 10u);
  return text;
}

// Moves the slide on as well as returning the colour, so it must be called once per drawn frame.
// The position falls from 300 to 10, gaining speed in the first half and braking in the second,
// while the colour goes from grey to orange.
std::array<float, 3> CInterface3D::SlideColour(std::uint32_t runMs) {
  // A run time of 0 rewinds the slide, so the next run plays it from the beginning.
  if (runMs == 0) {
    m_slidePosition = kSlideStart;
    m_slideSpeed = 1;
    return kTimerStartColour;
  }
  if (m_slidePosition <= kSlideEnd) return kTimerColour;
  // The share of the way still to go: 1 at position 300, 0.5 at 155.
  const float g = static_cast<float>(m_slidePosition - kSlideEnd) / kSlideRange;
  // Braking stops at speed 1, since a speed of 0 or less would keep the timer from reaching its
  // end.
  m_slideSpeed = g >= 0.5f ? m_slideSpeed + kSpeedStep : std::max(1, m_slideSpeed - kSpeedStep);
  m_slidePosition -= m_clock.FrameTime * m_slideSpeed / 1000;
  // A long frame can step past the end, so the position is held there.
  if (m_slidePosition < kSlideEnd) {
    m_slidePosition = kSlideEnd;
    return kTimerColour;
  }
  const float w = std::max(g, 0.0f);
  // g was taken before this frame's step, so the colour trails the position by one frame. At 0.5
  // it is (191.5, 110, 64).
  return Mix(kTimerColour, kTimerStartColour, w);
}

void CInterface3D::DrawRaceTimers(CRenderVirtual& device, CTexRAM* font, std::uint32_t runMs,
                                  std::uint32_t referenceMs) {
  // Called before any drawing because it also sets m_slidePosition, which places both timers
  // below.
  Rgb colour = SlideColour(runMs);
  // The subtraction is unsigned: a reference below 3000 wraps to a huge number that a run time
  // does not reach in practice, which keeps the alert off for short references and for 0.
  if (referenceMs - kAlertLead < runMs) {
    if (referenceMs < runMs) {
      colour = kAlertColour;
    } else {
      // Squaring makes the red come in slowly at first. With a reference of 60000 and a run of
      // 58500, l is 0.5 and the colour is a quarter of the way to red; when the two are equal it
      // is fully red, matching the branch above.
      const float l = 1.0f - static_cast<float>(referenceMs - runMs) / static_cast<float>(kAlertLead);
      colour = Mix(colour, kAlertColour, l * l);
    }
  }
  const auto width = static_cast<float>(device.GetWidth());
  const auto height = static_cast<float>(device.GetHeight());
  // The offset from the centre is in device pixels and the result in virtual ones: on a device
  // 1600 wide, (800 - 120) x 800 / 1600 = 340.
  const float x = (width / 2.0f - kTimerGlyphW * 3.0f) * frontend::detail::kVirtualWidth / width;
  const auto yOf = [height](int pixels) {
    return static_cast<float>(pixels) * frontend::detail::kVirtualHeight / height;
  };
  frontend::DrawGridText(device, font, x, yOf(m_slidePosition), TimerText(runMs), kTimerGlyphW, kTimerGlyphH, kSpacing,
                         colour[0], colour[1], colour[2], kOpaque, true);
  // Placed relative to the slide position, so the reference travels along under the run timer.
  frontend::DrawGridText(device, font, x, yOf(m_slidePosition + kReferenceDrop), TimerText(referenceMs), kTimerGlyphW,
                         kReferenceGlyphH, kSpacing, kReferenceColour[0], kReferenceColour[1], kReferenceColour[2],
                         kOpaque, true);
}

// The two phases are members shared by all boats. The hull phase steps on once for each boat and
// the sail phase once for each sail present, so every boat or sail is drawn at a phase slightly
// ahead of the one before.
void CInterface3D::AnimateGhostColours(CBateau* boat) {
  const auto shimmer = [this](CBateau& ghost) {
    m_hullPhase += static_cast<float>(m_clock.FrameTime) * kHullRate;
    frontend::detail::ForEachPartMesh(ghost, [this](CBoneMesh& mesh) { ShimmerHull(mesh, m_hullPhase); });
    for (CVoile* sail : {ghost.GetMainsail(), ghost.GetGenoa(), ghost.GetSpinnaker()}) {
      if (sail == nullptr) continue;
      m_sailPhase += static_cast<float>(m_clock.FrameTime) * kSailRate;
      frontend::detail::ForEachPartMesh(*sail, [this](CBoneMesh& mesh) { ShimmerSail(mesh, m_sailPhase); });
    }
  };
  if (boat != nullptr) {
    shimmer(*boat);
    return;
  }
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    if (CBateau* each = CBateau::GetBoat(i)) shimmer(*each);
  }
}
