// CQRNMainEngine: sub-engines and managers, start and stop, and the simulation step of a frame.
#include "app/CQRNMainEngine.h"

#include <ctime>

#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjBhv.h"
#include "platform/random/Random.h"

// Builds the sub-engines and managers of a game, starts and stops them, and advances the
// simulation by one step per frame. Init must come before Start, and Start before Run; each part
// is tested for null before use, so a game can go on without its network, sound or rules. Run
// moves the clock first, since the behaviours, session, collisions and rules that follow belong to
// that frame. The sky is a list of frames that are moved in and out of sight and slowly turned.
// The race and drawing hooks at the end do next to nothing here and are overridden by the game
// engine.
DEFINE_CLASS_RECORD(CQRNMainEngine, CEngineMain)

namespace {

constexpr int kFailed = -1;
// Where the sky frames are parked out of sight.
const framework::CVect3 kParkedSky{0.0f, -50000.0f, 0.0f};
// The sky turns FrameTime x kSkyTurnRate radians per frame, wrapped below -kFullTurnLimit.
constexpr float kSkyTurnRate = 0.2f * 0.0031415926540000003f;
constexpr float kFullTurnLimit = 6.283185308f;
constexpr float kFullTurn = 6.2831855f;

}  // namespace

CQRNMainEngine::CQRNMainEngine(framework::GameClock& clock) : m_clock(clock) {
  platform::SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
}

CQRNMainEngine::~CQRNMainEngine() {
  m_collision.Reset();
  // The link is cleared only while it still points at this engine's rules, so a link installed by
  // another owner survives. It has to happen before m_rules is reset, while the pointer can still
  // be compared.
  if (simulation::Find<simulation::RulesLink>() == m_rules.Get()) simulation::Install<simulation::RulesLink>(nullptr);
  m_rules.Reset();
  m_keyFramer.Reset();
  m_network.Reset();
  m_soundEngine.Reset();
  ReleaseSession();
  m_championship.Reset();
}

CISAFRuleManager* CQRNMainEngine::MakeRulesManager() {
  CNod* made = nullptr;
  // A non-zero result means failure; the class is checked before the downcast, and a null return
  // leaves the engine without rules.
  if (CreateObject(CISAFRuleManager::ClassRecord()->classId, &made, 0) != 0 || made == nullptr) return nullptr;
  return made->IsKindOf(CISAFRuleManager::ClassRecord()->classId) != 0 ? static_cast<CISAFRuleManager*>(made) : nullptr;
}
CCollisionManager* CQRNMainEngine::MakeCollisionManager() { return new CCollisionManager(); }

// Returns kFailed when the key framer, the rules or the collision manager cannot be set up; parts
// already made stay held until the destructor. A network or sound engine that cannot be made is
// not a failure.
int CQRNMainEngine::Init() {
  CEngineMain::Init();
  CNod* network = nullptr;
  // The factory makes the network engine's row only as a CDPlayQRNEngine.
  if (CreateObject(kNetworkEngineClassId, &network, 1) == 0) {
    m_network = NodRef<CDPlayQRNEngine>::TakeOver(static_cast<CDPlayQRNEngine*>(network));
  }
  CNod* sound = nullptr;
  if (CreateObject(framework::ClassIdOf("CSoundEngine"), &sound, 1) == 0 && sound != nullptr) {
    m_soundEngine = NodRef<CSoundEngine>::TakeOver(static_cast<CSoundEngine*>(sound));
    // As the current engine of its key the sound engine is started and stopped with the main
    // engine, and receives the engine messages of the sound library ids.
    AttachEngine(kSoundEngineKey, m_soundEngine.Get(), 1);
    SetCurrentEngine(kSoundEngineKey, m_soundEngine.Get());
  }
  m_keyFramer = NodRef<CQRNKeyFramer>::Adopt(new CQRNKeyFramer());
  if (!m_keyFramer->Init()) return kFailed;
  m_rules = NodRef<CISAFRuleManager>::Adopt(MakeRulesManager());
  if (m_rules && !m_rules->CreateRules()) return kFailed;
  // Installed only once CreateRules has succeeded, so the link does not expose a manager whose
  // rules failed to build.
  if (m_rules) simulation::Install<simulation::RulesLink>(m_rules.Get());
  m_collision = NodRef<CCollisionManager>::Adopt(MakeCollisionManager());
  if (m_collision && !m_collision->Clear()) return kFailed;
  return 0;
}

