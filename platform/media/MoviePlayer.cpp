// MoviePlayer: the paced loop of pictures, sound blocks and window events, and the drawing of a
// picture with OpenGL 1.1.
#include "platform/media/MoviePlayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "platform/log/Log.h"
#include "platform/media/MovieDecoder.h"
#include "platform/time/PaceClock.h"

namespace platform::media {

namespace {

using Duration = PaceClock::Duration;

// The USB usage number of the space bar, the key code the window's key records carry.
constexpr int kSpaceScancode = 0x2C;
// Sound is handed to the mixer a quarter second at a time.
constexpr uint32_t kSoundBlocksPerSecond = 4;
// The longest wait between two looks at the window's events.
constexpr auto kEventPollInterval = std::chrono::milliseconds(10);

// Draws bottom-up RGBA rows covering the whole client area.
void DrawPicture(const std::vector<uint8_t>& rgba, const WindowSize& size) {
  glViewport(0, 0, size.width, size.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, size.width, 0.0, size.height, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelZoom(1.0f, 1.0f);
  glRasterPos2i(0, 0);
  glDrawPixels(size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// Keeps the caller's OpenGL state: the movie draws with its own.
class SavedGlState {
 public:
  SavedGlState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
  }
  ~SavedGlState() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
  }
  SavedGlState(const SavedGlState&) = delete;
  SavedGlState& operator=(const SavedGlState&) = delete;
};

// One showing of a movie: the decoder, the sound stream and the events kept for the game.
class Showing {
 public:
  Showing(MovieDecoder& decoder, Window& window, audio::AudioDevice* device) : m_decoder(decoder), m_window(window) {
    const auto format = decoder.SoundFormat();
    if (device != nullptr && format) m_stream = device->CreateStream(*format);
    if (m_stream) m_blockBytes = format->samplesPerSecond / kSoundBlocksPerSecond * format->BytesPerFrame();
  }
  ~Showing() {
    if (m_stream) m_stream->Stop();
    for (const WindowEvent& event : m_kept) m_window.PushEvent(event);
  }
  Showing(const Showing&) = delete;
  Showing& operator=(const Showing&) = delete;

  MovieEnd Run();

 private:
  // Takes the waiting events; the end they ask for, if any.
  std::optional<MovieEnd> TakeEvents();
  // Hands whole sound blocks to the stream while it has room; `all` hands the last part too.
  void FeedSound(bool all);
  // Waits until `when` on the pace clock, or less, and answers the events meanwhile.
  std::optional<MovieEnd> WaitUntil(Duration when);

  PaceClock& m_clock = ThePaceClock();
  MovieDecoder& m_decoder;
  Window& m_window;
  std::unique_ptr<audio::StreamSource> m_stream;
  size_t m_blockBytes = 0;
  std::vector<WindowEvent> m_kept;
};

std::optional<MovieEnd> Showing::TakeEvents() {
  while (const auto event = m_window.PollEvent()) {
    switch (event->type) {
      case WindowEventType::KeyDown:
        if (event->scancode == kSpaceScancode) return MovieEnd::Skipped;
        break;
      case WindowEventType::CloseRequest: m_kept.push_back(*event); return MovieEnd::CloseRequested;
      case WindowEventType::Activate:
      case WindowEventType::Deactivate: m_kept.push_back(*event); break;
      default: break;
    }
  }
  return std::nullopt;
}

void Showing::FeedSound(bool all) {
  if (!m_stream) return;
  std::deque<uint8_t>& sound = m_decoder.Sound();
  std::vector<uint8_t> block;
  while (!sound.empty() && (all || sound.size() >= m_blockBytes) && m_stream->FreeBlocks() > 0) {
    const size_t take = std::min(sound.size(), m_blockBytes);
    block.assign(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(take));
    sound.erase(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(take));
    if (!m_stream->Queue(block)) {
      // The mixer refuses this sound: drop it rather than wait for it forever.
      sound.clear();
      break;
    }
  }
  m_stream->Play();
}

std::optional<MovieEnd> Showing::WaitUntil(Duration when) {
  for (;;) {
    if (const auto end = TakeEvents()) return end;
    const Duration now = m_clock.Now();
    if (now >= when) return std::nullopt;
    m_clock.Sleep(std::min<Duration>(when - now, kEventPollInterval));
  }
}

MovieEnd Showing::Run() {
  const Duration start = m_clock.Now();
  double seconds = 0.0;
  while (m_decoder.NextPicture(&seconds)) {
    FeedSound(false);
    const Duration due = start + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    if (const auto end = WaitUntil(due)) return *end;
    const WindowSize size = m_window.ClientSize();
    const std::vector<uint8_t> picture = m_decoder.ScaledPicture(size.width, size.height);
    if (!picture.empty()) DrawPicture(picture, size);
    m_window.SwapBuffers();
  }
  // The pictures are over; the sound plays out.
  while (m_stream) {
    FeedSound(true);
    if (m_decoder.Sound().empty() && !m_stream->IsBusy()) break;
    if (const auto end = WaitUntil(m_clock.Now() + kEventPollInterval)) return *end;
  }
  return MovieEnd::Finished;
}

}  // namespace

MovieEnd PlayMovie(const std::filesystem::path& file, Window& window, audio::AudioDevice* device) {
  const auto decoder = MovieDecoder::Open(file);
  if (!decoder) {
    Log("media", "no movie: %s cannot be played", file.string().c_str());
    return MovieEnd::NoMovie;
  }
  if (!window.MakeCurrent()) return MovieEnd::NoMovie;
  const SavedGlState saved;
  Showing showing(*decoder, window, device);
  return showing.Run();
}

}  // namespace platform::media
