// StartedEngine: the game engine started as the program starts it, in the working folder, drawing
// into a given window, for the tests that run it frame by frame on a generated folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "app/CQRNEngine.h"
#include "engine3d/render/ScreenConfig.h"
#include "platform/window/Window.h"

namespace running_engine {

// The renderer kind of the display configuration that makes the OpenGL device.
inline constexpr std::uint8_t kOpenGLConfigKind = 4;

// Init, the window (given after Init, which would otherwise play the folder's intro movie to its
// end), Start on a screen of the configuration's size, the menu scene and the menus closed; one
// reference for the caller.
// Null after a reported failure.
inline CQRNEngine* StartEngine(platform::Window& window, const ScreenConfig& screen = {}) {
  auto* engine = new CQRNEngine();
  engine->AddRef();
  engine->Init();
  engine->SetMainWindow(&window);
  engine->SetScreenConfig(screen);
  if (!engine->SetRendererKind(kOpenGLConfigKind) || engine->Start() != 0) {
    ADD_FAILURE() << "the engine did not start";
    engine->Release();
    return nullptr;
  }
  engine->PrepareMenu();
  // The menus have applied their settings and are closed, as a race started from them leaves them.
  if (CMenuManager* menus = engine->GetMenuManager()) {
    menus->Update();
    menus->CloseMenus();
  }
  return engine;
}

}  // namespace running_engine
