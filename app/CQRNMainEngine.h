// CQRNMainEngine: the simulation part of the game engine: its sub-engines and managers (network,
// sound, key-framer, racing rules, collision), the race session, and the clock-and-referees step
// of every frame. Global state: the one main engine of the run (CEngineMain::GetMainEngine).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine3d/Engine3dLinks.h"
#include "engine3d/render/CRenderVirtual.h"
#include "framework/math/CVect3.h"
#include "framework/nod/CEngineMain.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/time/GameClock.h"
#include "frontend/CConsole.h"
#include "frontend/CContextInfo.h"
#include "frontend/CMenuManager.h"
#include "frontend/CRadar.h"
#include "motion/CQRNKeyFramer.h"
#include "network/CDPlayQRNEngine.h"
#include "race/CPartie.h"
#include "race/championship/CChampionnat.h"
#include "race/rules/CISAFRuleManager.h"
#include "simulation/SimulationLinks.h"
#include "simulation/collision/CCollisionManager.h"
#include "sound/CSoundEngine.h"

class CObjQRN;
class CRepere;

// Owns the sub-engines and managers of the game and runs the simulation step of a frame. The
// sub-engines come from the object factory (the game engine's CreateObject): the network engine,
// made when its factory row makes a CDPlayQRNEngine, and the sound engine; the key-framer is
// constructed directly; the rules manager and the collision manager come from their makers (every
// call to one that is missing is skipped). The rules manager is the sailing world's racing rules
// while it lives (simulation::RulesLink). The virtual race hooks have trivial bodies here; the game engine overrides
// them. It keeps the loading progress of a race load (the scene reader advances it) and the menu's sky frames.
class CQRNMainEngine : public CEngineMain, public engine3d::LoadingProgressLink, public simulation::MainEngineLink {
 public:
  // Engine key under which the sound engine is the current sub-engine (engine messages of the
  // sound library ids reach it there).
  static constexpr std::uint32_t kSoundEngineKey = 0xd0000;
  // The factory id of the game's network engine (CDPlayQRNEngine; it has no class record).
  static constexpr std::uint32_t kNetworkEngineClassId = framework::FactoryIdOf("CDPlayQRNEngine");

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
  // Resets the clock, starts the sub-engines, the network engine and the key-framer, and starts
  // the collision manager. 0, or the first sub-engine's failure.
  int Start() override;
  // The simulation step of a frame (clock, behaviours, session, referees, engines); 0.
  int Run() override;
  // Stops collisions, the key-framer, the sub-engines and the network engine; 0.
  int Stop() override;

  // The race hooks; see the game engine for what they do there.
  virtual int LoadRace();
  virtual int UnloadRace(bool deleteSession);
  virtual void RestartRace(bool restart);
  virtual int StartChampionship();
  // The championship; null while none exists (the game engine makes it on first use).
  virtual CChampionnat* GetChampionship();
  virtual bool SetComposite(const std::string& path);
  virtual int ResetCameraViewports();
  virtual bool ReloadTextures();
  virtual void SetAspectRatio(int a, int b);
  CNod* GetWakeTexture() override;
  virtual void Render();
  virtual void RenderLoading();
  void SetProgress(float value, float limit) override;

  // The menu's 3-D background: HideSky, then the frame (when given) placed at the position (world
  // coordinates, notifying) and the sky-shown flag set.
  void ShowSky(CRepere* frame, const framework::CVect3* position);
  // Every frame of the sky list parked at (0, -50000, 0).
  void HideSky();
  // Every frame of the sky list (or its first child) turns about y by FrameTime x 0.2 x 0.00314159
  // radians, wrapped above -2pi.
  void UpdateSky();
  // The sky frames, each held (one reference) so that it outlives the scene it is taken out of
  // when a race unloads: nothing in the game fills it yet; the front end may.
  CNodList& GetSkyList() { return m_skyList; }
  bool IsSkyShown() const { return m_skyShown != 0; }

  // Every behaviour owner of the global owner list runs its active behaviours, in list order; 0.
  int RunBehaviours();
  // Sets the show-boat-names flag and shows or hides the country flags of the race messages.
  void ShowBoatNames(bool show);
  bool GetShowBoatNames() const { return m_showBoatNames != 0; }
  // Releases the race session.
  void ReleaseSession();

  // The race session; null while none exists.
  CPartie* GetSession() const { return m_session.Get(); }
  // The game's network engine; null when the factory made none.
  CDPlayQRNEngine* GetNetworkEngine() const { return m_network.Get(); }
  CSoundEngine* GetSoundEngine() const { return m_soundEngine.Get(); }
  // The collision manager; null before Init.
  CCollisionManager* GetCollisionManager() const { return m_collision.Get(); }
  // The racing-rules manager; null before Init.
  CISAFRuleManager* GetRulesManager() const { return m_rules.Get(); }
  // The render device, null before Start made one and after the scene was released.
  CRenderVirtual* GetRenderDevice() const { return m_device.get(); }
  float GetProgress() const override { return m_progress; }
  // The loading progress, its start and its target back to 0.
  void ResetProgress() { m_progressStart = m_progressTarget = m_progress = 0.0f; }
  float GetProgressStart() const override { return m_progressStart; }
  float GetProgressTarget() const override { return m_progressTarget; }
  // The overlays (2-D views) in the order they were made (the list holds them), and each by kind
  // (borrowed from the list); null while there is none.
  CNodList& GetOverlays() { return m_overlays; }
  CRadar* GetRadar() const { return m_radar; }
  CConsole* GetConsole() const { return m_console; }
  CContextInfo* GetContextInfo() const { return m_contextInfo; }
  CMenuManager* GetMenuManager() const { return m_menuManager; }
  void SetWindowInactive(bool inactive) { m_windowInactive = inactive ? 1 : 0; }
  bool IsWindowInactive() const { return m_windowInactive != 0; }

 protected:
  // Makers of the managers the engine creates itself: a new node (count 0), or null when it cannot
  // be made. The rules manager comes from the object factory.
  virtual CISAFRuleManager* MakeRulesManager();
  // A new collision manager.
  virtual CCollisionManager* MakeCollisionManager();

  framework::GameClock& m_clock;
  std::uint8_t m_showBoatNames = 1;
  std::unique_ptr<CRenderVirtual> m_device;
  CNodList m_overlays;
  CRadar* m_radar = nullptr;
  CConsole* m_console = nullptr;
  CContextInfo* m_contextInfo = nullptr;
  CMenuManager* m_menuManager = nullptr;
  NodRef<CPartie> m_session;
  NodRef<CChampionnat> m_championship;
  NodRef<CDPlayQRNEngine> m_network;
  float m_progressStart = 0.0f;
  float m_progressTarget = 0.0f;
  float m_progress = 0.0f;
  std::uint8_t m_windowInactive = 0;
  CNodList m_skyList;
  framework::CVect3 m_skyAngles;
  std::uint8_t m_skyShown = 0;
  // The menu camera object "CameraMenu" while it is held (the scene holds it).
  CObjQRN* m_menuCamera = nullptr;

 private:
  NodRef<CSoundEngine> m_soundEngine;
  // From Init to destruction.
  NodRef<CQRNKeyFramer> m_keyFramer;
  NodRef<CISAFRuleManager> m_rules;
  NodRef<CCollisionManager> m_collision;
};
