// RecordingFormat: the byte layout of a ghost-run recording (".RCD"): a length-prefixed header
// text, the recorded boat's sail configuration (u32), then one sample per 15 ms or more of game
// time, all little-endian: 64 bytes in the full layout, 60 in the legacy one.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/math/CVect3.h"

namespace app::detail {

// One recorded state of a boat.
struct RecordingSample {
  std::uint32_t time = 0;  // GameTime of the sample (ms)
  float marker = 0.0f;     // kFullLayout, or 0 for a sample read in the legacy layout
  framework::CVect3 position;
  framework::CVect3 angles;  // the frame's angle triple; in the legacy layout its direction vector
  framework::CVect3 up;
  float speed = 0.0f;
  std::int32_t rudder = 0;
  std::int32_t sheetsEased = 0;  // 0 or 1
  std::int32_t spinnaker = 0;    // the boat's requested spinnaker manoeuvre
  float heading = 0.0f;
};

inline constexpr float kFullLayout = 1.0f;
inline constexpr std::size_t kSampleBytes = 64;
inline constexpr std::size_t kLegacySampleBytes = 60;
// Longest header text a reader accepts; a longer length prefix marks a bad file.
inline constexpr std::uint32_t kMaxHeaderLength = 4096;
// The largest recording played back: an hour of samples 15 ms apart (runs are far shorter), after
// the longest header.
inline constexpr std::uint64_t kMaxRecordingBytes = 7 + kMaxHeaderLength + 4 + 60 * 60 * 1000 / 15 * kSampleBytes;

// The header: the text's length (one byte below 0xFF, else 0xFF and a 16-bit length), the text
// and the sail configuration. Nothing is appended for a text longer than kMaxHeaderLength (false).
[[nodiscard]] bool AppendRecordingHeader(std::vector<std::uint8_t>& out, std::string_view text,
                                         std::uint32_t sailConfig);
// One sample in the full layout (its marker field is written as kFullLayout).
void AppendRecordingSample(std::vector<std::uint8_t>& out, const RecordingSample& sample);

// Reads a recording from a stream, never past its data.
class RecordingReader {
 public:
  explicit RecordingReader(std::istream& in) : m_in(in) {}
  // The header text, the sail configuration skipped; nullopt for a length of more than
  // kMaxHeaderLength (0xFFFFFFFF among them) or a stream that ends inside the header.
  std::optional<std::string> ReadHeader();
  // The next sample in the layout its marker selects; nullopt at the end of the data, for a
  // sample cut short and for one holding a non-finite number (the rest is not trusted).
  std::optional<RecordingSample> ReadSample();

 private:
  // Exactly count bytes, or false.
  bool ReadBytes(std::uint8_t* out, std::size_t count);

  std::istream& m_in;
};

}  // namespace app::detail
