// TestDisplay: what a page's Test button needs of the screen: the wait cursor, the test window and
// the message box with the outcome.
#pragma once

#include <string>

#include "platform/display/DisplayTypes.h"

namespace display_config {

class TestDisplay {
 public:
  virtual ~TestDisplay() = default;

  virtual void SetWaitCursor() = 0;
  virtual void RestoreCursor() = 0;
  // Opens the window titled "Test" with its client area at (0, 0) of the screen, `width` x
  // `height` pixels, white and shown, and returns its handle (kNoWindow when it cannot be made).
  // One at a time; DestroyTestWindow destroys it.
  virtual platform::display::WindowHandle CreateTestWindow(int width, int height) = 0;
  virtual void DestroyTestWindow() = 0;
  // Shows `text` in a message box with an OK button and waits for it.
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace display_config
