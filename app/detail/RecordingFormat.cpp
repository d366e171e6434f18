// RecordingFormat: writing and reading the ghost-run recording's header and samples.
#include "app/detail/RecordingFormat.h"

#include <array>
#include <span>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace app::detail {

namespace {

// The length prefix: one byte, or this byte and a 16-bit length, or this byte, 0xFFFF and a
// 32-bit length.
constexpr std::uint8_t kLongLength = 0xFF;
// After 0xFF, this 16-bit value announces a 32-bit length; ReadHeader follows that form, though
// AppendRecordingHeader's size limit keeps it from ever writing one.
constexpr std::uint16_t kLongerLength = 0xFFFF;
// Time stamp and marker (or the legacy layout's position x) lead every sample.
constexpr std::size_t kSampleLead = 8;

// Takes 12 bytes in x, y, z order, the mirror of WriteVector; a non-finite component ends in
// ReadSample's catch.
framework::CVect3 ReadVector(platform::ByteReader& in) {
  const float x = in.FiniteF32();
  const float y = in.FiniteF32();
  return {x, y, in.FiniteF32()};
}

void WriteVector(platform::ByteWriter& out, const framework::CVect3& v) {
  out.F32(v.x);
  out.F32(v.y);
  out.F32(v.z);
}

}  // namespace

bool AppendRecordingHeader(std::vector<std::uint8_t>& out, std::string_view text, std::uint32_t sailConfig) {
  // Tested before anything is written, so a refused text leaves out unchanged; the limit also
  // makes the 16-bit cast below lossless.
  if (text.size() > kMaxHeaderLength) return false;
  platform::ByteWriter writer(out);
  // A text of 254 bytes gets the single prefix byte FE; one of 255 needs FF FF 00, since a lone FF
  // is the escape.
  if (text.size() < kLongLength) {
    writer.U8(static_cast<std::uint8_t>(text.size()));
  } else {
    writer.U8(kLongLength);
    writer.U16(static_cast<std::uint16_t>(text.size()));
  }
  writer.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  writer.U32(sailConfig);
  return true;
}

void AppendRecordingSample(std::vector<std::uint8_t>& out, const RecordingSample& sample) {
  platform::ByteWriter writer(out);
  // The order and widths must match ReadSample: 4 + 4 + 3 * 12 + 4 + 3 * 4 + 4 = 64 bytes,
  // kSampleBytes.
  writer.U32(sample.time);
  writer.F32(kFullLayout);
  WriteVector(writer, sample.position);
  WriteVector(writer, sample.angles);
  WriteVector(writer, sample.up);
  writer.F32(sample.speed);
  writer.S32(sample.rudder);
  writer.S32(sample.sheetsEased);
  writer.S32(sample.spinnaker);
  writer.F32(sample.heading);
}

bool RecordingReader::ReadBytes(std::uint8_t* out, std::size_t count) {
  m_in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  // A short read also sets the stream's fail state, so later calls fail too.
  return static_cast<std::size_t>(m_in.gcount()) == count;
}

std::optional<std::string> RecordingReader::ReadHeader() {
  std::array<std::uint8_t, 4> word{};
  if (!ReadBytes(word.data(), 1)) return std::nullopt;
  std::uint32_t length = word[0];
  if (length == kLongLength) {
    if (!ReadBytes(word.data(), 2)) return std::nullopt;
    // Little-endian: the bytes FF 2C 01 give 300.
    length = platform::ByteReader(std::span(word.data(), 2)).U16();
    if (length == kLongerLength) {
      if (!ReadBytes(word.data(), 4)) return std::nullopt;
      length = platform::ByteReader(word).U32();
    }
  }
  // Rejected before the string is allocated, so a corrupt prefix cannot demand gigabytes.
  if (length > kMaxHeaderLength) return std::nullopt;
  std::string text(length, '\0');
  if (!ReadBytes(reinterpret_cast<std::uint8_t*>(text.data()), length)) return std::nullopt;
  // Steps over the sail configuration, leaving the stream at the first sample.
  if (!ReadBytes(word.data(), word.size())) return std::nullopt;
  return text;
}

std::optional<RecordingSample> RecordingReader::ReadSample() {
  std::array<std::uint8_t, kSampleBytes> bytes{};
  // The marker in bytes 4 to 7 decides how much follows, 56 or 52 bytes, so the lead is read
  // alone.
  if (!ReadBytes(bytes.data(), kSampleLead)) return std::nullopt;
  const bool full = platform::ByteReader(std::span(bytes.data() + 4, 4)).F32() == kFullLayout;
  const std::size_t size = full ? kSampleBytes : kLegacySampleBytes;
  if (!ReadBytes(bytes.data() + kSampleLead, size - kSampleLead)) return std::nullopt;
  platform::ByteReader in(std::span(bytes.data(), size));
  RecordingSample sample;
  try {
    sample.time = in.U32();
    // In the legacy layout the marker's place holds position x.
    sample.marker = full ? in.F32() : 0.0f;
    // Starts at byte 8 in the full layout, but at byte 4 in the legacy one, where no marker was
    // consumed.
    sample.position = ReadVector(in);
    sample.angles = ReadVector(in);
    sample.up = ReadVector(in);
    sample.speed = in.FiniteF32();
    sample.rudder = in.S32();
    sample.sheetsEased = in.S32();
    sample.spinnaker = in.S32();
    sample.heading = in.FiniteF32();
  } catch (const platform::ByteReadError&) {
    return std::nullopt;
  }
  return sample;
}

}  // namespace app::detail
