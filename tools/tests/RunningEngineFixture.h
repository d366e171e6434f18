// RunningEngineFixture: the game engine started on a generated game folder, drawing into an
// off-screen window of the test's size, on a scripted game clock that each frame advances, with
// its registry in the game folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/CQRNEngine.h"
#include "framework/time/GameClock.h"
#include "platform/window/Window.h"
#include "tests/support/ScopedEnv.h"
#include "tools/tests/GeneratedGameFolder.h"
#include "tools/tests/StartedEngine.h"

class RunningEngineFixture : public GeneratedGameFolder {
 protected:
  static constexpr int kFrameMs = 20;

  RunningEngineFixture(int width, int height) : m_width(width), m_height(height) {}

  void SetUp() override {
    GeneratedGameFolder::SetUp();
    if (HasFatalFailure()) return;
    // The engine runs on the process-wide clock, which reads the scripted time from here on.
    m_savedClock = framework::TheGameClock();
    framework::TheGameClock() = framework::GameClock([this] { return m_now; });
    m_window = platform::Window::Open("Quarnel", m_width, m_height);
    ASSERT_NE(m_window, nullptr);
    engine = running_engine::StartEngine(*m_window);
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override {
    if (engine != nullptr) {
      engine->Stop();
      engine->Release();
    }
    m_window.reset();
    framework::TheGameClock() = m_savedClock;
    GeneratedGameFolder::TearDown();
  }

  // `count` frames of kFrameMs each.
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      m_now += kFrameMs;
      engine->Run();
    }
  }

  CQRNEngine* engine = nullptr;

 private:
  test_support::ScopedEnv m_registry{"QUARNEL_REGISTRY", (Game() / "registry").c_str()};
  int m_width;
  int m_height;
  std::int64_t m_now = 1000;
  framework::GameClock m_savedClock;
  std::unique_ptr<platform::Window> m_window;
};
