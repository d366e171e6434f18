// CBhvBoundingBox: the behaviour's file ("BHBX") and its section ("SBBX" holding the box "SBXD"
// and the watch "SBXL").
#include "engine3d/primitives/CBhvBoundingBox.h"

#include "engine3d/primitives/CPrimitiveBox.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/objects/ChunkSteps.h"

using framework::CChunkStream;
using framework::ChunkHeader;

namespace {

// Stores which box is tested, whether the test is inverted and what is watched, after the base
// class's own chunks. Reading restores the box only as an id; ResolveBox turns it into a held
// object later, at a rebuild or before writing. ReadBox and ReadWatch choose the fields to read by
// the chunk's version, while writing uses the newest layout.
constexpr char kRootTag[] = "BHBX";
constexpr char kSectionTag[] = "SBBX";
constexpr char kBoxTag[] = "SBXD";
constexpr char kWatchTag[] = "SBXL";
constexpr std::uint16_t kSectionVersion = 1;
// "SBXD": version 2 holds the box's id before invert, version 1 invert alone.
constexpr std::int16_t kBoxWithIdVersion = 2;
// "SBXL": version 3 (written) a u32 category, version 2 a u16 one, version 1 the collection only.
constexpr std::uint16_t kWatchVersion = 3;
constexpr std::int16_t kWatchU16Version = 2;
constexpr std::int16_t kWatchCollectionOnlyVersion = 1;
constexpr std::uint16_t kModeCollection = 0;
constexpr std::uint16_t kModeCategory = 1;
constexpr std::uint16_t kNoCategoryU16 = 0xFFFF;
constexpr std::int32_t kWatchCollection = -1;

}  // namespace

std::uint32_t CBhvBoundingBox::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CBhvBoundingBox::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CBhvBoundingBox::ReadChunk() {
  if (CBhvSenderMsg::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::ReadSection(stream, kSectionTag, [&](ChunkHeader& chunk) -> std::uint32_t {
    if (chunk.HasTag(kBoxTag)) {
      return ReadBox(stream, chunk);
    }
    // A chunk with another tag returns 0, so it does not count as an error.
    return chunk.HasTag(kWatchTag) ? ReadWatch(stream, chunk) : 0;
  });
}

std::uint32_t CBhvBoundingBox::ReadBox(CChunkStream& stream, const ChunkHeader& chunk) {
  std::uint32_t boxId = 0;
  std::uint16_t invert = 0;
  // Version 1 has no id field; reading one would consume the invert value, so the held box and its
  // id are left alone.
  if (chunk.version >= kBoxWithIdVersion && stream.ReadU32(boxId)) {
    // ResolveBox does nothing while a box is held, so the old one must go for the new id to take
    // effect.
    m_box.Reset();
    m_boxId = static_cast<std::int32_t>(boxId);
  }
  if (!stream.ReadU16(invert)) {
    return framework::kErrChunkRead;
  }
  m_invert = invert;
  return 0;
}

std::uint32_t CBhvBoundingBox::ReadWatch(CChunkStream& stream, const ChunkHeader& chunk) {
  // Version 1 has no mode field, so this starting value is what leads it into the collection
  // branch.
  std::uint16_t mode = kModeCollection;
  if (chunk.version > kWatchCollectionOnlyVersion && !stream.ReadU16(mode)) {
    return framework::kErrChunkRead;
  }
  if (mode == kModeCollection) {
    m_category = kWatchCollection;
    return m_watched.ReadChunkFrom(&stream) == 0 ? 0 : framework::kErrChunkRead;
  }
  if (mode != kModeCategory) {
    return 0;
  }
  if (chunk.version == kWatchU16Version) {
    std::uint16_t category = 0;
    if (!stream.ReadU16(category)) {
      return framework::kErrChunkRead;
    }
    // A plain widening would turn 0xFFFF into 65535, which RebuildWatchList would take for a real
    // category; it has to become -1 to mean the collection. A value such as 5 stays 5.
    m_category = category == kNoCategoryU16 ? kWatchCollection : category;
    return 0;
  }
  // With the full 32 bits, -1 arrives as itself and needs no mapping.
  std::int32_t category = 0;
  if (!stream.ReadI32(category)) {
    return framework::kErrChunkRead;
  }
  m_category = category;
  return 0;
}

std::uint32_t CBhvBoundingBox::WriteChunk() {
  if (CBhvSenderMsg::WriteChunk() != 0) {
    return framework::kErrChunkWrite;
  }
  CChunkStream& stream = *GetStream();
  return framework::detail::WriteSection(stream, kSectionTag, kSectionVersion, [&] {
    const std::uint32_t box = WriteBox(stream);
    // The watch is written only after the box succeeded; otherwise the box's error code is
    // returned.
    return box != 0 ? box : WriteWatch(stream);
  });
}

std::uint32_t CBhvBoundingBox::WriteBox(CChunkStream& stream) {
  // The id written comes from the held box, so a box known only by its id has to be looked up
  // first.
  ResolveBox();
  // An id of 0 means "no box" both in the file and to ResolveBox, so a held box needs another
  // value before it is written.
  if (m_box && m_box->GetId() == 0) {
    m_box->SetId(NewId());
  }
  const std::uint32_t id = m_box ? static_cast<std::uint32_t>(m_box->GetId()) : 0;
  const std::uint32_t written =
      framework::detail::WriteSection(stream, kBoxTag, kBoxWithIdVersion, [&]() -> std::uint32_t {
        stream.WriteU32(id);
        stream.WriteU16(static_cast<std::uint16_t>(m_invert));
        return 0;
      });
  // The box's own save is tried only once the section is written; without a box the section's
  // result alone decides.
  return written != 0 || (m_box && m_box->Save() != 0) ? framework::kErrChunkWrite : 0;
}

std::uint32_t CBhvBoundingBox::WriteWatch(CChunkStream& stream) {
  return framework::detail::WriteSection(stream, kWatchTag, kWatchVersion, [&]() -> std::uint32_t {
    // Category mode writes no members, because RebuildWatchList gathers them again from the
    // registered objects.
    if (m_category != kWatchCollection) {
      stream.WriteU16(kModeCategory);
      stream.WriteI32(m_category);
      return 0;
    }
    // Members are resolved before the collection is written, since its chunks follow the mode
    // directly.
    m_watched.ResolveMembers();
    stream.WriteU16(kModeCollection);
    return m_watched.WriteChunkTo(&stream) == 0 ? 0 : framework::kErrChunkWrite;
  });
}
