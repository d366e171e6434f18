// CorvaneResultCodes: result codes shared by every Corvane component; each component adds its own next to its class.
#pragma once

inline constexpr int kCorvaneOk = 0;
inline constexpr int kCorvaneNullArgument = 3;        // a required pointer argument was null, or not ours
inline constexpr int kCorvaneRegistryFull = 0x2000b;  // the engine already holds 2048 models
