// VirtualScreen: the 800 x 600 screen all 2-D layout of the front end is written against.
#pragma once

namespace frontend::detail {

inline constexpr float kVirtualWidth = 800.0f;
inline constexpr float kVirtualHeight = 600.0f;
// Virtual pixels across to fractions of the screen width (1 / 800).
inline constexpr float kPerVirtualX = 0.00125f;

}  // namespace frontend::detail
