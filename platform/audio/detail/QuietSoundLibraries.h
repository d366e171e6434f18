// QuietSoundLibraries: the sound libraries' own complaints kept off the terminal (OpenAL Soft's log
// and ALSA's error lines), so that a machine without a sound card hears about it in the game's
// one line.
#pragma once

namespace platform::audio::detail {

// Once, before OpenAL is first used: OpenAL Soft logs nothing unless the user chose a level
// (ALSOFT_LOGLEVEL), and ALSA, when present, hands its error lines to a handler that drops them.
void QuietSoundLibraries();

}  // namespace platform::audio::detail
