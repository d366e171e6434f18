// EngineStart: the game engine started as the program starts it, in the working folder, drawing
// into a given window; shared by the tests and the benchmarks that run it frame by frame.
#pragma once

#include <cstdint>

#include "app/CQRNEngine.h"
#include "engine3d/render/ScreenConfig.h"
#include "platform/window/Window.h"

namespace running_engine {

// The renderer kind of the display configuration that makes the OpenGL device.
inline constexpr std::uint8_t kOpenGLConfigKind = 4;

// Init, the window (given after Init, which would otherwise play the folder's intro movie to its
// end), Start on a screen of the configuration's size, the menu scene and the menus closed. False
// when the engine did not start.
inline bool StartEngineOn(CQRNEngine& engine, platform::Window& window, const ScreenConfig& screen) {
  engine.Init();
  engine.SetMainWindow(&window);
  engine.SetScreenConfig(screen);
  if (!engine.SetRendererKind(kOpenGLConfigKind) || engine.Start() != 0) return false;
  engine.PrepareMenu();
  // The menus have applied their settings and are closed, as a race started from them leaves them.
  if (CMenuManager* menus = engine.GetMenuManager()) {
    menus->Update();
    menus->CloseMenus();
  }
  return true;
}

}  // namespace running_engine
