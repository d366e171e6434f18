// CWaveFormat's buffer codec and the format-name parser.
#include "sound/CWaveFormat.h"

#include <cstring>
#include <string_view>

#include "sound/detail/LittleEndian.h"

using sound::detail::ReadU16;
using sound::detail::ReadU32;
using sound::detail::WriteU16;
using sound::detail::WriteU32;

CWaveFormat& CWaveFormat::operator=(const CWaveFormat& other) {
  m_buffer = other.m_buffer;
  m_name = other.m_name;
  m_validMask = kAllValid;
  return *this;
}

WaveFormatFields CWaveFormat::Fields() const {
  const uint8_t* p = m_buffer.data();
  return {ReadU16(p), ReadU16(p + 2), ReadU32(p + 4), ReadU32(p + 8),
          ReadU16(p + 12), ReadU16(p + 14), ReadU16(p + 16)};
}

void CWaveFormat::SetFields(const WaveFormatFields& f) {
  uint8_t* p = m_buffer.data();
  WriteU16(p, f.formatTag);
  WriteU16(p + 2, f.channels);
  WriteU32(p + 4, f.samplesPerSec);
  WriteU32(p + 8, f.avgBytesPerSec);
  WriteU16(p + 12, f.blockAlign);
  WriteU16(p + 14, f.bitsPerSample);
  WriteU16(p + 16, f.extraSize);
}

namespace {

constexpr uint32_t kPcmRates[] = {8000, 11025, 22050, 44100};

struct CodedName {
  const char* text;
  uint16_t tag;
  uint32_t rate;             // 0: leave the caller's value
  uint32_t avgBytesPerSec;   // 0: leave
  uint16_t blockAlign;       // 0: leave
  bool setsBits;             // bits := 0
};

constexpr CodedName kCodedNames[] = {
    {"GSM 6.10, 8000Hz, Mono", 0x31, 8000, 1625, 65, true},
    {"GSM 6.10, 11025Hz, Mono", 0x31, 11025, 2239, 65, true},
    {"GSM 6.10, 22050Hz, Mono", 0x31, 22050, 4478, 65, true},
    {"GSM 6.10, 44100Hz, Mono", 0x31, 44100, 8957, 65, true},
    {"DSP TrueSpeech, 8000Hz, Mono", 0x22, 0, 0, 0, false},
};

// "<rate>Hz, <bits>bit, Mono|Stereo" for the PCM rows.
bool MatchPcmName(std::string_view text, WaveFormatFields* out) {
  for (const uint32_t rate : kPcmRates) {
    for (const uint16_t bits : {uint16_t{8}, uint16_t{16}}) {
      for (const uint16_t channels : {uint16_t{1}, uint16_t{2}}) {
        const std::string name = std::to_string(rate) + "Hz, " + std::to_string(bits) + "bit, " +
                                 (channels == 1 ? "Mono" : "Stereo");
        if (text != name) continue;
        out->samplesPerSec = rate;
        out->bitsPerSample = bits;
        out->channels = channels;
        out->blockAlign = static_cast<uint16_t>(bits / 8 * channels);
        out->avgBytesPerSec = rate * out->blockAlign;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

int ParseWaveFormatName(const char* text, WaveFormatFields* out) {
  if (out == nullptr) return 0;
  out->formatTag = kWaveFormatPcm;
  out->extraSize = 0;
  if (text == nullptr) return 0;
  const std::string_view name(text);
  if (MatchPcmName(name, out)) return 1;
  for (const CodedName& coded : kCodedNames) {
    if (name != coded.text) continue;
    out->formatTag = coded.tag;
    if (coded.rate != 0) out->samplesPerSec = coded.rate;
    if (coded.avgBytesPerSec != 0) out->avgBytesPerSec = coded.avgBytesPerSec;
    if (coded.blockAlign != 0) out->blockAlign = coded.blockAlign;
    if (coded.setsBits) out->bitsPerSample = 0;
    return 1;
  }
  return 0;
}
