// CCorvaneMath: the shared tables, their construction, angle normalisation and the conversions
// between vectors, polar coordinates and angle units.
#include "engine3d/corvane/CCorvaneMath.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <numbers>

namespace {

// Turns angles, vectors and curve parameters into each other, mostly by table lookup. Four tables
// are built together on first access and only read afterwards. Angles are whole units, 2880 to a
// turn; float input is first rounded or truncated to units, then normalised to pick a sine entry.
// Sin, Cos and SinCos also store their results in lastSin and lastCos, which the table functions
// leave alone.
constexpr int kFalloffCells = CCorvaneMath::kFalloffSize * CCorvaneMath::kFalloffSize;
constexpr double kAngleLimit = 1073741824.0;  // 2^30: keeps every angle sum inside int range

// exp(y) as the 33-term Taylor sum, evaluated from the innermost term outward. Only called for
// |y| <= 9, where it is accurate, and at y = 32 for the "infinity" entry.
double TaylorExp(double y) {
  double value = 1.0;
  for (int k = 32; k >= 1; --k) value = value * y / k + 1.0;
  return value;
}

// The shared tables, built on first use: a lookup made during static initialisation of another
// unit, before any CCorvaneMath exists, still reads built tables. Never freed.
struct Tables {
  float sine[CCorvaneMath::kSineTableSize];
  int32_t arcsine[CCorvaneMath::kArcsineTableSize];
  float falloff[kFalloffCells];
  float ratioPower[kFalloffCells];

  Tables() {
    // The entries are the round-to-nearest conversions, whatever mode the caller runs in.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    BuildSine();
    BuildArcsine();
    BuildFalloff();
    std::fesetround(mode);
  }

  void BuildSine() {
    for (int i = 0; i < CCorvaneMath::kTurn; ++i) {
      sine[i] = static_cast<float>(std::sin(i * std::numbers::pi / CCorvaneMath::kHalfTurn));
    }
    // Entries from a full turn on repeat the start, copied from entries already filled.
    for (int i = CCorvaneMath::kTurn; i < CCorvaneMath::kSineTableSize; ++i) {
      sine[i] = sine[i - CCorvaneMath::kTurn];
    }
  }

  void BuildArcsine() {
    for (int i = 0; i < CCorvaneMath::kArcsineTableSize; ++i) {
      // Index 719 stands for sine 1, a quarter turn of 720 units. The cast truncates, and the cap
      // stops a rounding error from exceeding 720.
      const double units = std::asin(i / 719.0) * CCorvaneMath::kUnitsPerRadian;
      arcsine[i] = std::min(720, static_cast<int32_t>(units));
    }
  }

  // The exponent's limits apply to every column: inside the table (high rows, columns near the
  // ends) |y| reaches about 66, where the Taylor sum no longer converges. Beyond -9 the entry is
  // the plain 1 / 0 of the centre, beyond 9 the 0 / "infinity" of the edge.
  void BuildFalloff() {
    // A finite value, the truncated sum at 32, so the table holds no real infinities.
    const double infinity = TaylorExp(32.0);
    for (int r = 0; r < CCorvaneMath::kFalloffSize; ++r) {
      const double exponent = 1.0 + 0.234375 * r;
      for (int c = 0; c < CCorvaneMath::kFalloffSize; ++c) {
        double f;
        double ratio;
        // The end columns are set by hand because the logarithm of 0 and the division by 64 - 64
        // have no usable value. In row 0, column 16 gives 16 / 48, so ratio is 1/3 and f is 0.75;
        // the middle column gives 0.5 in every row.
        const double y = (c == 0)                           ? -HUGE_VAL
                         : (c == CCorvaneMath::kFalloffMax) ? HUGE_VAL
                                                            : exponent * std::log(c / (64.0 - c));
        if (y < -9.0) {
          f = 1.0;
          ratio = 0.0;
        } else if (y > 9.0) {
          f = 0.0;
          ratio = infinity;
        } else {
          ratio = TaylorExp(y);
          f = 1.0 / (1.0 + ratio);
        }
        falloff[r * CCorvaneMath::kFalloffSize + c] = static_cast<float>(f);
        ratioPower[r * CCorvaneMath::kFalloffSize + c] = static_cast<float>(ratio);
      }
    }
  }
};

const Tables& TheTables() {
  static const Tables tables;
  return tables;
}

int gInstanceCount = 0;

// Table index of a normalised angle in [-1440, 1439].
int SineIndex(int normalised) { return normalised < 0 ? normalised + CCorvaneMath::kTurn : normalised; }

// cos(a) = sin(quarter - a). For a in [-1440, 1439] the index runs from -719 to 2160, so only the
// low side needs a turn added: 1000 gives -280, then 2600.
int CosineIndex(int normalised) {
  const int index = CCorvaneMath::kQuarterTurn - normalised;
  return index < 0 ? index + CCorvaneMath::kTurn : index;
}

double LimitAngle(double v) { return std::clamp(v, -kAngleLimit, kAngleLimit); }

}  // namespace

