// WeatherContent: the default race site's weather: the wind view "Meteo" with a drifting gust
// zone and its drift box, and a weak current view, built in a scene as the site's composite
// holds them.
#pragma once

#include <cstdint>

#include "tools/basegen/CompositeScripts.h"

class CMeteoView;
class CRepere;

namespace basegen {

// The wind's shift is timed on the race clock, which starts once the race has loaded, before the
// fly-by and the start sequence. The latest start signal on that clock (s): the longest start
// sequence the menus offer (5 minutes) after one whole loop of the fly-by.
inline constexpr float kLatestStartSignal =
    300.0f + static_cast<float>(kFlybyKeyStepMs) * static_cast<float>(kFlybyKeyCount - 1) / 1000.0f;
// The shift's centre (s on the race clock): from 15 s after the latest start signal, so that its
// 10-s window opens after any start, to 165 s after it.
inline constexpr float kFirstShiftAfter = kLatestStartSignal + 15.0f;
inline constexpr float kLastShiftAfter = kFirstShiftAfter + 150.0f;

// The site's wind: 12 kn from π (so a bow heading 0, along +z, points into the wind).
inline constexpr float kSiteWindSpeed = 12.0f;
inline constexpr float kSiteWindDirection = 3.1415927f;
// The site's current: 0.5 kn, direction 1.2 rad (a boat drifts along (-sin 1.2, cos 1.2) in
// world x and z).
inline constexpr float kSiteCurrentSpeed = 0.5f;
inline constexpr float kSiteCurrentDirection = 1.2f;

// Builds below `root`:
// - the wind view "Meteo" at the origin (kind 0, 4000 x 4000 m, 12 kn from π, oscillation on at
//   0.02 rad/s and 0.087 rad, one wind shift of the default size centred kFirstShiftAfter to
//   kLastShiftAfter on the race clock);
// - below it the gust zone "Risee" (mode 2, 400 x 400 m, 4 kn from 3.4 rad), two weather points
//   of 8 kn near its middle, drifting in the box "Zone derive" (period 120 s, placed as if 30 s
//   old), which lies below `root`, 2400 x 2400 m around the course;
// - the current view "Courant" (kind 1, 0.5 kn from 1.2 rad).
// The views get their weather behaviours when the object factory is installed. The box takes the
// object id `boxId` (the zone names it by that id) and joins the game-object registry. Returns
// the wind view.
CMeteoView* AddSiteWeather(CRepere& root, std::int32_t boxId);

}  // namespace basegen
