// QuietSoundLibraries: OpenAL Soft's log level and ALSA's error handler, set before the first
// device is opened.
#include "platform/audio/detail/QuietSoundLibraries.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// ALSA's error handler: printf-like, called for every line ALSA would print.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

namespace platform::audio::detail {

void QuietSoundLibraries() {
  static const bool quiet = [] {
    // OpenAL Soft reads its log level when it is first used; 0 logs nothing.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads ALSA by this name when it needs it and then shares this copy, whose error
    // handler is set here; the library stays loaded for the process.
    if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
      if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(DropAlsaError);
      }
    }
    return true;
  }();
  (void)quiet;
}

}  // namespace platform::audio::detail
