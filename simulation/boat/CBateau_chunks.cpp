// CBateau: the "SHIP" chunk family: "SDAT" (tuning, polars), "SSRF", "SLOF", "SDEV", "SMAN". Every
// value of the family must be finite; the setters hold the tuning in its ranges.
#include <cmath>

#include "simulation/boat/CBateau.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Loads and saves the boat's tuning, polars and manoeuvre records as one tagged section with a
// sub-chunk for each group of values. Reading runs the base class first, then Reset, then hands
// each child chunk to ReadShipChunk, which picks the reader by tag and passes the values on
// through the setters. Writing goes through the same groups in a fixed order and stops at the
// first that fails. A result of 0 means success throughout. The field order in each writer has to
// match its reader, since the values carry no names.
constexpr char kShipTag[] = "SHIP";
constexpr char kDataTag[] = "SDAT";
constexpr char kSurfTag[] = "SSRF";
constexpr char kBroachTag[] = "SLOF";
constexpr char kShadowTag[] = "SDEV";
constexpr char kManoeuvreTag[] = "SMAN";
constexpr std::uint16_t kShipVersion = 1;
// Only SDAT's version is looked at when reading, so a change to the layout of another sub-chunk
// needs a version check added to ReadShipChunk as well.
constexpr std::uint16_t kSubVersion = 1;
// SDAT versions: 1 carries the floating values, 3 and later the moves byte, 4 the drag.
constexpr int kOldestData = 1;
constexpr int kDataWithFloating = 1;
constexpr int kFirstDataWithMoves = 3;
constexpr int kDataWithDrag = 4;
constexpr std::uint16_t kWrittenData = 4;
constexpr std::uint32_t kMaxStoredCount = 0xFFFF;

// Reads the values in order; a short read or a value that is not finite is a read failure.
std::uint32_t ReadFloats(CChunkStream& stream, std::initializer_list<float*> out) {
  for (float* value : out) {
    if (!stream.ReadF32(*value) || !std::isfinite(*value)) {
      return framework::kErrChunkRead;
    }
  }
  return 0;
}

// The stream is asked about failure once, after the last value, so callers that write more
// afterwards may ignore this result and ask the stream themselves.
std::uint32_t WriteFloats(CChunkStream& stream, std::initializer_list<float> values) {
  for (const float value : values) {
    stream.WriteF32(value);
  }
  return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
}

}  // namespace

std::uint32_t CBateau::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // Reset comes before the section is read: a file that lacks one of the sub-chunks leaves that
  // group as Reset set it, not as the boat had it before the load.
  Reset();
  return framework::detail::ReadSection(*GetStream(), kShipTag,
                                        [this](ChunkHeader& child) { return ReadShipChunk(child); });
}

std::uint32_t CBateau::ReadShipChunk(ChunkHeader& child) {
  CChunkStream& stream = *GetStream();
  float a = 0.0f;
  float b = 0.0f;
  if (child.HasTag(kDataTag)) {
    return ReadShipData(child);
  }
  if (child.HasTag(kSurfTag)) {
    // Values go into locals first, so a short or non-finite read returns before a setter has
    // changed the boat.
    if (ReadFloats(stream, {&a}) != 0) return framework::kErrChunkRead;
    SetSurfFactor(a);
  } else if (child.HasTag(kBroachTag)) {
    if (ReadFloats(stream, {&a, &b}) != 0) return framework::kErrChunkRead;
    SetBroachFactor(a);
    SetBroachThreshold(b);
  } else if (child.HasTag(kShadowTag)) {
    if (ReadFloats(stream, {&a, &b}) != 0) return framework::kErrChunkRead;
    SetShadowAngle(a);
    SetShadowRange(b);
  } else if (child.HasTag(kManoeuvreTag)) {
    return ReadManoeuvres();
  }
  // A tag that matches none of the family also ends here: nothing is read from it and the load
  // goes on.
  return 0;
}

std::uint32_t CBateau::ReadShipData(const ChunkHeader& chunk) {
  CChunkStream& stream = *GetStream();
  const int version = chunk.version;
  // Version 2 is accepted too and has neither the floating values, the drag nor the moves byte.
  // Before the polars, version 1 holds 9 floats, versions 2 and 3 hold 7, and version 4 holds 8.
  if (version < kOldestData || version > kDataWithDrag) {
    return framework::kErrChunkRead;
  }
  // The drag starts from the boat's present value, so for versions below 4 SetDragCoefficient is
  // simply given back what the boat already has.
  float inertia = 0.0f, turnScale = 0.0f, turnOffset = 0.0f, drag = m_dragCoefficient;
  float leewayBase = 0.0f, leewayScale = 0.0f, heelScale = 0.0f, easing = 0.0f;
  float floating[2] = {0.0f, 0.0f};
  // The || chain fixes the file order: it runs from left to right, reads the optional values at
  // their place in the middle, and stops at the first failure. No setter runs until the last float
  // has been read.
  if (ReadFloats(stream, {&inertia, &turnScale, &turnOffset}) != 0 ||
      (version == kDataWithDrag && ReadFloats(stream, {&drag}) != 0) ||
      ReadFloats(stream, {&leewayBase, &leewayScale, &heelScale}) != 0 ||
      (version == kDataWithFloating && ReadFloats(stream, {&floating[0], &floating[1]}) != 0) ||
      ReadFloats(stream, {&easing}) != 0) {
    return framework::kErrChunkRead;
  }
  SetInertia(inertia);
  SetTurnScale(turnScale);
  SetTurnOffset(turnOffset);
  SetDragCoefficient(drag);
  SetLeewayBase(leewayBase);
  SetLeewayScale(leewayScale);
  SetHeelScale(heelScale);
  if (version == kDataWithFloating) {
    AddFloatingBehaviour(floating);
  }
  SetHeelEasing(easing);
  if (const std::uint32_t polars = ReadPolars(); polars != 0) {
    return polars;
  }
  // Files of versions 1 and 2 have no such byte, and the boat then keeps the value it had.
  std::uint8_t moves = m_moves;
  if (version >= kFirstDataWithMoves && !stream.ReadU8(moves)) {
    return framework::kErrChunkRead;
  }
  m_moves = moves;
  // Reached only when the whole chunk has been read; each failure above returns before the table
  // is rebuilt.
  BuildVmgTable();
  return 0;
}

