// CRender: the render manager: owns the scene of the running game and names itself the current
// render manager, through which other subsystems reach the scene. The object factory makes the
// engine-side CGMRender for this class. Global state: the current render manager (set by the
// constructor, cleared by the destructor of that same manager).
#pragma once

#include <cstdint>

#include "engine3d/scene/CScene.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CMsg.h"

// Made once by the main engine's start, which asks it for the scene at once; lives until the
// engine releases its scene. Holds one reference on the scene.
class CRender : public CMsg {
 public:
  // Disabled, no scene; becomes the current render manager.
  CRender();
  // Releases the scene; the current render manager pointer is cleared when it names this one.
  ~CRender() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The render manager made last, or null.
  static CRender* GetCurrent();

  // The scene, made on the first call by the engine-side manager; here nothing is made. The four
  // arguments are not used.
  virtual CScene* CreateScene(int a, int b, int c, int d);
  virtual void Enable() { m_enabled = 1; }
  virtual void Disable() { m_enabled = 0; }

  bool IsEnabled() const { return m_enabled != 0; }
  // The scene root, or null before CreateScene or when it could not be made.
  CScene* GetScene() const { return m_scene.Get(); }

 protected:
  // Takes over one reference the caller holds on the scene.
  void TakeScene(CScene* scene) { m_scene = NodRef<CScene>::TakeOver(scene); }

 private:
  std::uint8_t m_enabled = 0;
  NodRef<CScene> m_scene;
};
