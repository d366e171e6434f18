// CQRNEngine: the loading screen and the menu's background: the overlays over the whole screen,
// then, while the menu asks for it, a small 3-D view of the menu scene (the turning sky, the cup
// and its glints) in a part of the screen.
#include "app/CQRNEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

#include "app/detail/BoatLabels.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "framework/time/GameClock.h"
#include "platform/random/Random.h"

namespace {

// The menu's 3-D view: the drawing size shrinks to these parts of the screen and the view's
// origin moves to these fractions of the full size.
constexpr double kViewHeightPart = 0.5405405405405405;  // 20/37
constexpr float kViewOriginX = 0.47393364928909953f;    // 100/211
constexpr float kViewOriginY = 0.14492753623188406f;    // 10/69
// Below this progress the menu's scene is shown; from it on a race is loading.
constexpr float kMenuProgress = 0.01f;
constexpr char kCupName[] = "Coupe";
// A cup parked below this height is out of sight: no glints.
constexpr float kParkedHeight = -10000.0f;
constexpr std::size_t kLensFlareSlot = 3;
// A glint's flash: a cross of two bars, its part of the lens-flare texture.
constexpr float kBarLength = 32.0f;
constexpr float kBarWidth = 4.0f;
constexpr float kGlintTexture = 0.49f;
constexpr int kRandomModulus = 10000;
constexpr float kOffsetXScale = 0.00004f;
constexpr float kOffsetXBase = 1.15f;
constexpr float kOffsetYScale = 0.00012f;
constexpr float kOffsetYBase = 4.9f;
constexpr int kFollowerSpread = 500;

// The cup's texture waves: u runs round the grid's columns and turns with the phase (a turn
// every 2 pi); the cup itself (object 0) ripples and shimmers, its two further objects show a
// quarter of the texture's height at their own places across it.
constexpr float kPhaseTurn = 0.15915963f;
constexpr float kCupPhaseStep = 0.1f;
constexpr float kRippleFrequency = 62.83f;
constexpr float kRippleDepth = 0.01f;
constexpr float kShimmerFrequency = 31.415f;
constexpr float kShimmerBase = 223.0f;
constexpr float kShimmerRange = 32.0f;
constexpr float kTextureHeightPart = 0.25f;
constexpr float kCupUOffset = 0.35f;
constexpr float kSecondUOffset = 0.85f;
constexpr std::uint32_t kModelGraphicClass = framework::ClassIdOf("CCorvaneGFX");

int Draw(int modulus) { return modulus > 0 ? platform::NextRandom() % modulus : 0; }

// The waves on one mesh of the cup's object number `index` (0 the cup, then the objects of its
// child frames); objects after the third keep their texture. A mesh without a grid of at least
// two columns and two rows of vertices has nothing to wave.
void ShimmerMesh(CBoneMesh& mesh, int index, float phase) {
  const std::int32_t columns = mesh.GetGridColumns();
  const std::int32_t rows = mesh.GetGridRows();
  if (index > 2 || columns < 2 || rows < 2 ||
      static_cast<std::int64_t>(columns) * rows > static_cast<std::int64_t>(mesh.GetVertexCount())) {
    return;
  }
  if (index == 0) mesh.SetVertexColours(true);
  const std::span<CBoneMesh::Vertex> vertices = mesh.Vertices();
  const std::span<framework::CVect4> colours = mesh.FrontColours();
  const auto c = static_cast<float>(columns - 1);
  const auto d = static_cast<float>(rows - 1);
  const float turn = phase * kPhaseTurn;
  for (std::int32_t k = 0; k < rows; ++k) {
    for (std::int32_t l = 0; l < columns; ++l) {
      const std::size_t at =
          static_cast<std::size_t>(k) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(l);
      CBoneMesh::Vertex& vertex = vertices[at];
      const float across = static_cast<float>(l) / c;
      const float down = static_cast<float>(k) / d;
      if (index == 0) {
        const float e = down + across;
        vertex.u = across - turn + std::sin(e * kRippleFrequency) * kRippleDepth + kCupUOffset;
        vertex.v = down;
        const float s = std::sin(e * kShimmerFrequency);
        colours[at].x = s * s * kShimmerRange + kShimmerBase;
        colours[at].y = (1.0f - s * s) * kShimmerRange + kShimmerBase;
        colours[at].z = (1.0f - s) * kShimmerRange + kShimmerBase;
      } else {
        vertex.u = across - turn + (index == 1 ? kCupUOffset : kSecondUOffset);
        vertex.v = down * kTextureHeightPart;
      }
    }
  }
}

// Every mesh of the object's model-file graphics.
void ShimmerObject(CObjQRN& object, int index, float phase) {
  for (int g = 0; g < object.GetGraphicCount(); ++g) {
    CNod* graphic = object.GetGraphic(g);
    CMdt* model = graphic != nullptr && graphic->IsKindOf(kModelGraphicClass) != 0
                      ? static_cast<CCorvaneGFX*>(graphic)->GetModel()
                      : nullptr;
    for (std::uint32_t t = 0; model != nullptr && t < model->GetTreeCount(); ++t) {
      CTreeMesh* tree = model->GetTree(t);
      for (std::uint32_t m = 0; tree != nullptr && m < tree->GetMeshCount(); ++m) {
        if (CBoneMesh* mesh = tree->GetMesh(m)) ShimmerMesh(*mesh, index, phase);
      }
    }
  }
}

// The cup, then the objects on its frame's child frames, in order.
void ShimmerCup(CObjQRN& cup, float phase) {
  ShimmerObject(cup, 0, phase);
  CRepere* frame = CRepere::FromLink(cup.GetFrame());
  int index = 1;
  for (CRepere* child = frame != nullptr ? frame->GetFirstChildFrame() : nullptr; child != nullptr;
       child = frame->GetNextChildFrame()) {
    if (CObjQRN* object = child->GetAttachedObject()) ShimmerObject(*object, index++, phase);
  }
}

}  // namespace

