// HallOfFameFile: writing and bounded reading of the hall of fame's bytes.
#include "race/detail/HallOfFameFile.h"

#include <limits>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/log/Log.h"
#include "race/detail/SaveCodec.h"

namespace race::detail {
namespace {

// Turns standings entries into the hall of fame's stored bytes and back. Writing lays out the
// plain fields first and applies the text-mode translation last; reading undoes the translation
// first and then parses, so both sides must keep the same field order. Parse errors travel as
// ByteReadError to one handler, which logs them and returns nullopt.
constexpr std::uint32_t kMagic = 0x1112;
// The least an entry takes in the file: three numbers and a name's length.
constexpr std::size_t kSmallestEntry = 16;

}  // namespace

std::vector<std::uint8_t> SerializeHallOfFame(const std::vector<CClassementGeneralBateau>& entries) {
  std::vector<std::uint8_t> data;
  platform::ByteWriter out(data);
  out.U32(kMagic);
  out.S32(static_cast<std::int32_t>(entries.size()));
  for (const CClassementGeneralBateau& entry : entries) {
    out.S32(entry.races);
    out.S32(entry.points);
    out.S32(entry.flagId);
    WriteText(out, entry.name);
  }
  // The translation covers the numbers too: points of 10 contain a byte 0x0A, which is stored as
  // 0x0D 0x0A.
  return ToTextMode(data);
}

std::optional<std::vector<CClassementGeneralBateau>> DeserializeHallOfFame(std::span<const std::uint8_t> stored) {
  const std::vector<std::uint8_t> data = FromTextMode(stored);
  platform::ByteReader in(data);
  try {
    if (in.U32() != kMagic) throw platform::ByteReadError("not a hall of fame");
    // The count is checked before the vector is sized: with 40 bytes left, at most 40 / 16 = 2
    // entries pass.
    std::vector<CClassementGeneralBateau> entries(
        ReadCount(in, kSmallestEntry, std::numeric_limits<std::int32_t>::max()));
    for (CClassementGeneralBateau& entry : entries) {
      entry.races = in.S32();
      entry.points = in.S32();
      entry.flagId = in.S32();
      entry.name = ReadText(in, CClassementGeneralBateau::kMaxName);
    }
    return entries;
  } catch (const platform::ByteReadError& error) {
    platform::Log("race", "hall of fame refused: %s", error.what());
    return std::nullopt;
  }
}

}  // namespace race::detail
