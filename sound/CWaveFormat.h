// CWaveFormat: one audio format as the bytes of a WAVE file's format block, and the decoded
// fields the library reads from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The leading fields of a WAVE format block (18 bytes, little-endian, in this order).
struct WaveFormatFields {
  uint16_t formatTag = 0;  // 1 PCM, 0x31 GSM 6.10, 0x22 TrueSpeech, 2 MS ADPCM, 0x11 IMA ADPCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;  // Hz
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;  // bytes per frame (PCM) or per coded block
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;  // bytes of codec data after these fields
};

inline constexpr uint16_t kWaveFormatPcm = 1;

// Holds one audio format in a zero-filled buffer of the largest format block the library takes
// (kBufferSize bytes: the WAVE format fields plus the extra bytes of the largest codec block).
// validMask is 0 until a format is copied in or read from a file, then 0x3f.
class CWaveFormat {
 public:
  static constexpr size_t kBufferSize = 50;
  static constexpr uint32_t kAllValid = 0x3f;

  CWaveFormat() = default;
  // Copies the name and the whole buffer and marks the format valid.
  CWaveFormat(const CWaveFormat& other) { *this = other; }
  CWaveFormat& operator=(const CWaveFormat& other);

  // The raw format block.
  std::span<uint8_t, kBufferSize> Buffer() { return m_buffer; }
  std::span<const uint8_t, kBufferSize> Buffer() const { return m_buffer; }

  // Decodes and encodes the leading fields of the buffer (little-endian).
  WaveFormatFields Fields() const;
  void SetFields(const WaveFormatFields& fields);

  uint32_t GetValidMask() const { return m_validMask; }
  void SetValidMask(uint32_t mask) { m_validMask = mask; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }

 private:
  std::array<uint8_t, kBufferSize> m_buffer{};
  uint32_t m_validMask = 0;
  std::string m_name = "UNDECLARED_FORMAT";
};

// Fills `out` from a format name of the sound card's control panel: the PCM rates 8000, 11025,
// 22050 and 44100 Hz in 8 or 16 bits, mono or stereo ("22050Hz, 16bit, Stereo"), GSM 6.10 mono
// ("GSM 6.10, 8000Hz, Mono") and "DSP TrueSpeech, 8000Hz, Mono". The match is exact. It first
// sets the PCM tag and no extra bytes; GSM and TrueSpeech set only the fields they name. Returns 1
// for a known name, 0 otherwise (out then keeps tag 1 and extra size 0).
int ParseWaveFormatName(const char* text, WaveFormatFields* out);
