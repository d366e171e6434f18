// CMeteoView: the view's "METE" chunk: "MDAT" (size, wind, kind), "MOSC" (oscillation), "MTOU"
// and "MBAS" (wind shift settings).
#include <cmath>

#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"
#include "simulation/weather/CMeteoView.h"
#include "simulation/weather/detail/WeatherChunks.h"

using framework::CChunkStream;
using framework::ChunkHeader;
using framework::CVect3;

namespace {

constexpr char kViewTag[] = "METE";
constexpr char kDataTag[] = "MDAT";
constexpr char kOscillationTag[] = "MOSC";
constexpr char kMtouTag[] = "MTOU";
constexpr char kShiftTag[] = "MBAS";
// ReadShiftSettings is the one reader here that looks at a version, so a field added to one of the
// other sub-chunks needs a higher version there and a similar test in its reader.
constexpr std::uint16_t kViewVersion = 1;
constexpr std::uint16_t kSubVersion = 1;
constexpr std::uint16_t kShiftVersion = 2;
// "MBAS" carries the count, side rule and intervals from this version on.
constexpr int kShiftsWithIntervals = 2;

// Keeps `out` when `value` is not finite.
void StoreFinite(float& out, float value) {
  // NaN or infinity leaves the setting as it stood before the sub-chunk. Only finiteness is
  // tested: the range is left to the user of the value, as Oscillate does with a frequency of 0 or
  // less.
  if (std::isfinite(value)) out = value;
}

}  // namespace

// CObjBhv's writer is called directly, so the size and wind held at the CMeteoElt level have to go
// into "MDAT". ReadChunk takes the two parts back in this same order.
std::uint32_t CMeteoView::WriteChunk() {
  if (CObjBhv::WriteChunk() != 0) return framework::kErrChunkWrite;
  return framework::detail::WriteSection(*GetStream(), kViewTag, kViewVersion, [this] { return WriteSubChunks(); });
}

std::uint32_t CMeteoView::WriteSubChunks() {
  using framework::detail::WriteSection;
  using simulation::detail::WriteFloats;
  CChunkStream& s = *GetStream();
  // One check after the last field of a section covers its writes, which is why the results of
  // WriteFloats are ignored.
  const auto done = [&s] { return s.IsFailed() ? framework::kErrChunkWrite : 0u; };
  std::uint32_t result = WriteSection(s, kDataTag, kSubVersion, [&] {
    s.WriteVect3(GetNominalSize());
    // Speed goes before direction; ReadViewData must read the fields in exactly this order.
    WriteFloats(s, {GetWeightFactor(), GetBaseSpeed(), GetBaseDirection(), GetParameterB()});
    s.WriteU16(static_cast<std::uint16_t>(m_kind));
    return done();
  });
  if (result == 0) {
    result = WriteSection(s, kOscillationTag, kSubVersion, [&] {
      s.WriteU8(m_oscillation.on ? 1 : 0);
      WriteFloats(s, {m_oscillation.frequency, m_oscillation.amplitude});
      return done();
    });
  }
  if (result == 0) {
    result = WriteSection(s, kMtouTag, kSubVersion, [&] {
      // The flag is written as 0 or 1 although ReadMtou keeps the raw byte: a 5 read from a file
      // is saved again as 1.
      s.WriteU8(m_mtouFlag != 0 ? 1 : 0);
      s.WriteF32(m_mtouValue);
      return done();
    });
  }
  if (result == 0) {
    const ShiftSettings& set = m_shiftSettings;
    result = WriteSection(s, kShiftTag, kShiftVersion, [&] {
      WriteFloats(s, {set.base, set.step});
      s.WriteU8(set.on ? 1 : 0);
      // The count has 32 bits in memory but 16 in the file, so values up to 65535 survive a save.
      s.WriteU16(static_cast<std::uint16_t>(set.maxShifts));
      s.WriteU8(set.alternate ? 1 : 0);
      WriteFloats(s, {set.minInterval, set.maxInterval});
      return done();
    });
  }
  return result;
}