std::uint32_t CBateau::ReadPolars() {
  CChunkStream& stream = *GetStream();
  // The polars of the file replace those the boat holds, such as the two that Init adds.
  ClearPolars();
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    // The class id must be read to reach the polar behind it, but it does not choose the class:
    // each entry is read as a CVPP.
    std::uint32_t classId = 0;
    NodRef<CVPP> polar = NodRef<CVPP>::Adopt(new CVPP());
    if (!stream.ReadU32(classId) || polar->ReadChunkFrom(&stream) != 0) {
      return framework::kErrChunkRead;
    }
    AddPolar(polar.Get());
  }
  return 0;
}

std::uint32_t CBateau::ReadManoeuvres() {
  CChunkStream& stream = *GetStream();
  std::uint16_t count = 0;
  if (!stream.ReadU16(count)) {
    return framework::kErrChunkRead;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t kind = 0;
    float factor = 0.0f;
    float duration = 0.0f;
    if (!stream.ReadU16(kind) || ReadFloats(stream, {&factor, &duration}) != 0) {
      return framework::kErrChunkRead;
    }
    // The file holds the factor before the duration, as WriteManoeuvres writes them; the order of
    // these two calls is not the file's order.
    SetManoeuvreDuration(kind, duration);
    SetManoeuvreSpeedFactor(kind, factor);
  }
  return 0;
}

std::uint32_t CBateau::WriteChunk() {
  if (CObjQRN::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  using framework::detail::WriteSection;
  // The order of the sub-chunks is this method's own choice: ReadShipChunk goes by tag and would
  // take them in another order.
  return WriteSection(stream, kShipTag, kShipVersion, [&]() -> std::uint32_t {
    // The version number promises the layout of WriteShipData: eight floats, the polars, then the
    // moves byte. Change one and the other must follow, together with ReadShipData.
    std::uint32_t result = WriteSection(stream, kDataTag, kWrittenData, [this] { return WriteShipData(); });
    if (result == 0) {
      result = WriteSection(stream, kSurfTag, kSubVersion, [&] { return WriteFloats(stream, {m_surfFactor}); });
    }
    if (result == 0) {
      result = WriteSection(stream, kBroachTag, kSubVersion, [&] {
        return WriteFloats(stream, {m_broachFactor, m_broachThreshold});
      });
    }
    if (result == 0) {
      result = WriteSection(stream, kShadowTag, kSubVersion, [&] {
        return WriteFloats(stream, {m_shadowAngle, m_shadowRange});
      });
    }
    if (result == 0) {
      result = WriteSection(stream, kManoeuvreTag, kSubVersion, [this] { return WriteManoeuvres(); });
    }
    return result;
  });
}

std::uint32_t CBateau::WriteShipData() {
  CChunkStream& stream = *GetStream();
  // The count is stored in 16 bits: 65536 polars would be written as 0. The test comes before the
  // first write of the method.
  if (m_polars.size() > kMaxStoredCount) {
    return framework::kErrChunkWrite;
  }
  WriteFloats(stream, {m_inertia, m_turnScale, m_turnOffset, m_dragCoefficient, m_leewayBase, m_leewayScale,
                       m_heelScale, m_heelEasing});
  stream.WriteU16(static_cast<std::uint16_t>(m_polars.size()));
  for (const NodRef<CVPP>& polar : m_polars) {
    // ReadPolars expects this id in front of each polar.
    stream.WriteU32(polar->GetClassRecord()->classId);
    if (polar->WriteChunkTo(&stream) != 0) {
      return framework::kErrChunkWrite;
    }
  }
  stream.WriteU8(m_moves);
  return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
}

std::uint32_t CBateau::WriteManoeuvres() {
  CChunkStream& stream = *GetStream();
  stream.WriteU16(static_cast<std::uint16_t>(m_manoeuvres.size()));
  for (const CManoeuvreBateau& record : m_manoeuvres) {
    stream.WriteU16(static_cast<std::uint16_t>(record.kind));
    WriteFloats(stream, {record.speedFactor, record.duration});
  }
  return stream.IsFailed() ? framework::kErrChunkWrite : 0u;
}