void CQRNEngine::RenderLoading() {
  if (IsWindowInactive() || m_device == nullptr) return;
  m_skyShown = 0;
  CRenderVirtual& device = *m_device;
  device.ClearDepth();
  device.BeginFrame();
  device.SetBlendMode(0);
  device.Begin2D();
  device.Set2DState(0, 0);
  device.SetBlendMode(1);
  // The list holds overlays only (CreateOverlays).
  m_overlays.ForEach([&device](CNod* overlay) {
    static_cast<CGestionVue*>(overlay)->Render(device);
    return 0;
  });
  device.End2D();
  const int width = device.GetWidth();
  const int height = device.GetHeight();
  device.SetDrawingSize(width / 2, static_cast<int>(height * kViewHeightPart));
  ResetCameraViewports();
  SetCameraViewports(static_cast<float>(width) * kViewOriginX, static_cast<float>(height) * kViewOriginY);
  if (m_progress < kMenuProgress) {
    SetCurrentCamera(m_menuCamera);
    device.SetBlendMode(0);
    if (IsSkyShown()) {
      UpdateSky();
      AnimateCup();
      DrawCupGlints();
    } else {
      HideSky();
    }
  } else {
    SetCurrentCameraIndex(0);
  }
  device.Flush();
  device.Present();
  device.SetDrawingSize(width, height);
  ResetCameraViewports();
}

void CQRNEngine::AnimateCup() {
  if (!m_cup && m_renderManager && m_renderManager->GetScene() != nullptr) {
    m_cup = NodRef<CObjQRN>::Retain(FindObjectByName(kCupName));
  }
  if (m_cup) {
    ShimmerCup(*m_cup, m_cupPhase);
    m_cupPhase += kCupPhaseStep;
  }
  PrepareMeshPasses();
  m_device->SetDepthMode(1, 1);
  DrawWorldObjects({});
  FlushTranslucent(true, 0);
}

void CQRNEngine::DrawCupGlints() {
  CGMCamera* camera = app::detail::CurrentEngineCamera();
  CRepere* frame = m_cup ? CRepere::FromLink(m_cup->GetFrame()) : nullptr;
  if (camera == nullptr || frame == nullptr) return;
  framework::CVect3 cup;
  frame->GetPosition(&cup, framework::kWorldFrame);
  if (!(cup.y > kParkedHeight)) return;
  camera->BuildViewProjection();
  const auto now = static_cast<float>(framework::GetTimeMs());
  for (std::size_t i = 0; i < m_glints.size(); ++i) {
    GlintTimer& glint = m_glints[i];
    const float elapsed = now - glint.start;
    if (elapsed >= glint.duration) {
      glint.active = glint.active != 0 ? 0 : 1;
      if (glint.active != 0) {
        glint.offset.y = static_cast<float>(Draw(kRandomModulus)) * kOffsetYScale + kOffsetYBase;
        glint.offset.x = static_cast<float>(Draw(kRandomModulus)) * kOffsetXScale + kOffsetXBase;
        glint.offset.z = 0.0f;
        glint.start = now;
        glint.duration = static_cast<float>(Draw(glint.flashRange) + glint.flashMinimum);
      } else if (i == 0) {
        glint.start = now;
        glint.duration = static_cast<float>(Draw(glint.pauseRange) + glint.pauseMinimum);
      } else {
        glint.start = m_glints[0].start;
        glint.duration = m_glints[0].duration + static_cast<float>(Draw(kFollowerSpread));
      }
    } else if (glint.active != 0) {
      DrawGlint(*camera, cup + glint.offset, elapsed, glint.duration);
    }
  }
}

// A white cross at the point's place on the screen, brightening over the first quarter of the
// flash and fading over the rest.
void CQRNEngine::DrawGlint(const CGMCamera& camera, const framework::CVect3& point, float elapsed, float duration) {
  const std::optional<app::detail::ScreenPoint> screen = app::detail::ProjectToScreen(camera, point);
  if (!screen) return;
  const float x = screen->x;
  const float y = screen->y;
  CRenderVirtual& device = *m_device;
  device.SetShadeMode(CRenderVirtual::kShadeTextured);
  device.BindTexture(CTexRAM::FromNode(m_hudTextures[kLensFlareSlot].Get()));
  device.SetBlendMode(3);
  const float quarter = duration / 4.0f;
  const float v = elapsed < quarter ? elapsed / quarter : 1.0f - (elapsed - quarter) / (duration * 0.75f);
  const auto alpha = static_cast<std::uint8_t>(std::clamp(std::trunc(v * 255.0f), 0.0f, 255.0f));
  const auto bar = [&](float left, float top, float barWidth, float barHeight) {
    CVertex2D quad[2];
    quad[0].x = left;
    quad[0].y = top;
    quad[1].x = left + barWidth;
    quad[1].y = top + barHeight;
    quad[1].u = kGlintTexture;
    quad[1].v = kGlintTexture;
    device.DrawQuad2D(quad, 255, 255, 255, alpha);
  };
  bar(x - kBarWidth / 2 * v, y - kBarLength / 2 * v, kBarWidth * v, kBarLength * v);
  bar(x - kBarLength / 2 * v, y - kBarWidth / 2 * v, kBarLength * v, kBarWidth * v);
}
