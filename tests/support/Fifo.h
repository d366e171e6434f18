// Fifo: named pipes in tests: checks that a file opener refuses a pipe nobody holds the other end of,
// instead of waiting for one, which would hang the game.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "tests/support/WaitUntil.h"

namespace test_support {

// Makes a named pipe at `path`; false when it cannot.
inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs `open` (which opens `fifo`, a pipe with neither a reader nor a writer) on its own thread;
// true when it returned within the generous deadline. An open still blocked then is released by
// opening both ends of the pipe for a moment, so the test ends either way.
template <typename Open>
bool ReturnsWithoutTheOtherEnd(const std::filesystem::path& fifo, Open open) {
  std::atomic<bool> returned{false};
  std::thread opener([&] {
    open();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  if (!inTime) {
    // Non-blocking: a reader gets in at once and wakes a waiting writer; a writer gets in since
    // the waiting (or our) reader counts, and wakes a waiting reader.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
    if (reader >= 0) ::close(reader);
  }
  opener.join();
  return inTime;
}

}  // namespace test_support
