// ScreenConfig: the display values the render device is made with (the screen file's values).
#pragma once

// As the display configuration gives them; the device clamps the size to its desktop and always
// draws with 16 bits per pixel.
struct ScreenConfig {
  int fullScreen = 0;
  int width = 800;
  int height = 600;
  int colorDepth = 16;
};
