// Corvane value codes: 16-bit floats, packed angles, quantisation, plain-version tracks, row keys
// and row headers, and the writer's default tests.
#include "engine3d/corvane/CorvaneTracks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace {

// Flag bits of a track's header byte; the low bits hold the delta width. The z and weights flags
// travel only in the header of a row's phase track, where ReadRowKeys looks for them.
constexpr uint8_t kSecondOrder = 0x80;
constexpr uint8_t kHasZ = 0x40;
constexpr uint8_t kHasWeights = 0x20;

// The % operator takes the sign of the dividend, so a negative remainder is lifted by m: -10
// modulo 2880 gives 2870. m must be positive.
int64_t FloorMod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The decoders run this before they fill arrays of fixed size kCorvaneMaxTrackValues, so a larger
// count never indexes past them.
void CheckCount(int n) {
  if (n < 0 || n > kCorvaneMaxTrackValues) throw CorvaneFileError("track too long");
}

// Everything of a track after its header (and scale): first value, first difference for second
// order, then the packed deltas; the reconstructed integers go to out.
void DecodeDeltas(platform::ByteReader& in, uint8_t header, int width, int n, int64_t* out) {
  const bool second = (header & kSecondOrder) != 0;
  // The first value is read even when n is 0, and the second-order step even when n is 1: the
  // header alone decides which fields are present, not the count.
  int64_t value = in.S16();
  int64_t step = second ? in.S16() : 0;
  const int deltas = std::max(n - (second ? 2 : 1), 0);
  // Take claims the whole bit string up front, rounded up to bytes, which leaves the reader at the
  // next track. A width of 0 takes no bytes and makes every delta 0, so a constant or evenly
  // stepped track costs only its start fields.
  CorvaneBitReader bits(in.Take((static_cast<size_t>(width) * deltas + 7) / 8));
  if (n > 0) out[0] = value;
  if (second && n > 1) {
    value += step;
    out[1] = value;
  }
  for (int i = 0; i < deltas; ++i) {
    const int32_t d = bits.Signed(width);
    // In second order a delta changes the step, not the value: start 10, step 5 and delta -2 give
    // 10, 15, 18.
    if (second) {
      step += d;
      value += step;
    } else {
      value += d;
    }
    out[i + (second ? 2 : 1)] = value;
  }
}

// The packed deltas of one order; returns the width they need.
int OrderDeltas(const std::vector<int64_t>& v, bool second, bool angles, std::vector<int32_t>& d) {
  d.clear();
  int width = 0;
  const size_t start = second ? 2 : 1;
  for (size_t i = start; i < v.size(); ++i) {
    int64_t delta = v[i] - v[i - 1];
    if (second) delta -= v[i - 1] - v[i - 2];
    // Wrapping an angle delta changes it by whole turns only, so the decoded sum may leave [0,
    // 2880) but is the same angle once ReadRowKeys wraps it: 2870 then 10 stores 20 and decodes as
    // 2890, which becomes 10.
    const int32_t stored = angles ? CorvaneWrapDifference(delta) : static_cast<int32_t>(delta);
    d.push_back(stored);
    width = std::max(width, CorvaneBitCount(stored));
  }
  return width;
}

// Rounds up to whole bytes: 9 deltas of 3 bits are 27 bits, so 4 bytes. It must agree with the
// length DecodeDeltas takes.
size_t PackedBytes(int width, size_t count) { return (static_cast<size_t>(width) * count + 7) / 8; }

// Writes a track's first value, first difference, packed deltas; the header (with the chosen
// order and width or-ed into headerBits) goes first, then `beforeStart` (the float scale).
template <class BeforeStart>
void EncodeDeltas(platform::ByteWriter& out, const std::vector<int64_t>& v, bool angles, int maxWidth,
                  uint8_t headerBits, BeforeStart beforeStart) {
  std::vector<int32_t> first;
  std::vector<int32_t> second;
  const int w1 = OrderDeltas(v, false, angles, first);
  int w2 = 0;
  bool useSecond = false;
  // Second order needs v[1] for its step, so shorter tracks stay first order.
  if (v.size() >= 2) {
    w2 = OrderDeltas(v, true, angles, second);
    const size_t cost1 = PackedBytes(w1, first.size());
    // The extra 2 bytes are the stored step. For 0, 100, ... 800, first order packs 8 deltas of 8
    // bits into 8 bytes, while second order has only zero deltas and costs 2, so it wins.
    const size_t cost2 = PackedBytes(w2, second.size()) + 2;
    useSecond = cost2 < cost1 && w2 <= maxWidth;
  }
  const int width = useSecond ? w2 : w1;
  out.U8(static_cast<uint8_t>(headerBits | (useSecond ? kSecondOrder : 0) | width));
  beforeStart();
  out.S16(static_cast<int16_t>(v.empty() ? 0 : v[0]));
  if (useSecond) {
    const int64_t step = v[1] - v[0];
    out.S16(static_cast<int16_t>(angles ? CorvaneWrapDifference(step) : step));
  }
  // Each packed byte starts as zero and is or-ed into, so the unused low bits of the last one are
  // already padding, with no call to Finish needed.
  std::vector<uint8_t> packed;
  CorvaneBitWriter bits(packed);
  for (int32_t d : useSecond ? second : first) bits.Bits(static_cast<uint32_t>(d), width);
  out.Bytes(packed);
}

