// Window: the game's main window: its OpenGL 1.1 context, its show state and cursor, and the queue of
// event records the main loop reads. Backends live in SdlWindow and OffscreenWindow.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/FrameImage.h"
#include "platform/window/WindowEvent.h"

namespace platform {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

enum class ShowState { Restored, Minimised, Hidden };

// Window owns one top-level window (or its off-screen stand-in) with a current-able OpenGL 1.1
// context sized to the client area. Events reach the caller only through PollEvent, as records,
// oldest first; backend events and records pushed by PushEvent share one queue. One thread only.
class Window {
 public:
  // Opens the main window of the selected backend (QUARNEL_VIDEO) with the given client size in
  // pixels and title, shown and restored, its context current. Null on failure, with the reason
  // in `error` when given. Callers never need to know which backend they got.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string* error = nullptr);
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Collects what the system has delivered, then takes the oldest record; nullopt when none waits.
  std::optional<WindowEvent> PollEvent();
  // Appends a record behind those already waiting (tests, and code that posts to itself).
  void PushEvent(const WindowEvent& event);

  // Moves the window's top-left corner to desktop pixel (x, y).
  virtual void Move(int x, int y) = 0;
  // Where the window's top-left corner is on the desktop, in pixels.
  virtual WindowPosition Position() const = 0;
  // Sets the client area to width x height pixels (both at least 1); the context follows.
  virtual void Resize(int width, int height) = 0;
  virtual WindowSize ClientSize() const = 0;
  // Size of the desktop the window lives on, in pixels.
  virtual WindowSize DesktopSize() const = 0;

  void SetShowState(ShowState state);
  ShowState GetShowState() const { return m_showState; }
  // Hides the mouse cursor while it is over the client area (captions and borders keep it).
  void SetCursorHiddenOverClient(bool hidden);
  bool IsCursorHiddenOverClient() const { return m_cursorHidden; }

  // True when the system delivers keyboard and mouse input to this window (the SDL window); the
  // off-screen window has none.
  virtual bool ReceivesSystemInput() const { return false; }

  // Makes this window's context current on the calling thread; false when it cannot.
  virtual bool MakeCurrent() = 0;
  // Hands what was drawn so far to the driver, which starts on it while the caller goes on
  // drawing; returns without waiting for it and changes no picture. The base flushes, which a
  // double-buffered window does without waiting.
  virtual void SubmitDrawing();
  // Shows what was drawn since the last call.
  virtual void SwapBuffers() = 0;
  // Reads the frame being drawn (before SwapBuffers) from the current context of this window;
  // an empty image when the context cannot be made current.
  FrameImage ReadPixels();

 protected:
  Window() = default;
  // Moves whatever the system delivered into the queue with PushEvent.
  virtual void PumpSystemEvents() = 0;
  virtual void ApplyShowState(ShowState state) = 0;
  virtual void ApplyCursorHidden(bool hidden) = 0;

 private:
  std::deque<WindowEvent> m_events;
  ShowState m_showState = ShowState::Restored;
  bool m_cursorHidden = false;
};

}  // namespace platform
