// Main window layer: the off-screen backend draws real OpenGL into memory, the event queue keeps
// order, and boxes and priority hints behave without a display.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/tests/WindowTestSupport.h"
#include "platform/window/MessageBox.h"
#include "platform/window/ProcessPriority.h"
#include "platform/window/VideoBackend.h"
#include "platform/window/Window.h"
#include "tests/support/LogCapture.h"

namespace {

using platform::WindowEvent;
using platform::WindowEventType;
using test_support::PixelAt;

// Exercises the window layer on the off-screen backend. The fixture selects that backend through
// QUARNEL_VIDEO before opening a fresh 64 x 48 window for each of its tests, because Open has to
// find the variable already set. Drawing tests send immediate-mode OpenGL to the window's context
// and compare single pixels of the frame read back; the other fixture tests cover resizing, the
// event queue and the show and cursor states. The tests after them need no open window and check
// refusal of an empty size, message boxes and process priority.
class OffscreenWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("QUARNEL_VIDEO", "offscreen", 1);
    std::string error;
    m_window = platform::Window::Open("Quarnel", 64, 48, &error);
    ASSERT_NE(m_window, nullptr) << error;
  }

  std::unique_ptr<platform::Window> m_window;
};

TEST_F(OffscreenWindowTest, DrawsIntoMemoryAndReadsBackTopDown) {
  EXPECT_EQ(platform::SelectedVideoBackend(), platform::VideoBackend::Offscreen);
  ASSERT_TRUE(m_window->MakeCurrent());
  EXPECT_EQ(m_window->ClientSize(), (platform::WindowSize{64, 48}));
  test_support::ClearAndRead(*m_window, 0.0f, 0.0f, 1.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 48, -1, 1);  // y up: row 0 of the buffer is the bottom
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_TRIANGLES);  // covers the lower-left corner only
  glVertex2f(0, 0);
  glVertex2f(40, 0);
  glVertex2f(0, 40);
  glEnd();
  m_window->SwapBuffers();

  const platform::FrameImage image = m_window->ReadPixels();
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  ASSERT_EQ(image.rgba.size(), 64u * 48u * 4u);
  // Row 45 from the top is row 2 from the bottom (48 - 1 - 45). There x = 2 lies well inside the
  // edge x + y = 40, while x = 60 lies outside it.
  EXPECT_EQ(PixelAt(image, 2, 45), 0xFF0000FFu) << "bottom-left inside the triangle, read as the last rows";
  EXPECT_EQ(PixelAt(image, 60, 45), 0x0000FFFFu) << "bottom-right is cleared colour";
  EXPECT_EQ(PixelAt(image, 2, 2), 0x0000FFFFu) << "top-left is outside the triangle";
}

