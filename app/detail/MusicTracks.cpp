// MusicTracks: the two tables, searched in order on the upper-cased text.
#include "app/detail/MusicTracks.h"

#include <array>
#include <string>

namespace detail {

namespace {

// Picks a music track number by looking for known words inside a name or path. Both public
// functions pass their own table to FirstMatch, which folds the text to upper case, so the table
// words must be upper case too.
struct TrackRow {
  std::string_view contains;
  int track;
};

constexpr int kNoTrack = 0;

constexpr std::array<TrackRow, 6> kRaceTracks{{
    {"AUCKLAND", 6},
    {"COWES", 9},
    {"TRINITE", 11},
    {"TUTORIAL", 12},
    {"MUSIC_GENERIQUE", 2},
    {"SAN", 18},
}};

constexpr std::array<TrackRow, 6> kFlybyTracks{{
    {"AUCKLAND1", 4},
    {"AUCKLAND2", 5},
    {"COWES1", 7},
    {"COWES2", 8},
    {"TRINITE", 10},
    {"SAN", 17},
}};

int FirstMatch(std::string_view text, const std::array<TrackRow, 6>& table) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The first row found wins: "Cowes2" gives 8 in the fly-by table and 9 in the race table, while
  // plain "Cowes" gives 0 for a fly-by.
  for (const TrackRow& row : table) {
    if (upper.find(row.contains) != std::string::npos) return row.track;
  }
  return kNoTrack;
}

}  // namespace

int RaceMusicTrack(std::string_view name) { return FirstMatch(name, kRaceTracks); }

int FlybyMusicTrack(std::string_view compositePath) { return FirstMatch(compositePath, kFlybyTracks); }

}  // namespace detail
