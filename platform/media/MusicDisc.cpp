// MusicDisc: the scan of the music folder for track files.
#include "platform/media/MusicDisc.h"

#include <string>
#include <string_view>

#include "platform/fs/Fs.h"

namespace platform::media {

namespace {

// Changes only the ASCII letters A to Z, whatever the locale; other bytes, such as those of
// accented letters, pass through as they are.
std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The track number of a file named "trackNN.ogg" or "trackNN.wav" (lowered), else 0; `ogg` tells
// which.
int TrackNumber(const std::string& lowered, bool* ogg) {
  constexpr std::string_view kPrefix = "track";
  constexpr size_t kNameLength = kPrefix.size() + 2 + 4;  // "track" NN ".ogg"
  // The exact length makes the fixed positions read below valid, and turns away "track7.ogg" and
  // "track007.ogg".
  if (lowered.size() != kNameLength || !lowered.starts_with(kPrefix)) return 0;
  const char tens = lowered[kPrefix.size()];
  const char units = lowered[kPrefix.size() + 1];
  const std::string_view extension = std::string_view(lowered).substr(kPrefix.size() + 2);
  if (!IsDigit(tens) || !IsDigit(units) || (extension != ".ogg" && extension != ".wav")) return 0;
  *ogg = extension == ".ogg";
  // "track07.ogg" gives 0 * 10 + 7 = 7; "track00.ogg" gives 0, which the constructor skips like a
  // name that doesn't match.
  return (tens - '0') * 10 + (units - '0');
}

}  // namespace

MusicDisc::MusicDisc(const std::filesystem::path& folder) {
  const auto found = fs::ResolveCaseInsensitive(folder);
  if (!found) return;
  std::map<int, bool> isOgg;
  for (const fs::FolderEntry& entry : fs::ListFolder(*found)) {
    bool ogg = false;
    const int track = entry.isFolder ? 0 : TrackNumber(Lowered(entry.name), &ogg);
    // An Ogg file replaces a WAV file listed before it, and a WAV file never replaces anything, so
    // the listing's order can't change which kind wins.
    if (track < 1 || (m_tracks.contains(track) && (isOgg[track] || !ogg))) continue;
    // The path keeps the entry's own spelling, since the lowered name might not open on a
    // case-sensitive file system.
    m_tracks[track] = *found / entry.name;
    isOgg[track] = ogg;
  }
}

std::optional<std::filesystem::path> MusicDisc::TrackFile(int track) const {
  const auto found = m_tracks.find(track);
  if (found == m_tracks.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform::media
