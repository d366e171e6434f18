// MainFrameLinks: what the main frame window needs of the main engine and of the input manager,
// both built above it. The window handlers skip each call while its link is not set.
#pragma once

// The game engine as the main frame sees it. The main engine implements it and the application
// hands it to the frame (CMainFrame::SetEngine). Implementations must not throw.
class MainFrameEngineLink {
 public:
  virtual ~MainFrameEngineLink() = default;
  // Runs one game frame.
  virtual void Run() = 0;
  // True once the engine has started (its running state).
  virtual bool IsRunning() const = 0;
  // True when the engine has a render device, and whether that device draws in a window.
  virtual bool HasDevice() const = 0;
  virtual bool IsDeviceWindowed() const = 0;
  // Has the render device drop every texture it holds, so they are made again on next use.
  virtual void ReleaseAllTextures() = 0;
  // While set, the engine draws nothing.
  virtual void SetWindowInactive(bool inactive) = 0;
};

// The input manager's suspension of all its devices, which the input manager implements
// (CMainFrame::SetInputManager). Must not throw.
class InputManagerLink {
 public:
  virtual ~InputManagerLink() = default;
  // True stops every input device from reading; false lets them read again.
  virtual void SetSuspendedAll(bool suspended) = 0;
};
