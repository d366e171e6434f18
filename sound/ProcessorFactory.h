// ProcessorFactory: the factory of output processors by kind number, as sound objects build their chains.
#pragma once

#include <cstdint>

class CProcessor;

namespace sound {

inline constexpr uint16_t kOutputPlain = 1;   // CProcDSound
inline constexpr uint16_t kOutput3D = 2;      // CProcDSound3D
inline constexpr uint16_t kOutputPlayer = 5;  // CProcPlayer

// A new output processor of the kind (count 0: the chain's AddProcessor takes the reference), or
// null for any other kind or without memory.
CProcessor* CreateOutputProcessor(uint16_t kind);

}  // namespace sound
