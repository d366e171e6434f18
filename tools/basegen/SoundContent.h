// SoundContent: sound content of the generated base: the synthesized WAVE files of the sounds the game plays by
// name with the game sound objects that name them, and of the menus' sounds.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace basegen {

// The names the game plays sounds by: each gets "data/sound/<name>.wav" and a sound object of
// that name.
std::span<const std::string_view> SoundNames();

// The sounds the menus play by their files ("Data/Sound/<name>.wav" of the default base): a
// button's click and the start horn. They have no sound object.
std::span<const std::string_view> MenuSoundNames();

// Writes base/data/sound/<name>.wav (16-bit PCM mono, 22050 Hz, at most a second, the same bytes
// on every run) for each of SoundNames() and MenuSoundNames(), then saves a CGenericSound of each
// of SoundNames() into the base
// through the archive manager, so its file lands in "atom/Sound/" and main.cat indexes it. `game`
// holds "base/" with its folders and main.cat. The working folder is restored before returning.
// False with the reason in `error` at the first failure.
bool WriteSoundContent(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
