// MusicDisc: the music "disc" of the game: the audio tracks of its compact disc, kept as files
// "TrackNN.ogg" or "TrackNN.wav" (NN = the track number, two digits) in one folder.
#pragma once

#include <filesystem>
#include <map>
#include <optional>

namespace platform::media {

// The track files found in the folder (its name and the file names match without regard to
// ASCII case; when a track has both, the Ogg Vorbis file is taken). As on a disc, the track count
// is the highest track number present; numbers below it without a file are gaps that play
// nothing.
class MusicDisc {
 public:
  // Track numbers run from 1 to 99.
  static constexpr int kMaxTrack = 99;

  explicit MusicDisc(const std::filesystem::path& folder);

  // 0 when the folder is missing or holds no track file.
  int TrackCount() const { return m_tracks.empty() ? 0 : m_tracks.rbegin()->first; }
  // The file of a track, or nullopt for a gap or a number off the disc.
  std::optional<std::filesystem::path> TrackFile(int track) const;

 private:
  std::map<int, std::filesystem::path> m_tracks;
};

}  // namespace platform::media
