// CQRNEngine: the loading screen and the menu's background: the overlays over the whole screen,
// then, while the menu asks for it, a small 3-D view of the menu scene (the turning sky, the cup
// and its glints) in a part of the screen.
#include "app/CQRNEngine.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/detail/BoatLabels.h"
#include "engine3d/overlay2d/CVertex2D.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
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

int Draw(int modulus) { return modulus > 0 ? platform::NextRandom() % modulus : 0; }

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
  // SEAM(frontend): Render. The list holds overlays only (CreateOverlays).
  m_overlays.ForEach([&device](CNod* overlay) {
    static_cast<OverlayLink*>(overlay)->Render(device);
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

// The cup found once, then every world object drawn as the last model pass draws them.
void CQRNEngine::AnimateCup() {
  if (!m_cup && m_renderManager && m_renderManager->GetScene() != nullptr) {
    m_cup = NodRef<CObjQRN>::Retain(FindObjectByName(kCupName));
  }
  PrepareMeshPasses();
  m_device->SetDepthMode(1, 1);
  DrawWorldObjects();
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