// At least 1 bit keeps 2^bits - 1 from being 0, which is used as a divisor; at most 30 keeps the
// quantised values inside int32_t.
int ClampBits(int bits) { return std::clamp(bits, 1, 30); }

}  // namespace

float HalfToFloat(uint16_t h) {
  // Without this case the pattern 0 would decode as 2^-15. Other patterns widen directly: 0x3C00
  // has exponent 15, which becomes 127, so it is 1.0.
  if (h == 0) return 0.0f;
  const uint32_t sign = uint32_t{h & 0x8000u} << 16;
  const uint32_t exponent = ((h >> 10) & 0x1Fu) + 112u;
  const uint32_t mantissa = uint32_t{h & 0x3FFu} << 13;
  return std::bit_cast<float>(sign | (exponent << 23) | mantissa);
}

uint16_t FloatToHalf(float f) {
  // Infinities give 0 just as NaN does; only finite values that are too large saturate below.
  if (!std::isfinite(f) || f == 0.0f) return 0;
  const uint32_t bits = std::bit_cast<uint32_t>(f);
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 112;
  if (exponent < 0) return 0;  // below the smallest magnitude
  // Round the mantissa to 10 bits; a carry moves into the exponent.
  uint32_t rounded = ((static_cast<uint32_t>(exponent) << 10) | ((bits >> 13) & 0x3FFu)) + ((bits >> 12) & 1u);
  if (rounded > 0x7FFFu) rounded = 0x7FFFu;
  const uint16_t h = static_cast<uint16_t>(sign | rounded);
  // Positive 2^-15 has the bit pattern 0, which is reserved for 0.0, so it moves to the next code,
  // 1. Its negative keeps 0x8000.
  return h == 0 ? 1 : h;
}

uint32_t PackAngles(float heading, float elevation, float turn) {
  constexpr int64_t kTurn = CCorvaneMath::kTurn;
  constexpr int64_t kHalf = CCorvaneMath::kHalfTurn;
  // Into (-1440, 1440].
  auto halfOpen = [](int64_t a) {
    if (a > kHalf) return FloorMod(a + kHalf - 1, kTurn) - (kHalf - 1);
    if (a <= -kHalf) return kHalf - FloorMod(kHalf - a, kTurn);
    return a;
  };
  int64_t h = CCorvaneMath::TruncAngle(heading);
  int64_t e = CCorvaneMath::TruncAngle(elevation);
  const int64_t t = halfOpen(CCorvaneMath::TruncAngle(turn));
  // Elevation first comes into [-1440, 1440], so that a single fold at a pole is enough. An
  // elevation of 800 with heading 0 becomes 640 with heading 1440, the same direction.
  if (e > kHalf) e = FloorMod(e + kHalf - 1, kTurn) - (kHalf - 1);
  if (e < -kHalf) e = (kHalf - 1) - FloorMod(kHalf - 1 - e, kTurn);
  if (e > CCorvaneMath::kQuarterTurn) {
    e = kHalf - e;
    h += kHalf;
  } else if (e < -CCorvaneMath::kQuarterTurn) {
    e = -kHalf - e;
    h += kHalf;
  }
  // Must follow the fold, which may have pushed the heading past half a turn.
  h = halfOpen(h);
  // The masks drop the lowest bit, which rounds down to even units: 91 becomes 90 and -91 becomes
  // -92. The heading's upper sign bits fall off the top of the 32-bit word; the 11 that remain
  // hold -720 to 720.
  return ((static_cast<uint32_t>(h) & 0xFFFEu) << 20) | ((static_cast<uint32_t>(e) & 0x7FEu) << 10) |
         (static_cast<uint32_t>(t >> 1) & 0x7FFu);
}

