// CQRNEngine: the HUD's 2-D layer of a drawn frame: the names and flags over the boats, the start
// countdown, the overlays and the sun's lens flare; the race timers, texts and chat wait for the
// front end.
#include "app/CQRNEngine.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "app/detail/BoatLabels.h"
#include "app/detail/LensFlare.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/scene/CGMCamera.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CameraRegistry.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjQRN.h"
#include "frontend/GridText.h"
#include "race/RacePublic.h"
#include "simulation/boat/CBateau.h"
#include "simulation/course/CParcours.h"

namespace {

constexpr char kSunName[] = "soleil";
constexpr std::size_t kLargeFontSlot = 2;
constexpr std::size_t kLensFlareSlot = 3;
// A boat's name: to the right of its place by this many virtual pixels, in glyphs of this size
// (virtual pixels), one glyph apart, in this colour.
constexpr float kNameShift = 25.0f;
constexpr float kNameGlyphWidth = 14.0f;
constexpr float kNameGlyphHeight = 10.0f;
constexpr float kNameSpacing = 1.0f;
constexpr std::array<float, 4> kNameColour{255.0f, 180.0f, 110.0f, 255.0f};
constexpr float kVirtualWidth = 800.0f;
constexpr float kVirtualHeight = 600.0f;
constexpr std::uint8_t kTranslucentTexture = 3;
constexpr std::uint8_t kCountdownBlend = 1;
// The start messages: priority, size, how long they stay (ms), and their colours.
constexpr int kStartMessagePriority = 112;
constexpr std::array<float, 3> kStartMessageSize{35.0f, 40.0f, 0.1f};
constexpr std::uint32_t kStartMessageDuration = 3000;
constexpr std::array<float, 4> kCountdownColour{255.0f, 255.0f, 255.0f, 255.0f};
constexpr std::array<float, 4> kGoColour{255.0f, 255.0f, 0.0f, 255.0f};
constexpr char kCountdownText[] = "COUNTDOWN";
constexpr char kGoText[] = "GO";

ContextMessage StartMessage(const char* text, std::string secondText, const std::array<float, 4>& colour) {
  ContextMessage message;
  message.priority = kStartMessagePriority;
  message.text = text;
  message.secondText = std::move(secondText);
  message.colour = colour;
  message.size = kStartMessageSize;
  message.duration = kStartMessageDuration;
  return message;
}

}  // namespace

void CQRNEngine::DrawHud() {
  CRenderVirtual& device = *m_device;
  device.Begin2D();
  DrawBoatNames();
  DrawRaceTimers();
  // SEAM(frontend): CContextInfo::AddFrameText (the fly-by's site and escape texts, the laps)
  DrawCountdown();
  RenderOverlays();
  // SEAM(frontend): CChatInGame (the chat line and its history)
  device.SetBlendMode(0);
  DrawLensFlare();
}

// The names and country flags over the boats in front of the camera, within its depth range.
void CQRNEngine::DrawBoatNames() {
  if (!GetShowBoatNames()) return;
  ContextInfoLink* context = m_contextInfo;
  if (context != nullptr) context->HideFlags();
  m_device->SetBlendMode(kTranslucentTexture);
  CGMCamera* camera = app::detail::CurrentEngineCamera();
  if (camera == nullptr) return;
  camera->BuildViewProjection();
  for (int i = 0; i < CBateau::GetBoatCount(); ++i) {
    CBateau* boat = CBateau::GetBoat(i);
    if (boat->GetFrame() == nullptr) continue;
    framework::CVect3 position;
    boat->GetFrame()->GetPosition(&position, framework::kWorldFrame);
    const std::optional<app::detail::ScreenPoint> at = app::detail::ProjectToScreen(*camera, position);
    if (!at || at->depth <= camera->GetNearDistance() || at->depth >= camera->GetFarDistance()) continue;
    DrawBoatName(*boat, *at);
    if (context != nullptr) PlaceBoatFlag(*context, *boat, *at);
  }
}

// The boat's display name in capitals with the large font, cut to the screen.
void CQRNEngine::DrawBoatName(const CBateau& boat, const app::detail::ScreenPoint& at) {
  const float x = kVirtualWidth / static_cast<float>(m_device->GetWidth()) * at.x + kNameShift;
  const float y = kVirtualHeight / static_cast<float>(m_device->GetHeight()) * at.y;
  frontend::DrawGridTextClipped(*m_device, CTexRAM::FromNode(m_hudTextures[kLargeFontSlot].Get()), x, y,
                                boat.GetDisplayName(), kNameGlyphWidth, kNameGlyphHeight, kNameSpacing, kNameColour[0],
                                kNameColour[1], kNameColour[2], kNameColour[3], true);
}

