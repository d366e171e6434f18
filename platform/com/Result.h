// Result: the 32-bit result codes that cross the COM layer, with the values the modules and
// their callers compare against.
#pragma once

#include <cstdint>

namespace platform::com {

// Negative values are failures; 0 and 1 are the two successes the configuration modules answer.
using Result = int32_t;

constexpr Result ResultOf(uint32_t bits) { return static_cast<Result>(bits); }

inline constexpr Result kOk = 0;     // done, or the answer is yes
inline constexpr Result kFalse = 1;  // done without effect, or the answer is no
inline constexpr Result kErrNotImplemented = ResultOf(0x80004001);
inline constexpr Result kErrNoInterface = ResultOf(0x80004002);      // the object lacks that interface
inline constexpr Result kErrPointer = ResultOf(0x80004003);          // a needed pointer is null
inline constexpr Result kErrFail = ResultOf(0x80004005);             // failure without a more precise code
inline constexpr Result kErrOutOfMemory = ResultOf(0x8007000E);
inline constexpr Result kErrInvalidArgument = ResultOf(0x80070057);
inline constexpr Result kErrNotInitialized = ResultOf(0x800401F0);
inline constexpr Result kErrNoAggregation = ResultOf(0x80040110);      // the class cannot be aggregated
inline constexpr Result kErrClassNotAvailable = ResultOf(0x80040111);  // the module has no such class
inline constexpr Result kErrClassNotRegistered = ResultOf(0x80040154); // no registered module for the class
inline constexpr Result kErrModuleNotFound = ResultOf(0x800401F8);     // the module file cannot be loaded
inline constexpr Result kErrErrorInModule = ResultOf(0x800401F9);      // the module lacks an entry point
inline constexpr Result kErrRegisterTypeLibrary = ResultOf(0x80040200);
inline constexpr Result kErrRegisterClass = ResultOf(0x80040201);

}  // namespace platform::com
