// MoviePlayer: plays a movie file in the main window, its pictures scaled to the client area in
// the window's OpenGL context and its sound through a stream of the audio device, blocking until
// it ends.
#pragma once

#include <filesystem>

#include "platform/audio/AudioDevice.h"
#include "platform/window/Window.h"

namespace platform::media {

// How a movie came to its end.
enum class MovieEnd {
  NoMovie,         // missing, unreadable or corrupt file, or no context: nothing was shown
  Finished,        // played to its last picture and its sound's end
  Skipped,         // the space key ended it
  CloseRequested,  // the window was asked to close; the request waits on the window's queue
};

// Plays `file` in `window` (on its context, made current) and returns when the movie is over.
// Every picture is shown at its time on the pace clock (ThePaceClock); meanwhile the window's
// events are taken: the space key ends the movie, a close request ends it and is put back on the
// queue, activation changes are put back too (in their order), and other input is dropped. The
// window's OpenGL state is as before on return. Without `device` (or without a free voice) the movie
// plays without sound. One thread.
MovieEnd PlayMovie(const std::filesystem::path& file, Window& window, audio::AudioDevice* device);

}  // namespace platform::media
