// Fuzz target of the radar calibration reader: the data is a calibration file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/detail/RadarCalibration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static_cast<void>(frontend::detail::ReadRadarCalibration(std::span<const std::uint8_t>(data, size)));
  return 0;
}