int CQRNMainEngine::Start() {
  m_clock.Reset();
  const int result = CEngineMain::Start();
  // When the base fails to start, the network, key framer and collisions are left unstarted.
  if (result != 0) return result;
  if (m_network) m_network->Start();
  if (m_keyFramer) m_keyFramer->Start();
  if (m_collision) m_collision->SetStarted(true);
  return 0;
}

// Undoes Start in reverse order: the network is stopped last, after the base and its attached
// engines.
int CQRNMainEngine::Stop() {
  if (m_collision) m_collision->SetStarted(false);
  if (m_keyFramer) m_keyFramer->Stop();
  CEngineMain::Stop();
  if (m_network) m_network->Stop();
  return 0;
}

int CQRNMainEngine::Run() {
  CPartie* session = m_session.Get();
  const bool paused = session != nullptr && session->IsPaused();
  // The clock is told of a pause but still called; without a session it does not move at all.
  if (session != nullptr) m_clock.AdvanceFrame(paused);
  if (session != nullptr && !paused) {
    RunBehaviours();
    session->Tick();
    // Placed after Tick, so a result that becomes ready in this step is recorded in the same step.
    if (m_championship && session->IsResultReady()) m_championship->RecordRace(*session);
    if (m_keyFramer) m_keyFramer->Tick();
    if (m_collision) m_collision->Update();
    if (m_rules) m_rules->UpdateRules();
  }
  // From here on the work is done even when paused or without a session, so sound and network keep
  // running.
  CEngineMain::Run();
  if (m_soundEngine) m_soundEngine->Run();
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
  // Stored before the null test, so the choice is kept even when there is no context info to apply
  // it to.
  m_showBoatNames = show ? 1 : 0;
  if (m_contextInfo == nullptr) return;
  if (show) {
    m_contextInfo->ShowFlags();
  } else {
    m_contextInfo->HideFlags();
  }
}

void CQRNMainEngine::ReleaseSession() { m_session.Reset(); }

void CQRNMainEngine::ShowSky(CRepere* frame, const framework::CVect3* position) {
  // Parking every sky first leaves at most one in sight; a null frame therefore just hides them
  // all.
  HideSky();
  if (frame == nullptr) return;
  frame->SetPosition(position != nullptr ? *position : framework::CVect3(), framework::kWorldFrame, true);
  m_skyShown = 1;
}

void CQRNMainEngine::HideSky() {
  m_skyList.ForEach([](CNod* node) {
    if (CRepere* frame = CRepere::FromNode(node)) frame->SetPosition(kParkedSky, framework::kWorldFrame, true);
    return 0;
  });
}

void CQRNMainEngine::UpdateSky() {
  m_skyList.ForEach([this](CNod* node) {
    CRepere* frame = CRepere::FromNode(node);
    if (frame == nullptr) return 0;
    // The first child is turned when there is one, otherwise the sky frame itself.
    if (CRepere* child = frame->GetFirstChildFrame()) frame = child;
    frame->GetAngles(&m_skyAngles, -1);
    m_skyAngles.y -= static_cast<float>(m_clock.FrameTime) * kSkyTurnRate;
    // One added turn is enough while a step stays under a full turn, that is FrameTime below about
    // 10000. A FrameTime of 16 turns the sky by about 0.01 radians; an angle of -6.29 becomes
    // about -0.007.
    if (m_skyAngles.y < -kFullTurnLimit) m_skyAngles.y += kFullTurn;
    frame->SetAnglesVec(&m_skyAngles, 0, false);
    return 0;
  });
}

// The race hooks and the drawing: the game engine's (CQRNEngine) do the work.
int CQRNMainEngine::LoadRace() { return 0; }
int CQRNMainEngine::UnloadRace(bool) { return 0; }
void CQRNMainEngine::RestartRace(bool) {}
int CQRNMainEngine::StartChampionship() { return 0; }
CChampionnat* CQRNMainEngine::GetChampionship() { return m_championship.Get(); }
bool CQRNMainEngine::SetComposite(const std::string&) { return false; }
int CQRNMainEngine::ResetCameraViewports() { return 0; }
bool CQRNMainEngine::ReloadTextures() { return true; }
void CQRNMainEngine::SetAspectRatio(int, int) {}
CNod* CQRNMainEngine::GetWakeTexture() { return nullptr; }
void CQRNMainEngine::Render() {}
void CQRNMainEngine::RenderLoading() {}
void CQRNMainEngine::SetProgress(float, float) {}