// The boat's flag just after its name, shown only when wholly on the screen and the boat upright.
void CQRNEngine::PlaceBoatFlag(ContextInfoLink& context, const CBateau& boat, const app::detail::ScreenPoint& at) {
  const std::optional<float> spriteWidth = context.GetBoatFlagWidth(boat);
  if (!spriteWidth) return;
  const app::detail::FlagPlace place =
      app::detail::FlagAfterName(at, boat.GetDisplayName().size(), static_cast<float>(m_device->GetWidth()),
                                 static_cast<float>(m_device->GetHeight()));
  if (app::detail::FlagFits(place, *spriteWidth) && !boat.IsCapsized()) context.ShowBoatFlag(boat, place.u, place.v);
}

void CQRNEngine::DrawRaceTimers() {
  CPartie* session = GetTimeTrialSession();
  if (session == nullptr) return;
  m_device->SetBlendMode(kTranslucentTexture);
  const CISAFDataCache* run = PlayerRulesCache(*session);
  if (run != nullptr && !run->IsFinishComplete()) m_currentTime = session->GetElapsedRaceTime();
  // SEAM(frontend): CInterface3D::DrawRaceTimers (the run time, 0 while it is -1, and the best time)
  m_device->SetBlendMode(0);
}

void CQRNEngine::DrawCountdown() {
  CPartie* session = GetSession();
  const CParcours* course = CParcours::GetCurrent();
  if (session == nullptr || course == nullptr) return;
  // SEAM(frontend): PostContextMessage
  ContextInfoLink* context = m_contextInfo;
  const float x = (session->GetElapsedRaceTime() - static_cast<float>(course->GetStartDelay())) * 0.001f - 0.5f;
  if (std::trunc(x) < 0.0f && session->IsRaceStarted() && !course->HasNoCountdown()) {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "TIME|%-02.0f", static_cast<double>(-x));
    const std::uint8_t blend = m_device->GetBlendMode();
    m_device->SetBlendMode(kCountdownBlend);
    if (context != nullptr && session->GetGameType() != CPartie::kTimeTrial) {
      context->PostMessage(StartMessage(kCountdownText, seconds, kCountdownColour));
    }
    m_device->SetBlendMode(blend);
  }
  if (m_goShown == 0 && course->IsStarted()) {
    if (context != nullptr) context->PostMessage(StartMessage(kGoText, "", kGoColour));
    m_goShown = 1;
  }
}

void CQRNEngine::RenderOverlays() {
  m_device->Set2DState(0, 0);
  m_device->SetBlendMode(1);
  // SEAM(frontend): Render. The list holds overlays only (CreateOverlays).
  m_overlays.ForEach([this](CNod* overlay) {
    static_cast<OverlayLink*>(overlay)->Render(*m_device);
    return 0;
  });
}

// The sun, looked up once per reset while a scene exists: its position is the light direction
// of the next frames' shadows.
void CQRNEngine::FindSun() {
  if (m_sunFrame || !m_renderManager || m_renderManager->GetScene() == nullptr) return;
  CObjQRN* sun = FindObjectByName(kSunName);
  CRepere* frame = sun != nullptr ? CRepere::FromLink(sun->GetFrame()) : nullptr;
  if (frame == nullptr) return;
  m_sunFrame = NodRef<CRepere>::Retain(frame);
  frame->GetPosition(&m_lightDirection, framework::kWorldFrame);
}

void CQRNEngine::DrawLensFlare() {
  FindSun();
  CObjQRN* sun = m_sunFrame ? m_sunFrame->GetAttachedObject() : nullptr;
  if (sun == nullptr || ::GetCurrentCamera() == nullptr) return;
  CNod* first = sun->GetGraphic(0);
  const bool isGraphic = first != nullptr && first->IsKindOf(CObjGFX::ClassRecord()->classId) != 0;
  auto* graphic = isGraphic ? static_cast<CObjGFX*>(first) : nullptr;
  CBoneGFX* part = graphic != nullptr ? graphic->GetPartAt(0) : nullptr;
  CBoneMesh* mesh = part != nullptr ? part->GetMesh() : nullptr;
  if (mesh == nullptr) return;
  if (const std::optional<app::detail::SunOnScreen> onScreen = app::detail::ProjectedSun(*mesh)) {
    app::detail::DrawLensFlare(*m_device, CTexRAM::FromNode(m_hudTextures[kLensFlareSlot].Get()), *onScreen);
  }
}
