// StartedEngine: the game engine started as the program starts it, in the working folder, drawing
// into a given window, for the tests that run it frame by frame on a generated folder.
#pragma once

#include <gtest/gtest.h>

#include "app/CQRNEngine.h"
#include "engine3d/render/ScreenConfig.h"
#include "platform/window/Window.h"
#include "tools/tests/EngineStart.h"

namespace running_engine {

// The engine started by StartEngineOn; one reference for the caller. Null after a reported
// failure.
inline CQRNEngine* StartEngine(platform::Window& window, const ScreenConfig& screen = {}) {
  auto* engine = new CQRNEngine();
  engine->AddRef();
  if (!StartEngineOn(*engine, window, screen)) {
    ADD_FAILURE() << "the engine did not start";
    engine->Release();
    return nullptr;
  }
  return engine;
}

}  // namespace running_engine
