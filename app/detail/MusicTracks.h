// MusicTracks: which track of the music disc goes with a race site, for the race and for its
// fly-by.
#pragma once

#include <string_view>

namespace detail {

// The race track for a race or site name: the first of "AUCKLAND" 6, "COWES" 9, "TRINITE" 11,
// "TUTORIAL" 12, "MUSIC_GENERIQUE" 2, "SAN" 18 that the upper-cased name contains; 0 for none.
int RaceMusicTrack(std::string_view name);
// The fly-by track for a composite path: the first of "AUCKLAND1" 4, "AUCKLAND2" 5, "COWES1" 7,
// "COWES2" 8, "TRINITE" 10, "SAN" 17 that the upper-cased path contains; 0 for none.
int FlybyMusicTrack(std::string_view compositePath);

}  // namespace detail
