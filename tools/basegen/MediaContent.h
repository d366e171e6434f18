// MediaContent: the media content of the generated game folder: the music disc ("Music/Track02", "Track05",
// "Track06", "Track12": title, fly-by and race music of the default site, and the tutorial's) and
// the intro movie "Presentation.avi".
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace basegen {

// One track of the generated disc: its file name in "Music/" and the tone it is made of.
struct MusicTrack {
  int number;
  const char* fileName;
  double toneHz;
};
std::span<const MusicTrack> MusicTracks();
// Seconds of each track.
inline constexpr double kTrackSeconds = 3.0;

// Writes the tracks into `game`/Music: each a few seconds of its own tone (16-bit mono 22050 Hz),
// Track02 as Ogg Vorbis, the others as WAVE. False with the reason in `error`.
bool WriteMusic(const std::filesystem::path& game, std::string* error);

// The intro movie: two seconds of pictures (kMovieWidth x kMovieHeight, 25 a second, Motion
// JPEG) of a sail crossing the sea, with a chord as its PCM sound track.
inline constexpr int kMovieWidth = 320;
inline constexpr int kMovieHeight = 240;
inline constexpr int kMovieFramesPerSecond = 25;
inline constexpr int kMovieFrames = 2 * kMovieFramesPerSecond;
// Picture `frame` of the movie as RGBA rows from the top down.
void PaintIntroPicture(int frame, std::span<uint8_t> rgba);
// Writes `game`/Presentation.avi. False with the reason in `error`.
bool WriteIntroMovie(const std::filesystem::path& game, std::string* error);

}  // namespace basegen
