// CMainFrame: the game's only window and its handlers (activation, cursor, close request).
#pragma once

#include <memory>
#include <string>

#include "platform/window/Window.h"

class CInputManager;
class CQRNEngine;

// CMainFrame owns the main window in which the render device draws. Its handlers hide the cursor
// over the client area while the engine runs with a device, raise the process priority while the
// game is active, tell the engine and the input devices about activation (minimising the window
// when it loses the focus), and turn a close request into the closing flag that the main loop
// acts on; the window itself is never closed here. Without an engine or an input manager their
// calls are skipped.
class CMainFrame {
 public:
  CMainFrame() = default;
  ~CMainFrame() = default;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Opens the window (video backend chosen by QUARNEL_VIDEO) with a client area of
  // width x height pixels. False with `error` when it cannot; the frame then has no window.
  bool Create(const std::string& title, int width, int height, std::string* error = nullptr);
  // The window; null before Create succeeded. Owned by the frame.
  platform::Window* GetWindow() const { return m_window.get(); }

  // Both stay owned by the caller, who must clear them (null) before destroying them.
  void SetEngine(CQRNEngine* engine) { m_engine = engine; }
  void SetInputManager(CInputManager* input) { m_input = input; }

  // While the closing flag is clear: runs one engine frame (skipped without an engine) and
  // returns 1. Once it is set: returns 0 and runs nothing.
  int RunFrame();
  // Sets the closing flag; it is never cleared.
  void RequestClose() { m_closing = true; }
  bool IsClosing() const { return m_closing; }

  // The frame's message map: hands one event record to its handler. Keys, buttons and paint
  // need nothing here (the input devices read keys; drawing happens in the engine frame).
  void HandleEvent(const platform::WindowEvent& event);
  void OnActivate(bool active);
  void OnClose() { RequestClose(); }
  void OnSetCursor();

 private:
  std::unique_ptr<platform::Window> m_window;
  CQRNEngine* m_engine = nullptr;
  CInputManager* m_input = nullptr;
  bool m_closing = false;
};
