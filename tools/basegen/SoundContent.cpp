// Sound content of the generated base: tone and noise synthesis, the WAVE encoder and the saving of
// the game sound objects through the archive manager.
#include "tools/basegen/SoundContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

#include "framework/nod/NodRef.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "platform/random/Random.h"
#include "sound/CGenericSound.h"
#include "sound/CSoundObj.h"
#include "tools/basegen/ArchiveSession.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr std::uint32_t kRate = 22050;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

constexpr std::array<std::string_view, 2> kSoundNames{"Collision", "Victory"};

// A RIFF WAVE file of 16-bit PCM mono samples at kRate: "fmt " (16 bytes) and "data".
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  platform::ByteWriter w(out);
  const auto tag = [&w](std::string_view text) {
    w.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), 4));
  };
  tag("RIFF");
  w.U32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(kRate);
  w.U32(kRate * 2);
  w.U16(2);
  w.U16(16);
  tag("data");
  w.U32(dataBytes);
  for (const std::int16_t s : samples) w.S16(s);
  return out;
}

// `seconds` of the signal (amplitude in [-1, 1] at time t in seconds), scaled to 16 bits.
std::vector<std::int16_t> Render(double seconds, const std::function<double(double)>& signal) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = std::clamp(signal(static_cast<double>(i) / kRate), -1.0, 1.0);
    samples[i] = static_cast<std::int16_t>(std::lround(v * 30000.0));
  }
  return samples;
}

// A hull knock: a low sine falling from 110 to 55 Hz under a fast decay, with a short noise
// attack for the impact.
std::vector<std::int16_t> Thud() {
  platform::RandomStream random(7);
  double phase = 0.0;
  return Render(0.35, [&](double t) {
    phase += kTwoPi * (55.0 + 55.0 * std::exp(-t * 18.0)) / kRate;
    const double noise = (random.Next() / double(platform::kRandomMax) * 2.0 - 1.0) * std::exp(-t * 60.0);
    return std::exp(-t * 11.0) * (0.8 * std::sin(phase) + 0.35 * noise);
  });
}

// A rising major arpeggio (C5, E5, G5, C6), each note with a soft attack and a bell-like decay.
std::vector<std::int16_t> Fanfare() {
  constexpr std::array<double, 4> kNotes{523.25, 659.25, 783.99, 1046.5};
  constexpr double kStep = 0.15;
  return Render(0.9, [&](double t) {
    double v = 0.0;
    for (std::size_t n = 0; n < kNotes.size(); ++n) {
      const double local = t - kStep * static_cast<double>(n);
      if (local < 0.0) break;
      const double envelope = std::min(1.0, local * 200.0) * std::exp(-local * 5.0);
      v += 0.3 * envelope * (std::sin(kTwoPi * kNotes[n] * local) + 0.3 * std::sin(kTwoPi * 2.0 * kNotes[n] * local));
    }
    return v;
  });
}

std::vector<std::int16_t> Synthesize(std::string_view name) { return name == "Collision" ? Thud() : Fanfare(); }

// Saves a sound object named `name` on its data file; the archive manager must hold the base.
bool SaveSoundObject(std::string_view name, std::string* error) {
  const NodRef<CGenericSound> sound = NodRef<CGenericSound>::Adopt(new CGenericSound());
  // The open finds the file through the archive manager; without a sound engine the playing
  // chain stays unbuilt, which the object file does not need.
  sound->Init(std::string(name).c_str(), nullptr);
  const bool named = sound->GetSoundObject() != nullptr && !sound->GetSoundObject()->GetFileName().empty();
  const std::uint32_t saved = named ? sound->Save() : 0;
  if (!named || saved != 0) {
    *error = "cannot save the sound object " + std::string(name) +
             (named ? " (error " + std::to_string(saved) + ")" : ": its sound file is not found");
    return false;
  }
  return true;
}

}  // namespace

std::span<const std::string_view> SoundNames() { return kSoundNames; }

bool WriteSoundContent(const stdfs::path& game, std::string* error) {
  for (const std::string_view name : kSoundNames) {
    const stdfs::path file = game / "base" / "data" / "sound" / (std::string(name) + ".wav");
    if (!platform::fs::WriteFileAtomic(file, EncodeWave(Synthesize(name)))) {
      *error = "cannot write " + file.string();
      return false;
    }
  }
  return WithGameArchive(game, error, [error] {
    for (const std::string_view name : kSoundNames) {
      if (!SaveSoundObject(name, error)) return false;
    }
    return true;
  });
}

}  // namespace basegen