// Two triangles in y-up pixels, the second sent after the first was handed over.
TEST_F(OffscreenWindowTest, DrawingHandedOverStaysAndWhatFollowsJoinsIt) {
  // Besides clearing, this makes the context current and sets the viewport, which the drawing
  // below relies on.
  test_support::ClearAndRead(*m_window, 0.0f, 0.0f, 1.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 48, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const auto triangle = [](float red, float green, float x0, float y0, float side) {
    glColor3f(red, green, 0.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(x0, y0);
    glVertex2f(x0 + side, y0);
    glVertex2f(x0, y0 + side);
    glEnd();
  };
  triangle(1.0f, 0.0f, 0.0f, 0.0f, 20.0f);
  // Handing over in mid-frame must neither clear nor drop what was drawn: both triangles are
  // expected in the one image read after the swap.
  m_window->SubmitDrawing();
  triangle(0.0f, 1.0f, 40.0f, 30.0f, 10.0f);
  m_window->SwapBuffers();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const platform::FrameImage image = m_window->ReadPixels();
  EXPECT_EQ(PixelAt(image, 2, 45), 0xFF0000FFu) << "the triangle handed over";
  // Row 15 from the top is y = 32, so the pixel sits 2 right of and 2 above the corner (40, 30),
  // inside a triangle of side 10.
  EXPECT_EQ(PixelAt(image, 42, 15), 0x00FF00FFu) << "the triangle sent after it";
  EXPECT_EQ(PixelAt(image, 60, 45), 0x0000FFFFu) << "the cleared colour around them";
}

TEST_F(OffscreenWindowTest, ResizeRebindsTheContextToTheNewSize) {
  m_window->Resize(32, 16);
  EXPECT_EQ(m_window->ClientSize(), (platform::WindowSize{32, 16}));
  // The viewport is taken from ClientSize, so a green pixel in the last corner, (31, 15), shows
  // that drawing reaches the whole resized area.
  const platform::FrameImage image = test_support::ClearAndRead(*m_window, 0.0f, 1.0f, 0.0f);
  ASSERT_EQ(image.rgba.size(), 32u * 16u * 4u);
  EXPECT_EQ(PixelAt(image, 31, 15), 0x00FF00FFu);
  // The off-screen desktop has a fixed size, independent of the window's.
  EXPECT_EQ(m_window->DesktopSize(), (platform::WindowSize{1024, 768}));
}

TEST_F(OffscreenWindowTest, InjectedEventsComeOutInOrderThenNothing) {
  const WindowEvent events[] = {
      {.type = WindowEventType::Activate},
      {.type = WindowEventType::KeyDown, .scancode = 44},
      {.type = WindowEventType::MouseMotion, .x = 10, .y = 20, .dx = 1, .dy = -2},
      {.type = WindowEventType::MouseButtonDown, .x = 10, .y = 20, .button = 1},
      {.type = WindowEventType::KeyUp, .scancode = 44},
      {.type = WindowEventType::CloseRequest},
      {.type = WindowEventType::Deactivate},
  };
  for (const WindowEvent& event : events) m_window->PushEvent(event);
  for (const WindowEvent& expected : events) {
    const std::optional<WindowEvent> got = m_window->PollEvent();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, expected);
  }
  // A drained queue answers with nullopt instead of waiting.
  EXPECT_FALSE(m_window->PollEvent().has_value());
}

TEST_F(OffscreenWindowTest, ShowStateAndCursorAreKept) {
  EXPECT_EQ(m_window->GetShowState(), platform::ShowState::Restored);
  m_window->SetShowState(platform::ShowState::Minimised);
  EXPECT_EQ(m_window->GetShowState(), platform::ShowState::Minimised);
  EXPECT_FALSE(m_window->IsCursorHiddenOverClient());
  m_window->SetCursorHiddenOverClient(true);
  EXPECT_TRUE(m_window->IsCursorHiddenOverClient());
}

TEST(WindowOpenTest, RefusesAnEmptySize) {
  std::string error;
  // One zero dimension is enough for refusal, which yields null together with an error text.
  EXPECT_EQ(platform::Window::Open("Quarnel", 0, 10, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(MessageBoxTest, OffscreenOnlyLogs) {
  ::setenv("QUARNEL_VIDEO", "offscreen", 1);
  // The capture has to exist before the call, or the line would be logged unseen.
  test_support::LogCapture log;
  platform::ShowMessageBox("LOBBY ERROR", "Try again later!");
  EXPECT_EQ(log.lines, std::vector<std::string>{"window: LOBBY ERROR: Try again later!"});
}

TEST(ProcessPriorityTest, NormalIsAlwaysReachableAfterARaise) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  const bool raised = platform::SetProcessPriority(platform::ProcessPriority::Raised);
  if (raised) {
    // Raising lowers the nice value by 5 with a floor of -20: 0 becomes -5, and -18 becomes -20.
    // The system may refuse this to an unprivileged process, so a failed raise is accepted.
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), std::max(before - 5, -20));
  }
  EXPECT_TRUE(platform::SetProcessPriority(platform::ProcessPriority::Normal));
  // Normal means the value the process had before, not nice 0, and it must hold whether or not the
  // raise succeeded.
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
}

}  // namespace
