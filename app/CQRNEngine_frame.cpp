// CQRNEngine: the game frame, in its fixed order (later steps read what earlier ones wrote).
#include "app/CQRNEngine.h"

#include "engine3d/scene/CameraRegistry.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/boat/CBateau.h"
#include "simulation/collision/CCollisionDataCache.h"

namespace {

constexpr int kRaceStartCommand = 14;
// Ten minutes in milliseconds; AutoStartFleetRace needs the clock to be strictly past it.
constexpr std::int32_t kAutoStartDelayMs = 600000;

}  // namespace

// Returns 0 from the loading path as well as from the full one. Input is polled before the
// commands, and both run before the base engine's step, so a key pressed now acts in this frame.
int CQRNEngine::Run() {
  RunFirstFrame();
  CPartie* session = GetSession();
  // A null m_flybyCamera marks a fly-by that has not been set up yet. The next line clears the
  // pointer once the session has left the fly-by, so that a later one is set up again.
  if (session != nullptr && session->IsFlyby() && m_flybyCamera == nullptr) StartFlyby();
  if (session != nullptr && !session->IsFlyby() && m_flybyCamera != nullptr) m_flybyCamera = nullptr;
  // The player's commands of this frame read this frame's input.
  if (m_inputManager != nullptr) m_inputManager->PollAll();
  if (m_commandManager != nullptr) m_commandManager->ProcessFrame();
  CQRNMainEngine::Run();
  m_cdAudio.Update();
  UpdateOverlays();
  PlayCollisionSounds();
  if (m_progress < 1.0f) {
    RenderLoading();
    // The comparison is exact, so only a progress holding this very constant moves on to 1. The
    // loading screen is drawn once more before that, and the race frame starts with the next call.
    if (m_progress == kLoadedProgress) m_progress = 1.0f;
    return 0;
  }
  if (m_drawing) Render();
  AutoStartFleetRace();
  ReportSessionFinished();
  return 0;
}

// The flag is cleared before the work, so the banner and the title music come once for each time
// it is set.
void CQRNEngine::RunFirstFrame() {
  if (m_firstFrame == 0) return;
  m_firstFrame = 0;
  const CDPlayQRNEngine* network = GetNetworkEngine();
  if (network != nullptr && network->GetSessionRole() != SessionRole::kNone) PostStartBanner();
  PlayMusic("MUSIC_GENERIQUE");
}

// Needs a session: GetSession() is used below without a null check, which holds because Run tests
// it first.
void CQRNEngine::StartFlyby() {
  if (m_renderManager && m_renderManager->GetScene() != nullptr) {
    m_flybyCamera = FindObjectByName("flyby");
    if (m_flybyCamera != nullptr) SetCurrentCamera(m_flybyCamera);
  }
  if (m_radar != nullptr) m_radar->SetMode(0);
  if (m_contextInfo != nullptr) {
    // The mask has to be saved before it is zeroed, since EndFlyby restores it from the session.
    GetSession()->SetSavedMessageFlags(m_contextInfo->GetDisplayMask());
    m_contextInfo->SetDisplayMask(0);
  }
  ShowBoatNames(false);
  EaseAllSheets();
}

// Does nothing outside a fly-by. The session is told last, and m_flybyCamera is left for Run to
// clear.
void CQRNEngine::EndFlyby() {
  CPartie* session = GetSession();
  if (session == nullptr || !session->IsFlyby()) return;
  SetCurrentCameraIndex(0);
  PlayMusic(session->GetSiteName());
  if (m_console != nullptr) m_console->SetShown(true);
  if (m_contextInfo != nullptr) m_contextInfo->SetDisplayMask(session->GetSavedMessageFlags());
  ShowBoatNames(true);
  if (m_radar != nullptr) m_radar->SetMode(1);
  session->EndFlyBy();
}

void CQRNEngine::UpdateOverlays() {
  // An overlay runs menu code, which may end the scene and so empty this list mid-walk. The list
  // holds overlays only (CreateOverlays).
  m_overlays.ForEach([](CNod* overlay) {
    static_cast<CGestionVue*>(overlay)->Update();
    return 0;
  });
}

void CQRNEngine::PlayCollisionSounds() {
  CCollisionManager* collisions = GetCollisionManager();
  if (collisions == nullptr || !collisions->IsStarted()) return;
  // One sound per current contact of every boat that is not capsized.
  const CNodList& caches = collisions->GetCaches();
  // GetNext moves pos on, so the continues below cannot stall the loop.
  for (NodPosition pos = caches.GetHeadPosition(); pos != kNoPosition;) {
    const auto* cache = static_cast<const CCollisionDataCache*>(caches.GetNext(pos));
    CObjQRN* object = cache->GetObject();
    // This class check is what makes the cast to CBateau below valid.
    if (object == nullptr || object->IsKindOf(CBateau::ClassRecord()->classId) == 0) continue;
    if (static_cast<CBateau*>(object)->IsCapsized()) continue;
    for (int contact = 0; contact < cache->GetContacts().GetCount(); ++contact) {
      PlaySoundByName("Collision", false, true);
    }
  }
}

void CQRNEngine::AutoStartFleetRace() {
  CPartie* session = GetSession();
  CDPlayQRNEngine* network = GetNetworkEngine();
  if (session == nullptr || network == nullptr || session->IsRaceStarted() || session->GetRaceMode() != kFleetRace ||
      network->GetSessionRole() != SessionRole::kHost) {
    return;
  }
  const int players = network->GetPlayerCount();
  if (players < 2) return;
  // With 3 players of at most 8 the host waits for the delay; with 8 of 8 it starts at once. A
  // lone host never gets here.
  if (m_clock.SinceRaceStart() > kAutoStartDelayMs || network->GetMaxPlayers() == players) {
    network->SetMaxPlayers(players);
    session->SendNetMessage(CDPlayEngine::kToAll, kRaceStartCommand, 0);
  }
}

void CQRNEngine::ReportSessionFinished() {
  const CPartie* session = GetSession();
  // Called in each frame past loading while the race is over, so ReportRaceFinished has to bear
  // repeated calls.
  if (session != nullptr && session->IsRaceOver()) ReportRaceFinished();
}
