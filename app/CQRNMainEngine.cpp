// CQRNMainEngine: sub-engines and managers, start and stop, and the simulation step of a frame.
#include "app/CQRNMainEngine.h"

#include <ctime>

#include "framework/CNodClassRecord.h"
#include "framework/CObjBhv.h"
#include "motion/CQRNKeyFramer.h"
#include "platform/random/Random.h"
#include "sound/CSoundEngine.h"

DEFINE_CLASS_RECORD(CQRNMainEngine, CEngineMain)

namespace {

constexpr int kFailed = -1;

// Clears the pointer before releasing, so nothing reaches a node being destroyed through it.
template <class Node>
void ReleaseHeld(Node*& held) {
  Node* node = held;
  held = nullptr;
  if (node != nullptr) node->Release();
}

}  // namespace

CQRNMainEngine::CQRNMainEngine(framework::GameClock& clock) : m_clock(clock) {
  platform::SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
}

CQRNMainEngine::~CQRNMainEngine() {
  m_collision.Drop();
  m_rules.Drop();
  ReleaseHeld(m_keyFramer);
  m_network.Reset();
  ReleaseHeld(m_soundEngine);
  ReleaseSession();
  m_championship.Drop();
}

CNod* CQRNMainEngine::MakeRulesManager() { return nullptr; }
CNod* CQRNMainEngine::MakeCollisionManager() { return nullptr; }

int CQRNMainEngine::Init() {
  CEngineMain::Init();
  CNod* network = nullptr;
  if (CreateObject(kNetworkEngineClassId, &network, 1) == 0 && network != nullptr) {
    // The row's class is the game's network engine; the factory's reference passes to the holder.
    m_network = NodRef<CDPlayQRNEngine>::Retain(static_cast<CDPlayQRNEngine*>(network));
    network->Release();
  }
  CNod* sound = nullptr;
  if (CreateObject(framework::ClassIdOf("CSoundEngine"), &sound, 1) == 0 && sound != nullptr) {
    m_soundEngine = static_cast<CSoundEngine*>(sound);
    // As the current engine of its key the sound engine is started and stopped with the main
    // engine, and receives the engine messages of the sound library ids.
    AttachEngine(kSoundEngineKey, m_soundEngine, 1);
    SetCurrentEngine(kSoundEngineKey, m_soundEngine);
  }
  m_keyFramer = new CQRNKeyFramer();
  m_keyFramer->AddRef();
  if (!m_keyFramer->Init()) return kFailed;
  if (m_rules.HoldNew(MakeRulesManager()) && !m_rules.link->CreateRules()) return kFailed;
  if (m_collision.HoldNew(MakeCollisionManager()) && !m_collision.link->Clear()) return kFailed;
  return 0;
}

int CQRNMainEngine::Start() {
  m_clock.Reset();
  const int result = CEngineMain::Start();
  if (result != 0) return result;
  if (m_network) m_network->Start();
  if (m_keyFramer != nullptr) m_keyFramer->Start();
  if (m_collision) m_collision.link->SetEnabled(true);
  return 0;
}

int CQRNMainEngine::Stop() {
  if (m_collision) m_collision.link->SetEnabled(false);
  if (m_keyFramer != nullptr) m_keyFramer->Stop();
  CEngineMain::Stop();
  if (m_network) m_network->Stop();
  return 0;
}

int CQRNMainEngine::Run() {
  RaceSessionLink* session = m_session.link;
  const bool paused = session != nullptr && session->IsPaused();
  if (session != nullptr) m_clock.AdvanceFrame(paused);
  if (session != nullptr && !paused) {
    RunBehaviours();
    session->Tick();
    if (m_championship && session->IsResultReady()) m_championship.link->RecordRace(session);
    if (m_keyFramer != nullptr) m_keyFramer->Tick();
    if (m_collision) m_collision.link->UpdateCollisions();
    if (m_rules) m_rules.link->UpdateRules();
  }
  CEngineMain::Run();
  if (m_soundEngine != nullptr) m_soundEngine->Run();
  if (m_network) m_network->Run();
  return 0;
}

int CQRNMainEngine::RunBehaviours() {
  // Behaviours make owners leave, join or die during the walk; the list's walk survives that.
  CObjBhv::BehaviourOwners().ForEach([](CNod* owner) {
    static_cast<CObjBhv*>(owner)->ProcessBehaviours();
    return 0;
  });
  return 0;
}

void CQRNMainEngine::ShowBoatNames(bool show) {
  m_showBoatNames = show ? 1 : 0;
  if (ContextInfoLink* context = FindOverlay<ContextInfoLink>()) {
    if (show) {
      context->ShowFlags();
    } else {
      context->HideFlags();
    }
  }
}

void CQRNMainEngine::ReleaseSession() { m_session.Drop(); }

int CQRNMainEngine::LoadRace() { return 0; }
int CQRNMainEngine::UnloadRace(bool) { return 0; }
void CQRNMainEngine::RestartRace(bool) {}
int CQRNMainEngine::StartChampionship() { return 0; }
ChampionshipLink* CQRNMainEngine::GetChampionship() { return m_championship.link; }
bool CQRNMainEngine::SetComposite(const std::string&) { return false; }
int CQRNMainEngine::ResetCameraViewports() { return 0; }
bool CQRNMainEngine::ReloadTextures() { return true; }
void CQRNMainEngine::SetAspectRatio(int, int) {}
CNod* CQRNMainEngine::GetWakeTexture() { return nullptr; }
void CQRNMainEngine::Render() {}
void CQRNMainEngine::RenderLoading() {}
void CQRNMainEngine::SetProgress(float, float) {}
