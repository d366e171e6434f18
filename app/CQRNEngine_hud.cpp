// CQRNEngine: the HUD's 2-D layer of a drawn frame: the names and flags over the boats, the time
// trial's timers, the fly-by's and the laps' texts, the start countdown, the overlays, the chat and
// the sun's lens flare. The texts over the scene wait while a menu page is shown.
#include "app/CQRNEngine.h"

#include <algorithm>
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
#include "frontend/CMenuManager.h"
#include "frontend/GridText.h"
#include "race/CChatInGame.h"
#include "race/PlayerBoatLog.h"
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
// The start messages: priority, how long they stay and fade (ms).
constexpr std::uint32_t kStartMessagePriority = 112;
constexpr std::uint32_t kStartMessageDuration = 3000;
constexpr std::uint32_t kHold = 1000;
constexpr std::int32_t kEveryCategory = -1;
// The frame texts: the fly-by's site and escape hint, the lap counter; shown this long (ms).
constexpr std::uint32_t kFrameTextDuration = 2000;
// The chat: its line and history (virtual pixels), glyphs, alphas, the cursor's blink (ms) and the
// history's fade: alpha (2 - e^(age^3 x kFade)) x 180 for an age in ms.
constexpr float kChatGlyph = 14.0f;
constexpr float kChatLineY = 420.0f;
constexpr float kPromptX = 10.0f;
constexpr float kTypedX = 84.0f;
constexpr float kHistoryX = 14.0f;
constexpr std::uint32_t kBlinkPeriod = 800;
constexpr std::uint32_t kBlinkShown = 400;
constexpr double kFade = 1.0973936899862826e-14;
constexpr double kHistoryAlpha = 180.0;
constexpr double kSlideIn = 1000.0;

}  // namespace

void CQRNEngine::DrawHud() {
  CRenderVirtual& device = *m_device;
  device.Begin2D();
  // A menu page over the race (which goes on) hides the texts drawn over the scene, as the
  // race-message overlay hides its own: they would run into the page's texts.
  const bool pageShown = IsMenuOpen();
  if (!pageShown) {
    DrawBoatNames();
    DrawRaceTimers();
  }
  AddFrameTexts();
  DrawCountdown();
  RenderOverlays();
  if (!pageShown) DrawChat();
  device.SetBlendMode(0);
  DrawLensFlare();
}

// The names and country flags over the boats in front of the camera, within its depth range.
void CQRNEngine::DrawBoatNames() {
  if (!GetShowBoatNames()) return;
  CContextInfo* context = m_contextInfo;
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
void CQRNEngine::PlaceBoatFlag(CContextInfo& context, const CBateau& boat, const app::detail::ScreenPoint& at) {
  CQuad2D* flag = context.GetBoatFlag(boat);
  if (flag == nullptr) return;
  const float spriteWidth = flag->corners[3].x - flag->corners[0].x;
  const app::detail::FlagPlace place =
      app::detail::FlagAfterName(at, boat.GetDisplayName().size(), static_cast<float>(m_device->GetWidth()),
                                 static_cast<float>(m_device->GetHeight()));
  if (!app::detail::FlagFits(place, spriteWidth) || boat.IsCapsized()) return;
  flag->offsetX = place.u;
  flag->offsetY = place.v;
  flag->visible = 1;
}

void CQRNEngine::DrawRaceTimers() {
  CPartie* session = GetTimeTrialSession();
  if (session == nullptr) return;
  m_device->SetBlendMode(kTranslucentTexture);
  const CISAFDataCache* run = PlayerRulesCache(*session);
  if (run != nullptr && !run->IsFinishComplete()) m_currentTime = session->GetElapsedRaceTime();
  if (race::RaceIndicators* indicators = session->GetIndicators()) {
    const auto runMs = static_cast<std::uint32_t>(std::max(m_currentTime, 0.0f));
    indicators->DrawRaceTimers(*m_device, CTexRAM::FromNode(m_hudTextures[kLargeFontSlot].Get()), runMs,
                               static_cast<std::uint32_t>(std::max(m_bestTime, 0.0f)));
  }
  m_device->SetBlendMode(0);
}

void CQRNEngine::AddFrameTexts() {
  CContextInfo* context = m_contextInfo;
  CPartie* session = GetSession();
  if (context == nullptr || session == nullptr) return;
  if (session->IsFlyby()) {
    context->AddFrameText(session->GetSiteName(), MsgColourBlue, 0, 50, MsgSizeLarge, kFrameTextDuration, true);
    context->AddFrameText("ESC_FLYBY", MsgColourWhite, 0, 550, MsgSizeSmall, kFrameTextDuration, true);
    return;
  }
  const CParcours* course = CParcours::GetCurrent();
  const CISAFDataCache* run = PlayerRulesCache(*session);
  if (course == nullptr || run == nullptr || !run->IsRacing() || run->IsFinishing() || run->GetLapsDone() == 0) return;
  char laps[32];
  std::snprintf(laps, sizeof laps, "LAPS %d/%d", run->GetLapsDone() + 1, course->GetLaps());
  context->AddFrameText(laps, MsgColourYellow, 300, 530, MsgSizeNormal, kFrameTextDuration, false);
}

void CQRNEngine::DrawCountdown() {
  CPartie* session = GetSession();
  const CParcours* course = CParcours::GetCurrent();
  if (session == nullptr || course == nullptr) return;
  const float x = (session->GetElapsedRaceTime() - static_cast<float>(course->GetStartDelay())) * 0.001f - 0.5f;
  if (std::trunc(x) < 0.0f && session->IsRaceStarted() && !course->HasNoCountdown()) {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "TIME|%-2.0f", static_cast<double>(-x));
    const std::uint8_t blend = m_device->GetBlendMode();
    m_device->SetBlendMode(kCountdownBlend);
    if (session->GetGameType() != CPartie::kTimeTrial) {
      PostContextMessage(kStartMessagePriority, "COUNTDOWN", seconds, MsgColourWhite, MsgSizeWide, kEveryCategory,
                         kStartMessageDuration, kHold, true, false);
    }
    m_device->SetBlendMode(blend);
  }
  if (m_goShown == 0 && course->IsStarted()) {
    PostContextMessage(kStartMessagePriority, "GO", "", MsgColourYellow, MsgSizeWide, kEveryCategory,
                       kStartMessageDuration, kHold, true, false);
    m_goShown = 1;
    race::LogPlayerBoat(*session, "at the start signal");
  }
}

