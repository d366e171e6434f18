// AudioTestBackend: test helper: the sound of audio tests rendered when the test asks, never on the
// clock. While a LoopbackAudio lives, audio devices open on OpenAL Soft's loopback device, whose mix
// the test renders for exactly as long as it wants and reads back, and the platform's pace clock
// counts the rendered sound, so that code pacing itself (the movie player) waits by rendering. With
// measures of a recording: loudness, onset, the strength of one tone. Shared by the platform, sound,
// engine, music and generator tests.
#pragma once

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/time/PaceClock.h"

namespace platform::audio::testing {

// The rate the devices of the audio tests mix at (the device's default), which the measures assume.
inline constexpr int kMixRate = 22050;

// Installs the loopback output and the rendered pace clock while it lives; one at a time. Devices
// opened meanwhile must be closed before it goes.
class LoopbackAudio final : public PaceClock {
 public:
  // RenderUntil gives up after this much sound: far more than any test plays.
  static constexpr double kRenderLimitSeconds = 30.0;

  LoopbackAudio() {
    AudioDevice::SetOutput(Output::Loopback);
    SetPaceClock(this);
  }
  ~LoopbackAudio() override {
    SetPaceClock(nullptr);
    AudioDevice::SetOutput(Output::System);
  }
  LoopbackAudio(const LoopbackAudio&) = delete;
  LoopbackAudio& operator=(const LoopbackAudio&) = delete;

  // Mixes `frames` more frames of the open device onto the recording. Without an open loopback
  // device of the tests' format the test fails and the time passes silent.
  bool RenderFrames(size_t frames) {
    m_rendered += frames;
    const size_t from = m_heard.size();
    m_heard.resize(from + frames * 2);
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    const auto render =
        device != nullptr && HasTestFormat(device)
            ? reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"))
            : nullptr;
    if (render == nullptr) {
      ADD_FAILURE() << "no loopback device of 16-bit stereo at " << kMixRate << " Hz is open to render";
      return false;
    }
    render(device, m_heard.data() + from, static_cast<ALCsizei>(frames));
    return true;
  }
  bool Render(double seconds) { return RenderFrames(static_cast<size_t>(std::ceil(seconds * kMixRate))); }
  // Renders a hundredth of a second at a time until `done` holds (asked first); false when it
  // still does not after kRenderLimitSeconds of sound.
  bool RenderUntil(const std::function<bool()>& done) {
    const size_t limit = m_rendered + static_cast<size_t>(kRenderLimitSeconds * kMixRate);
    while (!done()) {
      if (m_rendered >= limit || !RenderFrames(kMixRate / 100)) return false;
    }
    return true;
  }

  // The frames rendered since the last Take, interleaved left/right; the recording starts again.
  std::vector<int16_t> Take() { return std::exchange(m_heard, {}); }
  // Frames rendered since it was made (Take does not count them again from 0).
  size_t FramesRendered() const { return m_rendered; }
  // The rendered sound's time in milliseconds.
  int64_t Milliseconds() const { return static_cast<int64_t>(m_rendered * 1000 / kMixRate); }

  // The pace clock: the rendered sound is the time, and waiting renders (at least the span asked).
  Duration Now() override {
    return std::chrono::duration_cast<Duration>(
        std::chrono::nanoseconds(static_cast<int64_t>(m_rendered) * kNanosecondsPerSecond / kMixRate));
  }
  void Sleep(Duration span) override {
    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count();
    if (nanoseconds <= 0) return;
    RenderFrames(static_cast<size_t>((nanoseconds * kMixRate + kNanosecondsPerSecond - 1) / kNanosecondsPerSecond));
  }

 private:
  static constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

  static bool HasTestFormat(ALCdevice* device) {
    ALCint channels = 0;
    ALCint type = 0;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FORMAT_CHANNELS_SOFT, 1, &channels);
    alcGetIntegerv(device, ALC_FORMAT_TYPE_SOFT, 1, &type);
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    alcGetError(device);
    return channels == ALC_STEREO_SOFT && type == ALC_SHORT_SOFT && rate == kMixRate;
  }

  std::vector<int16_t> m_heard;
  size_t m_rendered = 0;
};

// Root mean square of one channel over frames [from, to) of a stereo recording.
inline double Rms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// The first frame of a stereo recording where one channel is louder than silence, or the frame
// count when it never is.
inline size_t Onset(const std::vector<int16_t>& stereo, int channel) {
  for (size_t i = 0; i < stereo.size() / 2; ++i) {
    if (std::abs(stereo[2 * i + channel]) > 100) return i;
  }
  return stereo.size() / 2;
}

// Amplitude (in sample units) of the `hz` tone in the left channel over frames [from, to) of a
// stereo recording at kMixRate: a Goertzel filter, so other tones barely count.
inline double ToneAmplitude(const std::vector<int16_t>& stereo, double hz, size_t from, size_t to) {
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return 0.0;
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kMixRate);
  double previous = 0.0;
  double earlier = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double current = stereo[2 * i] + coefficient * previous - earlier;
    earlier = previous;
    previous = current;
  }
  const double power = previous * previous + earlier * earlier - coefficient * previous * earlier;
  return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
}

}  // namespace platform::audio::testing
