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

constexpr std::array<std::string_view, 13> kSoundNames{
    "Collision", "Victory",   "PreparerSpi", "HisserSpi",   "AffalerSpi", "rangerSpi", "choquer",
    "border",    "GonfleSpi", "faseyage",    "faseyageLow", "clapot",     "Alert"};
constexpr std::array<std::string_view, 2> kMenuSoundNames{"CLIC", "Start"};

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

// A winch ratchet: clicks at `clicksPerSecond`, each a short ring at `pitch` Hz with a noise tick,
// under a gentle fade.
std::vector<std::int16_t> Ratchet(double seconds, double clicksPerSecond, double pitch, std::uint32_t seed) {
  platform::RandomStream random(seed);
  return Render(seconds, [&](double t) {
    const double sinceClick = std::fmod(t, 1.0 / clicksPerSecond);
    const double ring = std::exp(-sinceClick * 90.0);
    const double noise = random.Next() / double(platform::kRandomMax) * 2.0 - 1.0;
    const double fade = std::min(1.0, (seconds - t) * 8.0);
    return fade * ring * (0.6 * std::sin(kTwoPi * pitch * sinceClick) + 0.35 * noise);
  });
}

// A rope running out through a block: low-passed noise swelling and dying away, with a faint
// hum of the sheave at `pitch` Hz.
std::vector<std::int16_t> RopeRun(double seconds, double pitch, double smoothing, std::uint32_t seed) {
  platform::RandomStream random(seed);
  double low = 0.0;
  return Render(seconds, [&](double t) {
    const double noise = random.Next() / double(platform::kRandomMax) * 2.0 - 1.0;
    low += smoothing * (noise - low);
    const double swell = std::sin(std::numbers::pi * t / seconds);
    return swell * (2.2 * low + 0.15 * std::sin(kTwoPi * pitch * t));
  });
}

// Sailcloth flogging in the wind, made to loop: low-passed noise beaten `beatsPerSecond` times a
// second (a whole number of beats in the length, so the loop has no seam).
std::vector<std::int16_t> Flutter(double seconds, double beatsPerSecond, double smoothing, std::uint32_t seed) {
  platform::RandomStream random(seed);
  double low = 0.0;
  return Render(seconds, [&](double t) {
    const double noise = random.Next() / double(platform::kRandomMax) * 2.0 - 1.0;
    low += smoothing * (noise - low);
    const double beat = 0.5 * (1.0 - std::cos(kTwoPi * beatsPerSecond * t));
    return 2.5 * low * (0.3 + 0.7 * beat * beat);
  });
}

// Two short beeps at 1320 Hz, each 90 ms with soft edges, 60 ms apart: a race message calling
// for the skipper's eye.
std::vector<std::int16_t> Beeps() {
  constexpr double kBeep = 0.09;
  constexpr double kGap = 0.06;
  return Render(2.0 * kBeep + kGap, [](double t) {
    const double local = t < kBeep ? t : t - kBeep - kGap;
    if (local < 0.0) return 0.0;
    const double edges = std::min({1.0, local * 300.0, (kBeep - local) * 300.0});
    return 0.55 * edges * (std::sin(kTwoPi * 1320.0 * local) + 0.2 * std::sin(kTwoPi * 2640.0 * local));
  });
}

// A button's click: 20 ms of a bright tick, a 2.4 kHz ring over a noise snap, dying at once.
std::vector<std::int16_t> Click() {
  platform::RandomStream random(47);
  return Render(0.02, [&](double t) {
    const double noise = random.Next() / double(platform::kRandomMax) * 2.0 - 1.0;
    return std::exp(-t * 250.0) * (0.7 * std::sin(kTwoPi * 2400.0 * t) + 0.3 * noise * std::exp(-t * 900.0));
  });
}

// The start horn: a brassy blast on 233 Hz (its first eight harmonics falling off as 1/n), with
// a quick swell and a short fade.
std::vector<std::int16_t> Horn() {
  constexpr double kSeconds = 0.9;
  return Render(kSeconds, [](double t) {
    double v = 0.0;
    for (int n = 1; n <= 8; ++n) v += std::sin(kTwoPi * 233.0 * n * t) / n;
    const double envelope = std::min({1.0, t * 25.0, (kSeconds - t) * 10.0});
    return 0.4 * envelope * v;
  });
}

// The synthesis of each sound by name.
struct Synthesis {
  std::string_view name;
  std::function<std::vector<std::int16_t>()> make;
};

const std::array<Synthesis, kSoundNames.size() + kMenuSoundNames.size()>& Syntheses() {
  static const std::array<Synthesis, kSoundNames.size() + kMenuSoundNames.size()> table{{
      {"Collision", Thud},
      {"Victory", Fanfare},
      {"PreparerSpi", [] { return Ratchet(0.6, 11.0, 900.0, 11); }},
      {"HisserSpi", [] { return Ratchet(0.9, 18.0, 1250.0, 13); }},
      {"AffalerSpi", [] { return RopeRun(0.9, 140.0, 0.08, 17); }},
      {"rangerSpi", [] { return Ratchet(0.5, 7.0, 650.0, 19); }},
      {"choquer", [] { return RopeRun(0.6, 220.0, 0.2, 23); }},
      {"border", [] { return Ratchet(0.7, 14.0, 1050.0, 29); }},
      {"GonfleSpi", [] { return RopeRun(0.9, 90.0, 0.3, 31); }},
      {"faseyage", [] { return Flutter(1.0, 9.0, 0.35, 37); }},
      {"faseyageLow", [] { return Flutter(1.0, 5.0, 0.15, 41); }},
      // A stern dipping into the water: a short swell of rough noise.
      {"clapot", [] { return RopeRun(0.35, 60.0, 0.45, 43); }},
      {"Alert", Beeps},
      {"CLIC", Click},
      {"Start", Horn},
  }};
  return table;
}

std::vector<std::int16_t> Synthesize(std::string_view name) {
  for (const Synthesis& synthesis : Syntheses()) {
    if (synthesis.name == name) return synthesis.make();
  }
  return {};
}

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

std::span<const std::string_view> MenuSoundNames() { return kMenuSoundNames; }

bool WriteSoundContent(const stdfs::path& game, std::string* error) {
  for (const std::span<const std::string_view> names : {SoundNames(), MenuSoundNames()}) {
    for (const std::string_view name : names) {
      const stdfs::path file = game / "base" / "data" / "sound" / (std::string(name) + ".wav");
      if (!platform::fs::WriteFileAtomic(file, EncodeWave(Synthesize(name)))) {
        *error = "cannot write " + file.string();
        return false;
      }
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
