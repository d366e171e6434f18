// Backend choice from the environment.
#include "platform/window/VideoBackend.h"

#include <cstdlib>
#include <cstring>

// Mesa's off-screen driver never frees the framebuffer records it makes for a context; fontconfig
// (under the dialog toolkit) and libdbus (under SDL) keep their caches to the end; libvorbis
// (under the sound-file reader) loses its stream record when an Ogg file fails to open. Only
// LeakSanitizer calls this, so sanitizer runs report our leaks rather than the libraries'. It
// lives here because every window and dialog path asks for the backend.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\nleak:libfontconfig.so\nleak:libdbus-1.so\nleak:libvorbis.so\n";
}

namespace platform {

VideoBackend SelectedVideoBackend() {
  const char* value = std::getenv("QUARNEL_VIDEO");
  if (value != nullptr && std::strcmp(value, "offscreen") == 0) return VideoBackend::Offscreen;
  return VideoBackend::Sdl;
}

}  // namespace platform