// The chat of a network race: the line being typed (dimmed while suspended) with its blinking
// cursor, green in overwrite and red in insert mode; then the history, newest on top, sliding in
// and fading out over its first 40 seconds.
void CQRNEngine::DrawChat() {
  CPartie* session = GetSession();
  CChatInGame* chat = session != nullptr ? session->GetChat() : nullptr;
  if (chat == nullptr || (!chat->IsTyping() && chat->GetLineCount() == 0)) return;
  CTexRAM* font = CTexRAM::FromNode(m_hudTextures[kLargeFontSlot].Get());
  const std::uint8_t blend = m_device->GetBlendMode();
  m_device->SetBlendMode(kTranslucentTexture);
  const auto now = static_cast<std::uint32_t>(m_clock.GameTime);
  const auto text = [this, font](float x, float y, std::string_view line, std::uint32_t rgb, float alpha) {
    frontend::DrawGridText(*m_device, font, x, y, line, kChatGlyph, kChatGlyph, 1.0f,
                           static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
                           static_cast<float>(rgb & 0xFF), alpha, true);
  };
  if (chat->IsTyping()) {
    const float alpha = chat->IsSuspended() ? 100.0f : 200.0f;
    text(kPromptX, kChatLineY, "CHAT>", 0xFFFFFF, alpha);
    text(kTypedX, kChatLineY, chat->GetInputText(), 0xFFFF00, chat->IsSuspended() ? 80.0f : 180.0f);
    if (now % kBlinkPeriod >= kBlinkShown) {
      text(kTypedX + kChatGlyph * static_cast<float>(chat->GetCursor()), kChatLineY, "_",
           chat->IsInsertMode() ? 0xFF0000 : 0x00FF00, alpha);
    }
  }
  double base = 0.0;
  for (std::size_t i = 0; i < chat->GetLineCount(); ++i) {
    const CChatInGame::Line line = chat->GetLine(i);
    const double age = static_cast<double>(now - line.time);
    const double alpha = (2.0 - std::exp(age * age * age * kFade)) * kHistoryAlpha;
    if (alpha < 0.0) {
      chat->CutHistory(i);
      break;
    }
    if (i == 0) base = age < kSlideIn ? age * 0.001 * kChatGlyph - 10.0 : 4.0;
    text(kHistoryX, static_cast<float>(base + kChatGlyph * static_cast<double>(i)), line.text, line.colour,
         static_cast<float>(alpha));
  }
  m_device->SetBlendMode(blend);
}

void CQRNEngine::RenderOverlays() {
  m_device->Set2DState(0, 0);
  m_device->SetBlendMode(1);
  // The list holds overlays only (CreateOverlays).
  m_overlays.ForEach([this](CNod* overlay) {
    static_cast<CGestionVue*>(overlay)->Render(*m_device);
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
