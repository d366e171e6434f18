// OffscreenWindow: off-screen backend of the main window: a real OpenGL 1.1 context (Mesa's OSMesa) that draws into
// a buffer in memory, for tests, CI and headless runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/Window.h"

struct osmesa_context;

namespace platform {

// OffscreenWindow draws into memory; nothing reaches a display and no system events arrive, so the
// queue holds only pushed records. Moving and the show state are only recorded.
// The desktop it reports is a fixed 1024 x 768.
class OffscreenWindow final : public Window {
 public:
  static constexpr WindowSize kDesktopSize{1024, 768};

  // Creates the context and its buffer and makes it current; null with `error` on failure.
  static std::unique_ptr<OffscreenWindow> Open(int width, int height, std::string* error);
  ~OffscreenWindow() override;

  void Move(int x, int y) override;
  WindowPosition Position() const override { return m_position; }
  void Resize(int width, int height) override;
  WindowSize ClientSize() const override { return m_size; }
  WindowSize DesktopSize() const override { return kDesktopSize; }
  bool MakeCurrent() override;
  // A flush would wait for the drawing and copy it into memory: a fence starts the drawing
  // without either. Nothing when the context has no fences.
  void SubmitDrawing() override;
  void SwapBuffers() override;

 private:
  // Fence entry points of the context; null when it has none.
  struct FenceCalls;

  explicit OffscreenWindow(osmesa_context* context);
  // Looks the fence entry points up in the current context.
  void FindFenceCalls();
  void PumpSystemEvents() override {}
  void ApplyShowState(ShowState) override {}
  void ApplyCursorHidden(bool) override {}

  osmesa_context* m_context;
  WindowPosition m_position;
  WindowSize m_size;
  std::vector<unsigned char> m_pixels;
  std::unique_ptr<FenceCalls> m_fences;
};

}  // namespace platform
