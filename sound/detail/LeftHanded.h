// LeftHanded: the sound card's 3-D coordinates are left-handed (z ahead), the mixer's right-handed (z behind):
// a vector crosses between them with its z negated. The output processors and the sound engine's
// listener use these, so sources and listener always cross the same way.
#pragma once

#include "platform/audio/AudioTypes.h"

namespace sound::detail {

inline platform::audio::Vec3 FromLeftHanded(float x, float y, float z) { return {x, y, -z}; }
inline platform::audio::Vec3 ToLeftHanded(const platform::audio::Vec3& v) { return {v.x, v.y, -v.z}; }

}  // namespace sound::detail
