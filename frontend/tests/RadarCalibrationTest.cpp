// The radar calibration reader: the map units of a world point, the checks of the axes and the
// file's syntax, and numbers read the same whatever the locale.
#include "frontend/detail/RadarCalibration.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

using frontend::detail::CalibrationFault;
using frontend::detail::RadarCalibration;

// Reads calibration text held in memory and gives back a transform and rotation, or a fault. The
// text is four pairs of numbers: the map's origin, the end of its first axis, the end of its
// second axis, and a fourth pair that must be present. The tests look at the fault first and use
// the transform only when there is none, through Map, which applies it to a world point.
RadarCalibration ReadCalibrationText(const std::string& text) {
  return frontend::detail::ReadRadarCalibration(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The map units of (x, z).
std::pair<float, float> Map(const RadarCalibration& c, float x, float z) {
  // The first two entries weigh x and z and the third is the offset. One map unit is the full
  // length of an axis.
  return {x * c.transform[0].x + z * c.transform[1].x + c.transform[2].x,
          x * c.transform[0].y + z * c.transform[1].y + c.transform[2].y};
}

// A calibration whose second axis is `degrees` from the first, both 100 long.
std::string AxesAt(double degrees) {
  // The six decimals of std::to_string are precise enough for the small errors compared below.
  const double a = degrees * 3.14159265358979 / 180.0;
  return "0 0\n100 0\n" + std::to_string(100.0 * std::cos(a)) + " " + std::to_string(100.0 * std::sin(a)) + "\n0 0\n";
}

TEST(RadarCalibrationTest, AWorldPointMapsOntoTheMapsUnits) {
  const RadarCalibration square = ReadCalibrationText("0 0\n100 0\n0 100\n100 100\n");
  ASSERT_EQ(square.fault, CalibrationFault::kNone);
  EXPECT_EQ(Map(square, 50.0f, 25.0f), std::make_pair(0.5f, 0.25f));
  EXPECT_FLOAT_EQ(square.rotation, 0.0f);

  // The first axis runs along z and the second along x, both 200 long. The point is 150 along z
  // and 50 along x from the origin, which gives 150 / 200 = 0.75 and 50 / 200 = 0.25.
  const RadarCalibration turned = ReadCalibrationText("1000 -500\r\n1000 -300\r\n1200 -500\r\n0 0\r\n");
  ASSERT_EQ(turned.fault, CalibrationFault::kNone) << "a map turned a quarter, CRLF lines";
  const auto [u, v] = Map(turned, 1050.0f, -350.0f);
  EXPECT_NEAR(u, 0.75f, 1e-5f);
  EXPECT_NEAR(v, 0.25f, 1e-5f);
  EXPECT_NEAR(turned.rotation, 3.14159265f / 2.0f, 1e-6f);
}

// The expected errors match one minus the sine of the angle between the axes: about 0.0000015 at
// 89.9 degrees and 0.0038053 at 85. The tolerance lies between the two.
TEST(RadarCalibrationTest, AxesMustBeAtRightAnglesWithinTheTolerance) {
  const RadarCalibration nearly = ReadCalibrationText(AxesAt(89.9));
  EXPECT_EQ(nearly.fault, CalibrationFault::kNone);
  EXPECT_NEAR(nearly.error, 1.5e-6f, 1e-6f);
  const RadarCalibration skewed = ReadCalibrationText(AxesAt(85.0));
  EXPECT_EQ(skewed.fault, CalibrationFault::kNotOrthogonal);
  EXPECT_NEAR(skewed.error, 0.0038053f, 1e-6f);
}

TEST(RadarCalibrationTest, FaultsOfTheFile) {
  struct Case {
    const char* name;
    const char* text;
    CalibrationFault fault;
  };
  // Eight numbers are needed, and line breaks count only as space between them. An axis of 1e-40
  // is not zero, but its inverse is beyond a float. In the range case each coordinate fits a
  // float, while the difference 3e38 - (-3e38) = 6e38 does not.
  const Case cases[] = {
      {"an axis of length 0", "5 5\n5 5\n5 105\n0 0\n", CalibrationFault::kZeroAxis},
      {"subnormal axes: no finite transform", "0 0\n1e-40 0\n0 1e-40\n0 0\n", CalibrationFault::kZeroAxis},
      {"a subnormal axis beside a long one", "0 0\n1e-40 0\n0 100\n0 0\n", CalibrationFault::kZeroAxis},
      {"a line with one number", "0 0\n100\n0 100\n0 0\n", CalibrationFault::kSyntax},
      {"a word for a number", "0 0\n100 zero\n0 100\n0 0\n", CalibrationFault::kSyntax},
      {"the fourth line missing", "0 0\n100 0\n0 100\n", CalibrationFault::kSyntax},
      {"an empty file", "", CalibrationFault::kSyntax},
      {"not a number", "0 0\n100 nan\n0 100\n0 0\n", CalibrationFault::kSyntax},
      {"an infinity", "0 0\n100 0\n0 inf\n0 0\n", CalibrationFault::kSyntax},
      {"axes beyond the float range", "-3e38 0\n3e38 0\n-3e38 3e38\n0 0\n", CalibrationFault::kSyntax},
      {"signs and an exponent", "+0 -0\n1e2 0\n0 +1.0E2\n-1 -1\n", CalibrationFault::kNone},
      {"hexadecimal, as a C conversion reads it", "0x0 0\n0x64 0\n0 0x64\n0 0\n", CalibrationFault::kNone},
      {"two numbers on one line, then the rest", "0 0 100 0\n0 100\n0 0\n", CalibrationFault::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadCalibrationText(c.text).fault, c.fault) << c.name;
}

TEST(RadarCalibrationTest, ADecimalPointIsReadWhateverTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because later setlocale calls may overwrite the string the pointer refers
  // to.
  const std::string saved = previous != nullptr ? previous : "C";
  // A locale with a decimal comma, when the system has one.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  const RadarCalibration half = ReadCalibrationText("0 0\n100.5 0\n0 100.5\n0 0\n");
  // The locale is put back before the assertion, which could otherwise leave the test early with
  // the changed locale still set for the tests after it.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_EQ(half.fault, CalibrationFault::kNone) << (comma ? "decimal comma locale" : "C locale");
  EXPECT_NEAR(Map(half, 100.5f, 0.0f).first, 1.0f, 1e-6f);
}

}  // namespace
