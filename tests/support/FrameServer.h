// FrameServer: a stub message server on 127.0.0.1 that takes one framed message (a 34-byte
// header giving the total length, then the body) per connection and keeps them, for tests of
// programs that report to a lobby platform's server.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/LoopbackListener.h"
#include "tests/support/WaitUntil.h"

namespace test_support {

class FrameServer {
 public:
  static constexpr std::size_t kHeaderSize = 34;

  FrameServer() : m_thread([this] { Serve(); }) {}
  ~FrameServer() {
    m_stop = true;
    m_thread.join();
  }
  FrameServer(const FrameServer&) = delete;
  FrameServer& operator=(const FrameServer&) = delete;

  std::uint16_t Port() const { return m_listener.Port(); }
  std::vector<std::vector<std::uint8_t>> Frames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
  }
  // Waits until at least `count` frames came.
  bool WaitFrames(std::size_t count) {
    return WaitUntil([&] { return Frames().size() >= count; });
  }

 private:
  void Serve() {
    while (!m_stop) {
      const int connection = m_listener.Accept(20);
      if (connection < 0) continue;
      std::vector<std::uint8_t> frame = ReadFrame(connection);
      // Kept before the connection closes: a sender that waits for the close finds it here.
      if (!frame.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(std::move(frame));
      }
      ::close(connection);
    }
  }
  // The bytes up to the header's total length, or up to the end of the connection.
  static std::vector<std::uint8_t> ReadFrame(int connection) {
    std::vector<std::uint8_t> frame;
    std::uint8_t buffer[4096];
    for (;;) {
      if (frame.size() >= kHeaderSize) {
        const std::size_t total = frame[4] | frame[5] << 8 | frame[6] << 16 | static_cast<std::size_t>(frame[7]) << 24;
        if (frame.size() >= total) return frame;
      }
      const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return frame;
      frame.insert(frame.end(), buffer, buffer + got);
    }
  }

  LoopbackListener m_listener;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::vector<std::vector<std::uint8_t>> m_frames;
  std::thread m_thread;
};

}  // namespace test_support
