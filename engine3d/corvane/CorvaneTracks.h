// CorvaneTracks: the Corvane value codes shared by the model file versions: the engine's 16-bit float, packed angle
// triples, quantisation, the delta-coded float and integer tracks of the plain versions with the
// row key and row header records, and the tests a writer runs to leave default values out.
#pragma once

#include <cstdint>

#include "engine3d/corvane/CorvaneByteIO.h"
#include "engine3d/corvane/CorvaneVec3.h"

class CCorvaneObject;
class CCorvaneRow;

// A track holds at most this many values; a file that announces more is corrupt.
inline constexpr int kCorvaneMaxTrackValues = 512;

// The engine's 16-bit float: 0 is 0.0; every other pattern is a normal number with the exponent
// rebiased by 112 (no subnormals, infinities or NaNs), so 0x8000 is -2^-15.
float HalfToFloat(uint16_t h);
// The nearest 16-bit float (mantissa rounded to nearest); magnitudes below 2^-15 give 0, larger
// than the largest code give the largest code; NaN gives 0.
uint16_t FloatToHalf(float f);

// Angle triple (heading, elevation, turn in 1/8 degree) packed into one word at a resolution of 2
// units: heading/2 in bits 31-21, elevation/2 in bits 20-11, turn/2 in bits 10-0, each signed. An
// elevation past a pole turns the heading half a turn.
uint32_t PackAngles(float heading, float elevation, float turn);
inline uint32_t PackAngles(const CorvaneVec3& a) { return PackAngles(a.x, a.y, a.z); }
// x = heading, y = elevation, z = turn in [0, 2878].
CorvaneVec3 UnpackAngles(uint32_t word);

// A difference of two angles (units) brought into [-1440, 1440) by whole turns, so a step across
// the wrap (2870 to 10) is stored as the short way round (20).
int32_t CorvaneWrapDifference(int64_t d);

// The three packed triples of an object, in file order: orientation angles A, orientation angles
// B, cone angles. Reading also rebuilds the object's rotations from them.
void ReadAngleTriples(CCorvaneObject& object, platform::ByteReader& in);
void WriteAngleTriples(const CorvaneVec3& a, const CorvaneVec3& b, const float* cone, platform::ByteWriter& out);

// Bits a two's-complement field needs for v: 0 for 0, else 1 + the significant bits of |v|.
int CorvaneBitCount(int32_t v);

// Quantises n floats to integers at `bits` bits: m = the largest magnitude; out[i] =
// round-half-even(v[i] x (2^bits - 1) / m); returns the scale m / (2^bits - 1) (0 when m is 0,
// with all integers 0). Non-finite values count as 0. bits is taken in [1, 30].
float CorvaneQuantize(const float* values, int n, int bits, int32_t* out);
// The quantisation bits a writer uses for a row's stored bits: limited to [1, 12], so that every
// first value, difference and prediction residue fits its field (16-bit starts, 4-bit widths).
int CorvaneWriteBits(int rowBits);

// Plain-version float track of n values (n at most 512): header (bits 0-4 delta width, bit 7
// second order), float scale, s16 first value, s16 first difference for second order, then the
// packed deltas. Returns the bytes used; throws CorvaneFileError on a short or corrupt track.
size_t DecodeFloatTrack(float* out, int n, platform::ByteReader& in);
// Plain-version integer track: header (bits 0-3 delta width, bit 7 second order, bits 4-6 free for
// the caller), s16 first value, s16 first difference for second order, packed deltas. The header
// byte is returned through header when given. Throws as DecodeFloatTrack.
size_t DecodeIntTrack(int32_t* out, int n, platform::ByteReader& in, uint8_t* header = nullptr);
// Writes values as a float track quantised at `bits` bits (see CorvaneWriteBits), first or second
// order, whichever is shorter (first on a tie).
void EncodeFloatTrack(platform::ByteWriter& out, const float* values, int n, int bits);
// Writes phases (angle units) as an integer track whose differences are taken modulo a turn into
// [-1440, 1440]; callerBits (bits 4-6) are or-ed into the header.
void EncodePhaseTrack(platform::ByteWriter& out, const int32_t* phases, int n, uint8_t callerBits);

// Row keys of a row whose points are allocated: radii, phases (wrapped into [0, 2880)), z offsets
// when the phase header's bit 6 is set (else 0) and weights when bit 5 is set (else 1.0). Returns
// the bytes used; throws on a short or corrupt track.
size_t ReadRowKeys(CCorvaneRow& row, platform::ByteReader& in);
// The row keys as ReadRowKeys reads them; z offsets and weights only when not at their defaults.
void WriteRowKeys(const CCorvaneRow& row, platform::ByteWriter& out);
// The 16-byte row header (flags, v, scale, weight, twist offset, centre x and y, point count,
// quantisation bits); allocates the row's points. Throws when short.
void ReadRowHeader(CCorvaneRow& row, platform::ByteReader& in);
// The 16-byte row header; the twist offset is stored wrapped into [0, 2880), the flags as given.
void WriteRowHeader(const CCorvaneRow& row, int32_t rowFlags, platform::ByteWriter& out);

// 1 when the count values rise from the first to the last and each lies within one step of
// 2^bits - 1 of an even ramp; 0 otherwise (equal values, fewer than two values).
int IsUniformRamp(const float* values, int count, int bits);
// 1 when a reader's default point knots stand for the row's knots at `bits` bits: IsUniformRamp
// over all n knots, starting at 0 and ending where the default does (1 on an open row, (n - 1) / n
// on a closed one), each within one step.
int RowKnotsUniform(const CCorvaneRow& row, int bits);
// The same for the object's row knots (default 0 to 1).
int ObjectRowKnotsUniform(const CCorvaneObject& object, int bits);
// 1 when every point's weight quantises to exactly 1 at `bits` bits.
int WeightsDefault(const float* weights, int n, int bits);
// 1 when every point's weight quantises to exactly 1 at the row's bits.
int RowWeightsDefault(const CCorvaneRow& row);
// 1 when every point's z offset quantises to 0 at the row's bits.
int RowZOffsetsZero(const CCorvaneRow& row);