CorvaneVec3 UnpackAngles(uint32_t word) {
  auto signExtend = [](uint32_t v, int bits) {
    const int32_t shift = 32 - bits;
    return static_cast<int32_t>(v << shift) >> shift;
  };
  // The arithmetic shift restores the sign. Bit 0 then holds the top bit of the elevation field,
  // so it is cleared.
  const int32_t heading = (static_cast<int32_t>(word) >> 20) & ~1;
  const int32_t elevation = 2 * signExtend((word >> 11) & 0x3FFu, 10);
  int32_t turn = 2 * signExtend(word & 0x7FFu, 11);
  // Bit 10 is the sign of the turn field. Only the turn is made non-negative, so -10 returns as
  // 2870, while heading and elevation stay signed.
  if (word & 0x400u) turn += CCorvaneMath::kTurn;
  return {static_cast<float>(heading), static_cast<float>(elevation), static_cast<float>(turn)};
}

void ReadAngleTriples(CCorvaneObject& object, platform::ByteReader& in) {
  object.anglesA = UnpackAngles(in.U32());
  object.anglesB = UnpackAngles(in.U32());
  const CorvaneVec3 cone = UnpackAngles(in.U32());
  object.coneAngles[0] = cone.x;
  object.coneAngles[1] = cone.y;
  object.coneAngles[2] = cone.z;
  // Comes last because it works from the angles assigned above.
  CCorvaneMath::InitObjectRotation(object);
}

void WriteAngleTriples(const CorvaneVec3& a, const CorvaneVec3& b, const float* cone, platform::ByteWriter& out) {
  out.U32(PackAngles(a));
  out.U32(PackAngles(b));
  out.U32(PackAngles(cone[0], cone[1], cone[2]));
}

int32_t CorvaneWrapDifference(int64_t d) {
  // Shifting by half a turn before the modulo centres the range on 0. Exactly half a turn, 1440,
  // comes out as -1440.
  return static_cast<int32_t>(FloorMod(d + CCorvaneMath::kHalfTurn, CCorvaneMath::kTurn) - CCorvaneMath::kHalfTurn);
}

int CorvaneBitCount(int32_t v) {
  if (v == 0) return 0;
  // Negating as unsigned keeps the most negative value defined. A negative number gets the same
  // width as its magnitude, so both 4 and -4 take 4 bits.
  const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  return 1 + std::bit_width(magnitude);
}

float CorvaneQuantize(const float* values, int n, int bits, int32_t* out) {
  auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  double m = 0.0;
  for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(static_cast<double>(finite(values[i]))));
  // Also covers n = 0 and avoids dividing by zero below.
  if (m == 0.0) {
    std::fill(out, out + n, 0);
    return 0.0f;
  }
  const double q = static_cast<double>((int64_t{1} << ClampBits(bits)) - 1);
  // In double: q / m overflows a float when m is tiny, and |v| x (q / m) never exceeds q.
  const double factor = q / m;
  for (int i = 0; i < n; ++i) {
    // With 12 bits, the values 0.5 and -2 have m = 2 and q = 4095, so they become 1024 and -4095,
    // with scale 2 / 4095.
    out[i] = static_cast<int32_t>(std::nearbyint(static_cast<double>(finite(values[i])) * factor));
  }
  return static_cast<float>(m / q);
}

// At 12 bits values reach 4095, so first differences reach 8190 and second differences 16380,
// which needs 15 bits, the most a 4-bit width field can state.
int CorvaneWriteBits(int rowBits) { return std::clamp(rowBits, 1, 12); }

size_t DecodeFloatTrack(float* out, int n, platform::ByteReader& in) {
  CheckCount(n);
  const size_t start = in.Position();
  const uint8_t header = in.U8();
  const float scale = in.FiniteF32();
  std::array<int64_t, kCorvaneMaxTrackValues> values{};
  DecodeDeltas(in, header, header & 0x1F, n, values.data());
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(values[i]) * scale;
    // A finite scale is not enough: multiplied by a large reconstructed integer it can still
    // overflow a float.
    if (!std::isfinite(out[i])) throw CorvaneFileError("track value out of range");
  }
  return in.Position() - start;
}

size_t DecodeIntTrack(int32_t* out, int n, platform::ByteReader& in, uint8_t* header) {
  CheckCount(n);
  const size_t start = in.Position();
  const uint8_t h = in.U8();
  std::array<int64_t, kCorvaneMaxTrackValues> values{};
  DecodeDeltas(in, h, h & 0x0F, n, values.data());
  for (int i = 0; i < n; ++i) out[i] = static_cast<int32_t>(values[i]);
  if (header) *header = h;
  return in.Position() - start;
}