// The rounding mode is set for the calling thread and stays set after construction. Asking for the
// tables here builds them now rather than in the middle of a later lookup.
CCorvaneMath::CCorvaneMath() {
  // Every rounding below assumes round-to-nearest.
  std::fesetround(FE_TONEAREST);
  TheTables();
  ++gInstanceCount;
}

CCorvaneMath::~CCorvaneMath() { --gInstanceCount; }

const float* CCorvaneMath::SineTable() { return TheTables().sine; }
const int32_t* CCorvaneMath::ArcsineTable() { return TheTables().arcsine; }
const float* CCorvaneMath::FalloffTable() { return TheTables().falloff; }
const float* CCorvaneMath::RatioPowerTable() { return TheTables().ratioPower; }
int CCorvaneMath::InstanceCount() { return gInstanceCount; }

float CCorvaneMath::Falloff(int row, int column) {
  return FalloffTable()[std::clamp(row, 0, kFalloffMax) * kFalloffSize + std::clamp(column, 0, kFalloffMax)];
}

float CCorvaneMath::RatioPower(int row, int column) {
  return RatioPowerTable()[std::clamp(row, 0, kFalloffMax) * kFalloffSize + std::clamp(column, 0, kFalloffMax)];
}

// The limits are tested before the cast because converting NaN or an out-of-range double to int is
// undefined; NaN gives lo.
int CCorvaneMath::TruncIndex(double v, int lo, int hi) {
  if (std::isnan(v) || v <= lo) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Ties go to the even unit in round-to-nearest mode, so 2.5 gives 2. Infinities and NaN become
// angle 0, and the clamp keeps the cast in range.
int CCorvaneMath::RoundAngle(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(LimitAngle(v)));
}

int CCorvaneMath::TruncAngle(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::trunc(LimitAngle(v)));
}

// Result in [-1440, 1440): 2000 becomes 3440 % 2880 - 1440 = -880, and 1440 itself becomes -1440.
// The 64-bit sum cannot overflow near the int limits.
int CCorvaneMath::NormalizeAngle(int angle) {
  int64_t v = (static_cast<int64_t>(angle) + kHalfTurn) % kTurn;
  if (v < 0) v += kTurn;
  return static_cast<int>(v) - kHalfTurn;
}

int CCorvaneMath::WrapAngle(int angle) {
  const int a = NormalizeAngle(angle);
  return a < 0 ? a + kTurn : a;
}

int CCorvaneMath::WrapAngleF(float angle) { return WrapAngle(RoundAngle(angle)); }

float CCorvaneMath::TableSin(int angle) { return SineTable()[SineIndex(NormalizeAngle(angle))]; }
float CCorvaneMath::TableCos(int angle) { return SineTable()[CosineIndex(NormalizeAngle(angle))]; }

float CCorvaneMath::Sin(int angle) {
  lastSin = TableSin(angle);
  return lastSin;
}

float CCorvaneMath::Cos(int angle) {
  lastCos = TableCos(angle);
  return lastCos;
}

int CCorvaneMath::SinCos(int angle) {
  const int a = NormalizeAngle(angle);
  lastSin = TableSin(a);
  lastCos = TableCos(a);
  return a;
}

// Heading turns from +z toward +x and elevation rises toward +y: angles 0, 0 give (0, 0, 1).
CorvaneVec3 CCorvaneMath::AnglesToDirection(float heading, float elevation) {
  const int h = RoundAngle(heading);
  const int e = RoundAngle(elevation);
  const float ce = TableCos(e);
  return {ce * TableSin(h), TableSin(e), ce * TableCos(h)};
}

