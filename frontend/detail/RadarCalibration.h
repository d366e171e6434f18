// RadarCalibration: the reader of a race site's radar calibration file: the world points shown at
// three corners of the map picture, and the transform from world (x, z) to the map's units.
#pragma once

#include <cstdint>
#include <span>

#include "framework/math/CMat3.h"

namespace frontend::detail {

// What a calibration file gives.
enum class CalibrationFault {
  kNone,
  // A line without two finite numbers (or axes beyond the float range).
  kSyntax,
  // An axis of length 0, or axes so short that the transform is not finite.
  kZeroAxis,
  // Axes further from a right angle than kOrthogonalityTolerance allows (see `error`).
  kNotOrthogonal,
};

// The largest | |sin| - 1 | of the angle between the axes that still counts as a right angle.
inline constexpr float kOrthogonalityTolerance = 0.0005f;

struct RadarCalibration {
  CalibrationFault fault = CalibrationFault::kNone;
  // | |ua.x ub.z - ua.z ub.x| - 1 | of the axes' unit vectors ua, ub (set from kNotOrthogonal on).
  float error = 0.0f;
  // atan2 of the first axis: the direction of the map's x axis in the world (radians).
  float rotation = 0.0f;
  // The map units of a world point: (u, v, 1) = (x, z, 1) x transform (set only without a fault,
  // and then finite).
  framework::CMat3 transform;
};

// Four lines of two numbers each: the world points P0 (map (0, 0)), P1 (map (1, 0)), P2 (map
// (0, 1)) and a fourth, read for its syntax only. Numbers are read as a C "%f" conversion reads
// them, whatever the locale, separated by any white space (the lines' breaks are white space too);
// a number that is not finite, or axes too long for a float, is a syntax fault. The first axis is
// P1 - P0, the second P2 - P0.
RadarCalibration ReadRadarCalibration(std::span<const std::uint8_t> data);

}  // namespace frontend::detail