void EncodeFloatTrack(platform::ByteWriter& out, const float* values, int n, int bits) {
  std::vector<int32_t> ints(static_cast<size_t>(n));
  const float scale = CorvaneQuantize(values, n, CorvaneWriteBits(bits), ints.data());
  // The scale is written through the callback because it sits between the header and the first
  // value. 31 is the largest width the 5-bit field holds.
  EncodeDeltas(out, std::vector<int64_t>(ints.begin(), ints.end()), false, 31, 0, [&] { out.F32(scale); });
}

void EncodePhaseTrack(platform::ByteWriter& out, const int32_t* phases, int n, uint8_t callerBits) {
  std::vector<int64_t> v(static_cast<size_t>(n));
  // Wrapping first keeps the start value within its signed 16 bits.
  for (int i = 0; i < n; ++i) v[i] = CCorvaneMath::WrapAngle(phases[i]);
  // The mask keeps caller bits out of the width and the second-order flag.
  EncodeDeltas(out, v, true, 15, static_cast<uint8_t>(callerBits & 0x70), [] {});
}

size_t ReadRowKeys(CCorvaneRow& row, platform::ByteReader& in) {
  const size_t start = in.Position();
  const int n = row.pointCount;
  std::array<float, kCorvaneMaxTrackValues> f{};
  std::array<int32_t, kCorvaneMaxTrackValues> phases{};
  DecodeFloatTrack(f.data(), n, in);
  for (int i = 0; i < n; ++i) row.points[i].radius = f[i];
  // The phase header says which optional tracks follow, so the phases must be read before z
  // offsets and weights. A track that throws leaves the fields already decoded in the row.
  uint8_t header = 0;
  DecodeIntTrack(phases.data(), n, in, &header);
  for (int i = 0; i < n; ++i) row.points[i].phase = CCorvaneMath::WrapAngle(phases[i]);
  if (header & kHasZ) DecodeFloatTrack(f.data(), n, in);
  for (int i = 0; i < n; ++i) row.points[i].zOffset = (header & kHasZ) ? f[i] : 0.0f;
  if (header & kHasWeights) DecodeFloatTrack(f.data(), n, in);
  for (int i = 0; i < n; ++i) row.points[i].weight = (header & kHasWeights) ? f[i] : 1.0f;
  return in.Position() - start;
}

void WriteRowKeys(const CCorvaneRow& row, platform::ByteWriter& out) {
  const int n = row.pointCount;
  std::vector<float> radii(static_cast<size_t>(n));
  std::vector<float> z(static_cast<size_t>(n));
  std::vector<float> weights(static_cast<size_t>(n));
  std::vector<int32_t> phases(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    radii[i] = row.points[i].radius;
    phases[i] = row.points[i].phase;
    z[i] = row.points[i].zOffset;
    weights[i] = row.points[i].weight;
  }
  // Both tests run before any track is written, because their results go into the phase header,
  // ahead of the tracks they announce.
  const bool writeZ = !RowZOffsetsZero(row);
  const bool writeWeights = !RowWeightsDefault(row);
  EncodeFloatTrack(out, radii.data(), n, row.quantBits);
  EncodePhaseTrack(out, phases.data(), n,
                   static_cast<uint8_t>((writeZ ? kHasZ : 0) | (writeWeights ? kHasWeights : 0)));
  if (writeZ) EncodeFloatTrack(out, z.data(), n, row.quantBits);
  if (writeWeights) EncodeFloatTrack(out, weights.data(), n, row.quantBits);
}

void ReadRowHeader(CCorvaneRow& row, platform::ByteReader& in) {
  row.rowFlags = in.U16();
  row.v = HalfToFloat(in.U16());
  row.scale = HalfToFloat(in.U16());
  row.weight = HalfToFloat(in.U16());
  row.twistOffset = static_cast<float>(in.U16());
  row.centreX = HalfToFloat(in.U16());
  row.centreY = HalfToFloat(in.U16());
  // One byte, so at most 255 points, within what the track decoders accept.
  const int count = in.U8();
  row.quantBits = in.U8();
  row.AllocateRowPoints(count);
}

