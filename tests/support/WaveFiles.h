// WaveFiles: test helper: WAVE files built byte by byte (right or deliberately wrong), and a temporary
// folder that goes away with the test.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bytes/ByteWriter.h"
#include "sound/CWaveFormat.h"
#include "tests/support/SourceTree.h"

namespace soundtest {

inline void PutU16(std::vector<uint8_t>& out, uint32_t v) { platform::ByteWriter(out).U16(static_cast<uint16_t>(v)); }
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) { platform::ByteWriter(out).U32(v); }
inline void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

inline WaveFormatFields Pcm(uint16_t channels, uint16_t bits, uint32_t rate = 22050) {
  const auto align = static_cast<uint16_t>(channels * bits / 8);
  return {kWaveFormatPcm, channels, rate, rate * align, align, bits, 0};
}

struct WaveLayout {
  uint32_t fmtChunkSize = 16;  // declared size of "fmt " (the body gets this many bytes)
  int64_t dataSizeDelta = 0;   // added to the declared "data" size (a lie when non-zero)
  bool junkBeforeFmt = false;  // an odd-sized "LIST" chunk before "fmt "
};

// A RIFF WAVE file with the given format and sample bytes.
inline std::vector<uint8_t> MakeWave(const WaveFormatFields& f, const std::vector<uint8_t>& data,
                                     const WaveLayout& layout = {}) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (layout.junkBeforeFmt) {
    PutTag(body, "LIST");
    PutU32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
  }
  PutTag(body, "fmt ");
  PutU32(body, layout.fmtChunkSize);
  std::vector<uint8_t> fmt;
  PutU16(fmt, f.formatTag);
  PutU16(fmt, f.channels);
  PutU32(fmt, f.samplesPerSec);
  PutU32(fmt, f.avgBytesPerSec);
  PutU16(fmt, f.blockAlign);
  PutU16(fmt, f.bitsPerSample);
  fmt.resize(layout.fmtChunkSize, 0);
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (layout.fmtChunkSize & 1) body.push_back(0);
  PutTag(body, "data");
  PutU32(body, static_cast<uint32_t>(int64_t(data.size()) + layout.dataSizeDelta));
  body.insert(body.end(), data.begin(), data.end());
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  PutU32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// A tone of `ms` milliseconds, 16-bit mono at 22050 Hz.
inline std::vector<uint8_t> ToneBytes(int ms) {
  std::vector<uint8_t> bytes(static_cast<size_t>(22050 * ms / 1000) * 2);
  for (size_t i = 0; i < bytes.size() / 2; ++i) {
    const auto v = static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(i * 0.07)));
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return bytes;
}

// Bytes 0, 1, 2, ... wrapping at 256: every offset tells where it came from.
inline std::vector<uint8_t> Ramp(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}

class TempFolder {
 public:
  TempFolder() {
    static int serial = 0;
    m_path = std::filesystem::temp_directory_path() /
             ("quarnel-sound-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const auto path = m_path / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// Files committed beside the tests.
inline std::filesystem::path TestData(const std::string& name) {
  return test_support::SourceFile(std::filesystem::path("sound") / "tests" / "data" / name);
}

}  // namespace soundtest
