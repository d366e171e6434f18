// CQRNMainEngine: the simulation part of the game engine: its sub-engines and managers (network,
// sound, key-framer, racing rules, collision), the race session, and the clock-and-referees step
// of every frame. Global state: the one main engine of the run (CEngineMain::GetMainEngine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/MainEngineLinks.h"
#include "engine3d/render/CRenderVirtual.h"
#include "framework/CEngineMain.h"
#include "framework/CNodList.h"
#include "framework/GameClock.h"
#include "framework/nod/NodRef.h"
#include "network/CDPlayQRNEngine.h"

class CQRNKeyFramer;
class CSoundEngine;

// A subsystem node the engine holds one reference on, with the link it is reached through.
template <class Link>
struct HeldSubsystem {
  CNod* node = nullptr;
  Link* link = nullptr;

  // Takes over one reference the caller holds on `created` when it implements Link; otherwise
  // releases that reference. False when there is nothing to hold.
  bool Hold(CNod* created);
  // Hold of a new node (count 0) from a maker, taking the engine's reference first.
  bool HoldNew(CNod* made) {
    if (made != nullptr) made->AddRef();
    return Hold(made);
  }
  // Releases the reference and clears both pointers.
  void Drop();
  explicit operator bool() const { return link != nullptr; }
};

// Owns the sub-engines and managers of the game and runs the simulation step of a frame. The
// sub-engines come from the object factory (the game engine's CreateObject): the network engine,
// made when its factory row makes a CDPlayQRNEngine, and the sound engine; the key-framer is
// constructed directly; the rules manager and the collision manager come from their makers, which
// give null while those subsystems are absent, and every call to an absent one is skipped. The
// virtual race hooks have trivial bodies here; the game engine overrides them.
class CQRNMainEngine : public CEngineMain {
 public:
  // Engine key under which the sound engine is the current sub-engine (engine messages of the
  // sound library ids reach it there).
  static constexpr std::uint32_t kSoundEngineKey = 0xd0000;
  // The factory id of the game's network engine (CDPlayQRNEngine; it has no class record).
  static constexpr std::uint32_t kNetworkEngineClassId = 0x800005dc;

  // Seeds the project random generator with the current time. The clock is the one the frames
  // advance (the process-wide one in the game).
  explicit CQRNMainEngine(framework::GameClock& clock = framework::TheGameClock());
  // Releases the collision manager, rules manager, key-framer, network engine and sound engine
  // in that order, then the session and the championship.
  ~CQRNMainEngine() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The containers, the network and sound engines (through CreateObject), the key-framer, the
  // rules and the collision manager. 0, or -1 when the key-framer's Init fails or one of the
  // last two exists but fails.
  int Init() override;
  // Resets the clock, starts the sub-engines, the network engine and the key-framer, and enables
  // the collision manager. 0, or the first sub-engine's failure.
  int Start() override;
  // The simulation step of a frame (clock, behaviours, session, referees, engines); 0.
  int Run() override;
  // Disables collisions, stops the key-framer, the sub-engines and the network engine; 0.
  int Stop() override;

  // The race hooks; see the game engine for what they do there.
  virtual int LoadRace();
  virtual int UnloadRace(bool deleteSession);
  virtual void RestartRace(bool restart);
  virtual int StartChampionship();
  virtual ChampionshipLink* GetChampionship();
  virtual bool SetComposite(const std::string& path);
  virtual int ResetCameraViewports();
  virtual bool ReloadTextures();
  virtual void SetAspectRatio(int a, int b);
  virtual CNod* GetWakeTexture();
  virtual void Render();
  virtual void RenderLoading();
  virtual void SetProgress(float value, float limit);

  // Every behaviour owner of the global owner list runs its active behaviours, in list order; 0.
  int RunBehaviours();
  // Sets the show-boat-names flag and shows or hides the country flags of the race messages.
  void ShowBoatNames(bool show);
  bool GetShowBoatNames() const { return m_showBoatNames != 0; }
  // Releases the race session.
  void ReleaseSession();

  RaceSessionLink* GetSession() const { return m_session.link; }
  // The game's network engine; null when the factory made none.
  CDPlayQRNEngine* GetNetworkEngine() const { return m_network.Get(); }
  CSoundEngine* GetSoundEngine() const { return m_soundEngine; }
  CollisionManagerLink* GetCollisionManager() const { return m_collision.link; }
  // The render device, null before Start made one and after the scene was released.
  CRenderVirtual* GetRenderDevice() const { return m_device.get(); }
  float GetProgress() const { return m_progress; }
  float GetProgressTarget() const { return m_progressTarget; }
  CNodList& GetOverlays() { return m_overlays; }
  void SetWindowInactive(bool inactive) { m_windowInactive = inactive ? 1 : 0; }
  bool IsWindowInactive() const { return m_windowInactive != 0; }

 protected:
  // Makers of the managers the engine creates itself: a new node (count 0) implementing the
  // manager's link, or null while that subsystem is absent (as now).
  virtual CNod* MakeRulesManager();
  virtual CNod* MakeCollisionManager();

  // The first overlay implementing Link, or null.
  template <class Link>
  Link* FindOverlay();

  framework::GameClock& m_clock;
  std::uint8_t m_showBoatNames = 1;
  std::unique_ptr<CRenderVirtual> m_device;
  CNodList m_overlays;
  HeldSubsystem<RaceSessionLink> m_session;
  HeldSubsystem<ChampionshipLink> m_championship;
  float m_progressStart = 0.0f;
  float m_progressTarget = 0.0f;
  float m_progress = 0.0f;
  std::uint8_t m_windowInactive = 0;

 private:
  NodRef<CDPlayQRNEngine> m_network;
  CSoundEngine* m_soundEngine = nullptr;
  // One reference, from Init to destruction.
  CQRNKeyFramer* m_keyFramer = nullptr;
  HeldSubsystem<RulesManagerLink> m_rules;
  HeldSubsystem<CollisionManagerLink> m_collision;
};

template <class Link>
bool HeldSubsystem<Link>::Hold(CNod* created) {
  if (created == nullptr) return false;
  link = dynamic_cast<Link*>(created);
  if (link == nullptr) {
    created->Release();
    return false;
  }
  node = created;
  return true;
}

template <class Link>
void HeldSubsystem<Link>::Drop() {
  CNod* held = node;
  node = nullptr;
  link = nullptr;
  if (held != nullptr) held->Release();
}

template <class Link>
Link* CQRNMainEngine::FindOverlay() {
  for (NodPosition pos = m_overlays.GetHeadPosition(); pos != kNoPosition;) {
    if (auto* link = dynamic_cast<Link*>(m_overlays.GetNext(pos))) return link;
  }
  return nullptr;
}
