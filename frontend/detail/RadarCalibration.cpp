// RadarCalibration: the numbers, the axes' checks and the inverted axes matrix.
#include "frontend/detail/RadarCalibration.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace frontend::detail {
namespace {

constexpr int kLines = 4;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads numbers as "%f" does: white space skipped, then a sign, and a decimal or "0x" hexadecimal
// number, "inf" or "nan".
class NumberReader {
 public:
  explicit NumberReader(std::span<const std::uint8_t> data)
      : m_at(reinterpret_cast<const char*>(data.data())), m_end(m_at + data.size()) {}

  std::optional<float> Next() {
    while (m_at < m_end && IsSpace(*m_at)) ++m_at;
    const char* at = m_at;
    bool negative = false;
    if (at < m_end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    std::chars_format format = std::chars_format::general;
    if (m_end - at > 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
      at += 2;
      format = std::chars_format::hex;
    }
    // A sign of its own was read above; a second one is not part of the number.
    if (at < m_end && (*at == '+' || *at == '-')) return std::nullopt;
    float value = 0.0f;
    const std::from_chars_result read = std::from_chars(at, m_end, value, format);
    // Out of range: "%f" gives the infinity or zero it rounds to; the check below refuses both
    // infinities.
    if (read.ec == std::errc::invalid_argument) return std::nullopt;
    if (read.ec == std::errc::result_out_of_range) value = std::numeric_limits<float>::infinity();
    m_at = read.ptr;
    return negative ? -value : value;
  }

 private:
  const char* m_at;
  const char* m_end;
};

struct Point {
  float x = 0.0f;
  float z = 0.0f;
};

bool IsFinite(const framework::CMat3& m) {
  for (int row = 0; row < 3; ++row) {
    if (!std::isfinite(m[row].x) || !std::isfinite(m[row].y) || !std::isfinite(m[row].z)) return false;
  }
  return true;
}

}  // namespace

RadarCalibration ReadRadarCalibration(std::span<const std::uint8_t> data) {
  RadarCalibration result;
  NumberReader reader(data);
  std::array<Point, kLines> points;
  for (Point& point : points) {
    const std::optional<float> x = reader.Next();
    const std::optional<float> z = x ? reader.Next() : std::nullopt;
    if (!z || !std::isfinite(*x) || !std::isfinite(*z)) {
      result.fault = CalibrationFault::kSyntax;
      return result;
    }
    point = {*x, *z};
  }
  const Point a{points[1].x - points[0].x, points[1].z - points[0].z};
  const Point b{points[2].x - points[0].x, points[2].z - points[0].z};
  // Points so far apart that their difference leaves the float range are no calibration either.
  if (!std::isfinite(a.x) || !std::isfinite(a.z) || !std::isfinite(b.x) || !std::isfinite(b.z)) {
    result.fault = CalibrationFault::kSyntax;
    return result;
  }
  // In double: the axes of any two finite points have a finite length there.
  const double lengthA = std::hypot(double{a.x}, double{a.z});
  const double lengthB = std::hypot(double{b.x}, double{b.z});
  if (lengthA == 0.0 || lengthB == 0.0) {
    result.fault = CalibrationFault::kZeroAxis;
    return result;
  }
  const double cross = (a.x / lengthA) * (b.z / lengthB) - (a.z / lengthA) * (b.x / lengthB);
  result.error = static_cast<float>(std::fabs(std::fabs(cross) - 1.0));
  result.rotation = std::atan2(a.z, a.x);
  if (!(result.error <= kOrthogonalityTolerance)) {
    result.fault = CalibrationFault::kNotOrthogonal;
    return result;
  }
  const framework::CMat3 axes(framework::CVect3(a.x, a.z, 0.0f), framework::CVect3(b.x, b.z, 0.0f),
                              framework::CVect3(points[0].x, points[0].z, 1.0f));
  framework::CMat3 inverse;
  axes.Inverse(&inverse);
  // Axes so short (subnormal) that the inverse leaves the float range map no point: null axes.
  if (!IsFinite(inverse)) {
    result.fault = CalibrationFault::kZeroAxis;
    return result;
  }
  result.transform = inverse;
  return result;
}

}  // namespace frontend::detail
