// SDL backend of the main window on a real X display (the platform_sdl_window test runs it under
// xvfb-run): drawing and read-back, and SDL events turned into records in order.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/tests/WindowTestSupport.h"
#include "platform/window/VideoBackend.h"
#include "platform/window/Window.h"

namespace {

using platform::WindowEvent;
using platform::WindowEventType;

// Opens a new 64 by 48 window for each test. If SetUp skips or fails, the body does not run, so
// the tests use m_window unchecked.
class SdlWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (platform::SelectedVideoBackend() != platform::VideoBackend::Sdl || std::getenv("DISPLAY") == nullptr) {
      GTEST_SKIP() << "needs an X display and QUARNEL_VIDEO unset (run under xvfb-run)";
    }
    std::string error;
    m_window = platform::Window::Open("Quarnel", 64, 48, &error);
    ASSERT_NE(m_window, nullptr) << error;
  }

  // Takes records until the queue is empty, leaving out those the window system adds on its own.
  std::vector<WindowEvent> DrainInputRecords() {
    std::vector<WindowEvent> records;
    // Stops at the first empty poll and does not wait, so it returns just what has arrived by
    // then.
    while (std::optional<WindowEvent> event = m_window->PollEvent()) {
      // A test that expects another type of record has to add it here, or the record is dropped
      // without a word.
      if (event->type == WindowEventType::KeyDown || event->type == WindowEventType::CloseRequest ||
          event->type == WindowEventType::MouseButtonUp) {
        records.push_back(*event);
      }
    }
    return records;
  }

  std::unique_ptr<platform::Window> m_window;
};

TEST_F(SdlWindowTest, ClearsAndReadsBack) {
  ASSERT_TRUE(m_window->MakeCurrent());
  EXPECT_EQ(m_window->ClientSize(), (platform::WindowSize{64, 48}));
  const platform::FrameImage image = test_support::ClearAndRead(*m_window, 1.0f, 1.0f, 0.0f);
  ASSERT_EQ(image.rgba.size(), 64u * 48u * 4u);
  // The far corner shows that the clear reached the whole window: red and green at 1.0 and blue at
  // 0.0 give FF FF 00, followed by a full alpha.
  EXPECT_EQ(test_support::PixelAt(image, 63, 47), 0xFFFF00FFu);
  m_window->SwapBuffers();
  const platform::WindowSize desktop = m_window->DesktopSize();
  EXPECT_GE(desktop.width, 64);
  EXPECT_GE(desktop.height, 48);
}

TEST_F(SdlWindowTest, SystemEventsBecomeRecordsInOrder) {
  // Removes what opening the window left behind, so the count of three below covers this test's
  // own events.
  DrainInputRecords();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // The test has no SDL handle of its own and finds the window through the current OpenGL context,
  // which opening must have left current.
  key.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  key.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_PushEvent(&key);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = key.key.windowID;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  // Differs from the first key in nothing but the window id, so letting it through would make a
  // fourth record.
  SDL_Event other = key;
  other.key.windowID = key.key.windowID + 100;  // another window's key: not ours
  SDL_PushEvent(&other);
  // Called after the SDL pushes yet expected first: SDL's events become records when the drain
  // polls for them, and by then this one is already waiting.
  m_window->PushEvent({.type = WindowEventType::MouseButtonUp, .button = 3});

  const std::vector<WindowEvent> records = DrainInputRecords();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], (WindowEvent{.type = WindowEventType::MouseButtonUp, .button = 3}))
      << "records pushed earlier come before what the system delivers later";
  EXPECT_EQ(records[1], (WindowEvent{.type = WindowEventType::KeyDown, .scancode = SDL_SCANCODE_A}));
  EXPECT_EQ(records[2], (WindowEvent{.type = WindowEventType::CloseRequest}));
}

TEST_F(SdlWindowTest, ShowStatesAndCursor) {
  m_window->SetShowState(platform::ShowState::Minimised);
  m_window->SetShowState(platform::ShowState::Restored);
  m_window->SetCursorHiddenOverClient(true);
  // SDL_QUERY reports the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  m_window->SetCursorHiddenOverClient(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  m_window->SetShowState(platform::ShowState::Hidden);
  EXPECT_NE(SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_HIDDEN, 0u);
}

}  // namespace
