// VideoBackend: which video backend this process uses: the one decision every window and box call follows.
#pragma once

namespace platform {

enum class VideoBackend {
  Sdl,        // a real window on the desktop (default)
  Offscreen,  // drawing into memory, no display needed; boxes are only logged
};

// QUARNEL_VIDEO=offscreen selects Offscreen; anything else, or nothing, selects Sdl. Read on
// every call so tests may change the variable.
VideoBackend SelectedVideoBackend();

}  // namespace platform
