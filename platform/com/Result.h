// Result: the 32-bit result codes that cross the COM layer, with the values the modules and
// their callers compare against.
#pragma once

#include <cstdint>

namespace platform::com {

// Negative values are failures; 0 and 1 are the two successes the configuration modules answer.
using Result = int32_t;

constexpr Result ResultOf(uint32_t bits) { return static_cast<Result>(bits); }

// Done, or the answer is yes.
inline constexpr Result kOk = 0;
// Done without effect, or the answer is no.
inline constexpr Result kFalse = 1;
inline constexpr Result kErrNotImplemented = ResultOf(0x80004001);
// The object lacks the interface asked for.
inline constexpr Result kErrNoInterface = ResultOf(0x80004002);
// A pointer the call needs is null.
inline constexpr Result kErrPointer = ResultOf(0x80004003);
// A failure without a more precise code.
inline constexpr Result kErrFail = ResultOf(0x80004005);
inline constexpr Result kErrOutOfMemory = ResultOf(0x8007000E);
inline constexpr Result kErrInvalidArgument = ResultOf(0x80070057);
inline constexpr Result kErrNotInitialized = ResultOf(0x800401F0);
// The class cannot be made part of an aggregating object.
inline constexpr Result kErrNoAggregation = ResultOf(0x80040110);
// The library has no class of that id.
inline constexpr Result kErrClassNotAvailable = ResultOf(0x80040111);
// No library is registered for the class, or only by a relative path.
inline constexpr Result kErrClassNotRegistered = ResultOf(0x80040154);
// The library file cannot be loaded.
inline constexpr Result kErrModuleNotFound = ResultOf(0x800401F8);
// The library lacks an entry point.
inline constexpr Result kErrErrorInModule = ResultOf(0x800401F9);
// A local server cannot be started or reached, or refused to make the object.
inline constexpr Result kErrServerExecFailure = ResultOf(0x80080005);
// Registration failed: the type library's entry, or the class's keys.
inline constexpr Result kErrRegisterTypeLibrary = ResultOf(0x80040200);
inline constexpr Result kErrRegisterClass = ResultOf(0x80040201);

}  // namespace platform::com