std::uint32_t CMeteoView::ReadChunk() {
  if (CObjBhv::ReadChunk() != 0) return framework::kErrChunkRead;
  OnInit(GetName().c_str(), GetFrame());
  // Reset must run before the section is read: it would wipe loaded settings afterwards, and a
  // file without, say, "MOSC" relies on the defaults it sets.
  Reset();
  return framework::detail::ReadSection(*GetStream(), kViewTag, [this](ChunkHeader& child) { return ReadBody(child); });
}

// Each sub-chunk is matched by its tag alone, so their order in the file does not matter.
// Returning 0 for an unknown tag lets reading go on.
std::uint32_t CMeteoView::ReadBody(ChunkHeader& chunk) {
  if (chunk.HasTag(kDataTag)) return ReadViewData(chunk);
  if (chunk.HasTag(kOscillationTag)) return ReadOscillation(chunk);
  if (chunk.HasTag(kMtouTag)) return ReadMtou(chunk);
  if (chunk.HasTag(kShiftTag)) return ReadShiftSettings(chunk);
  return 0;
}

std::uint32_t CMeteoView::ReadViewData(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  CVect3 size;
  float weightFactor = 0.0f, speed = 0.0f, direction = 0.0f, parameterB = 0.0f;
  std::uint16_t kind = 0;
  s.ReadVect3(&size);
  // The result can be ignored because ReadWithin below checks the position after the last field.
  // Reading into locals means a cut chunk changes nothing in the view.
  simulation::detail::ReadFloats(s, chunk, {&weightFactor, &speed, &direction, &parameterB});
  s.ReadU16(kind);
  if (!simulation::detail::ReadWithin(s, chunk)) return framework::kErrChunkRead;
  ApplySizeAndWind(size, weightFactor, speed, direction);
  SetParameterB(parameterB);
  // The kind comes last because SetKind may deactivate and activate the view, which should then
  // already have its size and wind.
  SetKind(kind);
  return 0;
}

std::uint32_t CMeteoView::ReadOscillation(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  std::uint8_t on = 0;
  float frequency = 0.0f, amplitude = 0.0f;
  s.ReadU8(on);
  // The position is compared after all three reads, so this check also covers the flag byte read
  // before the floats.
  if (!simulation::detail::ReadFloats(s, chunk, {&frequency, &amplitude})) return framework::kErrChunkRead;
  m_oscillation.on = on != 0;
  StoreFinite(m_oscillation.frequency, frequency);
  StoreFinite(m_oscillation.amplitude, amplitude);
  return 0;
}

std::uint32_t CMeteoView::ReadMtou(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  std::uint8_t flag = 0;
  float value = 0.0f;
  s.ReadU8(flag);
  if (!simulation::detail::ReadFloats(s, chunk, {&value})) return framework::kErrChunkRead;
  m_mtouFlag = flag;
  StoreFinite(m_mtouValue, value);
  return 0;
}

std::uint32_t CMeteoView::ReadShiftSettings(ChunkHeader& chunk) {
  CChunkStream& s = *GetStream();
  ShiftSettings& set = m_shiftSettings;
  // The fields missing from version 1 start from the present settings, so the stores at the end
  // put the same values back. base and step are in both versions and can start at 0.
  float base = 0.0f, step = 0.0f, minInterval = set.minInterval, maxInterval = set.maxInterval;
  std::uint8_t on = 0;
  std::uint16_t maxShifts = static_cast<std::uint16_t>(set.maxShifts);
  std::uint8_t alternate = set.alternate ? 1 : 0;
  simulation::detail::ReadFloats(s, chunk, {&base, &step});
  s.ReadU8(on);
  if (chunk.version >= kShiftsWithIntervals) {
    s.ReadU16(maxShifts);
    s.ReadU8(alternate);
    simulation::detail::ReadFloats(s, chunk, {&minInterval, &maxInterval});
  }
  // Checked after the version branch, so it fits both lengths, and before the first store, so a
  // cut chunk leaves the settings whole.
  if (!simulation::detail::ReadWithin(s, chunk)) return framework::kErrChunkRead;
  StoreFinite(set.base, base);
  StoreFinite(set.step, step);
  set.on = on != 0;
  set.maxShifts = maxShifts;
  set.alternate = alternate != 0;
  StoreFinite(set.minInterval, minInterval);
  StoreFinite(set.maxInterval, maxInterval);
  return 0;
}