void WriteRowHeader(const CCorvaneRow& row, int32_t rowFlags, platform::ByteWriter& out) {
  out.U16(static_cast<uint16_t>(rowFlags));
  out.U16(FloatToHalf(row.v));
  out.U16(FloatToHalf(row.scale));
  out.U16(FloatToHalf(row.weight));
  // The field is unsigned, so a negative offset has to be wrapped: -10 is stored as 2870.
  out.U16(static_cast<uint16_t>(CCorvaneMath::WrapAngleF(row.twistOffset)));
  out.U16(FloatToHalf(row.centreX));
  out.U16(FloatToHalf(row.centreY));
  out.U8(static_cast<uint8_t>(row.pointCount));
  // Stores the limited bits, the ones the row's tracks are quantised with; a row with 16 comes
  // back with 12.
  out.U8(static_cast<uint8_t>(CorvaneWriteBits(row.quantBits)));
}

int IsUniformRamp(const float* values, int count, int bits) {
  // Written as a negated comparison so that a NaN at either end also returns 0.
  if (count < 2 || !(values[count - 1] > values[0])) return 0;
  const double e = static_cast<double>((int64_t{1} << ClampBits(bits)) - 1);
  const double range = static_cast<double>(values[count - 1]) - values[0];
  for (int i = 0; i < count; ++i) {
    // Values are measured against their own ends, so where the ramp starts and stops is not tested
    // here. At 8 bits, 0, 0.503, 1 passes (128.3 against 127.5) and 0, 0.504, 1 fails (128.5).
    const double ramp = e * (static_cast<double>(values[i]) - values[0]) / range;
    if (!(std::fabs(ramp - i * e / (count - 1)) <= 1.0)) return 0;
  }
  return 1;
}

namespace {

// The ramp test, and the ends within one step of where the default knots put them: a ramp that
// starts or ends elsewhere is not the default and must be stored.
int DefaultRamp(const std::vector<float>& knots, float last, int bits) {
  const int n = static_cast<int>(knots.size());
  if (!IsUniformRamp(knots.data(), n, bits)) return 0;
  const double e = static_cast<double>((int64_t{1} << ClampBits(bits)) - 1);
  // The ramp test has ensured at least two knots. An even ramp from 0.5 to 1 passes it but fails
  // here at 8 bits, since 255 x 0.5 is far more than one step.
  return std::fabs(e * knots[0]) <= 1.0 && std::fabs(e * (knots[n - 1] - static_cast<double>(last))) <= 1.0;
}

}  // namespace

int RowKnotsUniform(const CCorvaneRow& row, int bits) {
  const int n = row.pointCount;
  std::vector<float> knots;
  for (int i = 0; i < n; ++i) knots.push_back(row.points[i].knot);
  // A closed row's last interval leads back to its first point, so four points end at 0.75. With
  // fewer than two points the result is 0, and max only prevents a division by zero.
  const float last = row.IsOpen() ? 1.0f : static_cast<float>(n - 1) / static_cast<float>(std::max(n, 1));
  return DefaultRamp(knots, last, bits);
}

int ObjectRowKnotsUniform(const CCorvaneObject& object, int bits) {
  std::vector<float> knots;
  for (const CCorvaneNode* n = object.rows.Head(); n; n = n->Next()) {
    // The cast relies on the object's row list holding nothing but CCorvaneRow nodes.
    knots.push_back(static_cast<const CCorvaneRow*>(n)->knot);
  }
  return DefaultRamp(knots, 1.0f, bits);
}

int WeightsDefault(const float* weights, int n, int bits) {
  const double b = static_cast<double>(int64_t{1} << ClampBits(bits));
  for (int i = 0; i < n; ++i) {
    // With 12 bits, 0.9999 gives 4094.59, rounds to 4095 and counts as 1, while 0.9998 rounds to
    // 4094 and does not. A NaN fails the comparison, and no weights at all count as default.
    if (std::nearbyint((b - 1.0) * weights[i]) + 1.0 != b) return 0;
  }
  return 1;
}

int RowWeightsDefault(const CCorvaneRow& row) {
  std::vector<float> weights;
  for (int i = 0; i < row.pointCount; ++i) weights.push_back(row.points[i].weight);
  // Uses the writer's limited bits, not the row's raw ones, so the test matches the precision of
  // the header.
  return WeightsDefault(weights.data(), row.pointCount, CorvaneWriteBits(row.quantBits));
}

int RowZOffsetsZero(const CCorvaneRow& row) {
  const double q = static_cast<double>((int64_t{1} << CorvaneWriteBits(row.quantBits)) - 1);
  for (int i = 0; i < row.pointCount; ++i) {
    // The offset is scaled as it stands, not relative to the row's largest: at 12 bits 0.0001
    // gives 0.41 and is dropped, while 0.0002 gives 0.82 and forces the track to be written.
    if (std::nearbyint(q * row.points[i].zOffset) != 0.0) return 0;
  }
  return 1;
}
