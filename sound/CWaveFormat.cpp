// CWaveFormat's buffer codec and the format-name parser.
#include "sound/CWaveFormat.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <vector>

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

// Keeps a wave format as raw bytes in a fixed field order and turns format names into field
// values. Fields and SetFields are mirror images over the same buffer, so a change of order or
// width in one must be made in the other. Copying takes the buffer and the name but marks the
// target wholly valid, whatever the source's mask says.
CWaveFormat& CWaveFormat::operator=(const CWaveFormat& other) {
  m_buffer = other.m_buffer;
  m_name = other.m_name;
  m_validMask = kAllValid;
  return *this;
}

WaveFormatFields CWaveFormat::Fields() const {
  // Braced initialisers run in order: the fields are read as they lie.
  platform::ByteReader r(m_buffer);
  return {r.U16(), r.U16(), r.U32(), r.U32(), r.U16(), r.U16(), r.U16()};
}

void CWaveFormat::SetFields(const WaveFormatFields& f) {
  std::vector<uint8_t> fields;
  platform::ByteWriter w(fields);
  w.U16(f.formatTag);
  w.U16(f.channels);
  w.U32(f.samplesPerSec);
  w.U32(f.avgBytesPerSec);
  w.U16(f.blockAlign);
  w.U16(f.bitsPerSample);
  w.U16(f.extraSize);
  // The seven fields take 2+2+4+4+2+2+2 = 18 bytes, which the buffer must have room for; bytes
  // beyond them keep their old values.
  std::copy(fields.begin(), fields.end(), m_buffer.begin());
}

namespace {

constexpr uint32_t kPcmRates[] = {8000, 11025, 22050, 44100};

struct CodedName {
  const char* text;
  uint16_t tag;
  uint32_t rate;            // 0: leave the caller's value
  uint32_t avgBytesPerSec;  // 0: leave
  uint16_t blockAlign;      // 0: leave
  bool setsBits;            // bits := 0
};

// A GSM 6.10 block packs 320 samples into 65 bytes, so the byte rate is rate * 65 / 320, rounded
// down: 8000 gives 1625 and 11025 gives 2239.
constexpr CodedName kCodedNames[] = {
    {"GSM 6.10, 8000Hz, Mono", 0x31, 8000, 1625, 65, true},   {"GSM 6.10, 11025Hz, Mono", 0x31, 11025, 2239, 65, true},
    {"GSM 6.10, 22050Hz, Mono", 0x31, 22050, 4478, 65, true}, {"GSM 6.10, 44100Hz, Mono", 0x31, 44100, 8957, 65, true},
    {"DSP TrueSpeech, 8000Hz, Mono", 0x22, 0, 0, 0, false},
};

// "<rate>Hz, <bits>bit, Mono|Stereo" for the PCM rows.
bool MatchPcmName(std::string_view text, WaveFormatFields* out) {
  for (const uint32_t rate : kPcmRates) {
    for (const uint16_t bits : {uint16_t{8}, uint16_t{16}}) {
      for (const uint16_t channels : {uint16_t{1}, uint16_t{2}}) {
        const std::string name =
            std::to_string(rate) + "Hz, " + std::to_string(bits) + "bit, " + (channels == 1 ? "Mono" : "Stereo");
        // The whole text must match, spaces and capitals included. "22050Hz, 16bit, Stereo" gives
        // a block of 16 / 8 * 2 = 4 bytes and 22050 * 4 = 88200 bytes a second.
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
  // Tag and extra size are written before the name is looked at, so a null or unknown name returns
  // 0 with these two changed and the other fields as the caller left them.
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
