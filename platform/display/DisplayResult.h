// DisplayResult: the failure codes of the display layer. They share the values under which the
// display configuration modules' log names them (checked against its table there).
#pragma once

#include "platform/com/Result.h"

namespace platform::display {

using Result = platform::com::Result;
using platform::com::kOk;

// The operation needs the exclusive full-screen level, or the window system refused full screen.
inline constexpr Result kErrNoExclusiveMode = platform::com::ResultOf(0x887601F9);
// No display mode of that size and depth is offered.
inline constexpr Result kErrInvalidMode = platform::com::ResultOf(0x887601EC);
// The window system refused to switch to an offered mode.
inline constexpr Result kErrUnsupportedMode = platform::com::ResultOf(0x8876023B);
// The operation needs a window and none is set, or the handle names no window.
inline constexpr Result kErrNoWindow = platform::com::ResultOf(0x88760226);
// The surface's contents are gone and it must be restored.
inline constexpr Result kErrSurfaceLost = platform::com::ResultOf(0x88760214);
// The previous operation is still under way; try again.
inline constexpr Result kErrWasStillDrawing = platform::com::ResultOf(0x8876021C);
// Only a flipping primary surface flips.
inline constexpr Result kErrNotFlippable = platform::com::ResultOf(0x88760233);
// No 3-D rendering is available on the device.
inline constexpr Result kErrNo3D = platform::com::ResultOf(0x887601F1);
// No depth buffer of the asked depth is offered.
inline constexpr Result kErrNoZBuffer = platform::com::ResultOf(0x88760207);
// The surface given cannot take part (another device's, or one nothing draws into).
inline constexpr Result kErrInvalidObject = platform::com::ResultOf(0x887601ED);
// The device or driver id names nothing.
inline constexpr Result kErrInvalidDeviceId = platform::com::ResultOf(0x8876021E);
// The 3-D device cannot be made on the surface.
inline constexpr Result kErrInitFailed = platform::com::ResultOf(0x8876024B);
inline constexpr Result kErrInvalidParams = platform::com::kErrInvalidArgument;
inline constexpr Result kErrUnsupported = platform::com::kErrNotImplemented;
inline constexpr Result kErrOutOfMemory = platform::com::kErrOutOfMemory;

}  // namespace platform::display