int CCorvaneMath::DirectionToAngles(const CorvaneVec3& v, float& heading, float& elevation) {
  double x = v.x;
  double y = v.y;
  double z = v.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  // Written as a negated test so that NaN is caught along with zero; such a vector gives angles 0,
  // 0.
  if (!(length > 0.0) || !std::isfinite(length)) {
    heading = 0.0f;
    elevation = 0.0f;
    return 0;
  }
  x /= length;
  y /= length;
  z /= length;
  const double b = std::min(1.0, std::sqrt(x * x + z * z));
  const int magnitude = RoundAngle(std::acos(b) * kUnitsPerRadian);
  elevation = static_cast<float>(y < 0.0 ? -magnitude : magnitude);
  // Straight up or down has no heading: the caller's value is left untouched and 2 tells it so.
  // Returning here also keeps b = 0 out of the divisions below.
  if (magnitude == kQuarterTurn) return 2;
  const double ax = std::fabs(x);
  const double az = std::fabs(z);
  const double m = (az > ax ? std::acos(std::min(1.0, az / b)) : std::asin(std::min(1.0, ax / b))) * kUnitsPerRadian;
  // m is the angle from the z axis within one quadrant, unfolded by the signs of z and x: (1, 0,
  // -1) gives 1440 - 360 = 1080, and (-1, 0, -1) gives -1080.
  int h = z >= 0.0 ? RoundAngle(m) : kHalfTurn - RoundAngle(m);
  if (x < 0.0) h = -h;
  // Straight back has a single value, so headings lie in (-1440, 1440].
  if (h == -kHalfTurn) h = kHalfTurn;
  heading = static_cast<float>(h);
  return 0;
}

void CCorvaneMath::PolarFromXY(float x, float y, float& length, int& angle) {
  const double dx = x;
  const double dy = y;
  const double l = std::sqrt(dx * dx + dy * dy);
  length = static_cast<float>(l);
  if (!(l > 0.0) || !std::isfinite(l)) {
    angle = 0;
    return;
  }
  const double ax = std::fabs(dx);
  const double ay = std::fabs(dy);
  const double radians = ay > ax ? std::asin(std::min(1.0, ay / l)) : std::acos(std::min(1.0, ax / l));
  // Truncated, not rounded: (3, 4) gives 425.04 units, stored as 425, and (3, -4) then gives 2880
  // - 425 = 2455.
  const int o = TruncIndex(radians * kUnitsPerRadian, 0, kQuarterTurn);
  int a;
  if (dx > 0.0) {
    a = dy > 0.0 ? o : kTurn - o;
  } else {
    a = dy > 0.0 ? kHalfTurn - o : kHalfTurn + o;
  }
  // A point on the positive x axis has o = 0 and takes the kTurn - o branch; this brings it back
  // into [0, kTurn).
  angle = a == kTurn ? 0 : a;
}

void CCorvaneMath::PolarToXY(float length, int angle, float& x, float& y) {
  x = length * TableCos(angle);
  y = length * TableSin(angle);
}

float CCorvaneMath::SplineSample(float t, unsigned n, const float* v) {
  if (n == 0 || !v) return 0.0f;
  if (n == 1) return v[0];
  if (n == 2) return v[0] + t * (v[1] - v[0]);
  // n values make n - 2 quadratic pieces of three values each. The cap on n keeps the conversion
  // to int in range.
  const int last = static_cast<int>(std::min<unsigned>(n, 1u << 30)) - 3;
  const float c = static_cast<float>(n - 2) * t;
  // Only the index is limited: t outside [0, 1] extends the first or last piece, since f then
  // leaves [0, 1].
  const int i = TruncIndex(c, 0, last);
  const float f = c - static_cast<float>(i);
  const float p0 = v[i];
  const float p1 = v[i + 1];
  const float p2 = v[i + 2];
  // Inner pieces meet at the midpoints of neighbouring values with equal slopes, while the ends
  // use full differences so that the curve starts at v[0] and ends at v[n - 1]. For {0, 2, 4, 0}
  // and t = 0.5, i is 1, f is 0 and the result is 3.
  const float s = i == 0 ? p0 : (p0 + p1) * 0.5f;
  const float d = i == 0 ? p1 - p0 : (p1 - p0) * 0.5f;
  const float e = i == last ? p2 - p1 : (p2 - p1) * 0.5f;
  return s + f * (2.0f * d + f * (e - d));
}
