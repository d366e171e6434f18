// CFileChunkStream: opening, the 256-byte read and write windows, and size patching in the file.
#include "framework/io/CFileChunkStream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include <unistd.h>

#include "framework/io/StreamResultCodes.h"
#include "platform/fs/Fs.h"

namespace framework {
namespace {

namespace stdfs = std::filesystem;

// Buffers a file through one 256-byte window, used for reading or for writing depending on the
// open. The window covers positions m_windowStart up to m_windowEnd, and the byte for position p
// sits at p - m_windowStart. Read reloads it through Fill when the position leaves it; Write
// empties it through Flush when it is full. EndChunk patches a size word in the window or, once
// written out, in the file. Each open first clears the old failure and window, and writing must
// end with CloseWrite, which puts out the last partial window.
constexpr uint32_t kMaxPosition = std::numeric_limits<uint32_t>::max();

// The existing file a game path names, whatever the case of its letters.
std::optional<stdfs::path> ResolveForReading(std::string_view path) {
  return platform::fs::ResolveCaseInsensitive(platform::fs::FromGamePath(path));
}

// A buffered stream over the descriptor, which it takes over; null (the descriptor closed) when
// none can be made.
std::FILE* StreamOf(int fd, const char* mode) {
  if (fd < 0) {
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, mode);
  // A failed fdopen leaves the descriptor open, so it has to be closed here.
  if (stream == nullptr) {
    ::close(fd);
  }
  return stream;
}

uint32_t WindowEndFor(uint32_t start) {
  // Stops at the largest position instead of wrapping: 512 gives 768, but a start less than 256
  // below the maximum gives the maximum.
  return start > kMaxPosition - CFileChunkStream::kWindowCapacity ? kMaxPosition
                                                                  : start + CFileChunkStream::kWindowCapacity;
}

}  // namespace

stdfs::path CFileChunkStream::ResolveWritePath(std::string_view path) {
  const stdfs::path native = platform::fs::FromGamePath(path);
  // An existing file is matched first, so writing under another letter case replaces it instead of
  // adding a second file beside it. Failing that, only the folder is matched and the file name
  // keeps its given case.
  if (std::optional<stdfs::path> existing = platform::fs::ResolveCaseInsensitive(native)) {
    return *existing;
  }
  if (native.has_parent_path()) {
    if (std::optional<stdfs::path> folder = platform::fs::ResolveCaseInsensitive(native.parent_path())) {
      return *folder / native.filename();
    }
  }
  return native;
}

CFileChunkStream::~CFileChunkStream() { CloseFile(); }

void CFileChunkStream::CloseFile() {
  if (m_file != nullptr) {
    std::fclose(m_file);
    m_file = nullptr;
  }
}

void CFileChunkStream::ResetWindow() {
  m_windowStart = 0;
  m_windowEnd = kWindowCapacity;
  m_filePosition = 0;
}

uint32_t CFileChunkStream::FailWith(uint32_t code) {
  Fail(code);
  // Returns the stored code, which is an earlier one if the stream had already failed.
  return m_errorCode;
}

uint32_t CFileChunkStream::OpenRead(std::string_view path, uint32_t* length) {
  const std::optional<stdfs::path> file = ResolveForReading(path);
  // A file that was not found goes on as an empty path, so the previous stream is still closed and
  // reset before the open fails.
  return OpenReadRange(file ? *file : stdfs::path(), true, 0, 0, length);
}

uint32_t CFileChunkStream::OpenReadRange(const stdfs::path& file, bool wholeFile, uint32_t offset, uint32_t size,
                                         uint32_t* length) {
  CloseFile();
  ResetWindow();
  // Must precede the first step that can fail, or Fail would keep the code of the previous open.
  ResetState(0, 0);
  // Only a regular file: a folder would open as one on Linux, and a pipe would wait for a writer.
  m_file = StreamOf(file.empty() ? -1 : platform::fs::OpenRegularFile(file), "rb");
  if (m_file == nullptr) {
    return FailWith(kErrOpenFailed);
  }
  if (std::fseek(m_file, 0, SEEK_END) != 0) {
    CloseFile();
    return FailWith(kErrSeekFailed);
  }
  const long fileLength = std::ftell(m_file);
  if (fileLength < 0 || static_cast<unsigned long>(fileLength) > kMaxPosition) {
    CloseFile();
    return FailWith(kErrNoLength);
  }
  const auto total = static_cast<uint32_t>(fileLength);
  // The range test subtracts so that offset + size cannot wrap: with total 1000 and offset 900,
  // size 200 is refused because only 100 bytes remain.
  if (wholeFile) {
    offset = 0;
    size = total;
  } else if (offset > total || size > total - offset) {
    CloseFile();
    return FailWith(kErrPastEnd);
  }
  if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
    CloseFile();
    return FailWith(kErrSeekFailed);
  }
  m_filePosition = offset;
  // Positions stay offsets in the whole file: a range of 100 bytes at 500 runs from position 500
  // to limit 600.
  ResetState(offset, offset + size);
  if (length != nullptr) {
    *length = size;
  }
  // Loading the first window here means an empty file or range fails to open with kErrPastEnd.
  const uint32_t result = Fill(offset);
  if (result != 0) {
    CloseFile();
  }
  return result;
}

uint32_t CFileChunkStream::OpenWrite(std::string_view path) {
  CloseFile();
  ResetWindow();
  // The limit stays 0 while writing; Write checks against kMaxPosition instead.
  ResetState(0, 0);
  // Only a regular file: a pipe would wait for a reader.
  m_file = StreamOf(platform::fs::CreateRegularFile(ResolveWritePath(path)), "wb");
  if (m_file == nullptr) {
    return FailWith(kErrOpenFailed);
  }
  return 0;
}

// Does not flush the window, so bytes still buffered by Write are dropped; CloseWrite keeps them.
void CFileChunkStream::Close() { CloseFile(); }

uint32_t CFileChunkStream::CloseWrite() {
  if (m_file == nullptr) {
    return m_errorCode;
  }
  // On a failed stream this writes nothing and the first code stands, but the file is still closed
  // below.
  Flush(m_position - m_windowStart);
  // The C library may still hold bytes; a failing close means they never reached the disk.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  if (!closed) {
    Fail(kErrShortWrite);
  }
  return m_errorCode;
}

uint32_t CFileChunkStream::Fill(uint32_t at) {
  if (m_failed) {
    return kErrAlreadyFailed;
  }
  if (at >= m_limit) {
    return FailWith(kErrPastEnd);
  }
  if (m_file == nullptr) {
    return FailWith(kErrShortRead);
  }
  // Reading straight on finds the file already in place and needs no seek.
  if (at != m_filePosition) {
    if (std::fseek(m_file, static_cast<long>(at), SEEK_SET) != 0) {
      return FailWith(kErrSeekFailed);
    }
    m_filePosition = at;
  }
  m_position = at;
  // Cut at the limit, so a shorter count from fread is an error and not the normal end: at 512
  // with limit 600, 88 bytes are wanted.
  const uint32_t wanted = std::min(kWindowCapacity, m_limit - m_position);
  const size_t got = std::fread(m_window.data(), 1, wanted, m_file);
  m_filePosition += got;
  if (got != wanted) {
    return FailWith(kErrShortRead);
  }
  m_windowStart = m_position;
  m_windowEnd = WindowEndFor(m_position);
  return 0;
}

uint32_t CFileChunkStream::Read(void* dst, uint32_t n) {
  if (m_failed) {
    return 0;
  }
  const uint32_t count = BytesBeforeLimit(n);
  auto* out = static_cast<uint8_t*>(dst);
  uint32_t copied = 0;
  while (copied < count) {
    // Reloading waits until a byte is needed, so a read that ends exactly at the limit never asks
    // Fill for data there.
    if (m_position >= m_windowEnd || m_position < m_windowStart) {
      if (Fill(m_position) != 0) {
        return copied;
      }
    }
    const uint32_t step = std::min(m_windowEnd - m_position, count - copied);
    std::memcpy(out + copied, m_window.data() + (m_position - m_windowStart), step);
    m_position += step;
    copied += step;
  }
  if (copied < n) {
    Fail(kErrPastEnd);
  }
  return copied;
}

bool CFileChunkStream::EndReadChunk(ChunkHeader* h) {
  if (m_failed) {
    return false;
  }
  if (h->end > m_limit) {
    Fail(kErrPastEnd);
    return false;
  }
  const bool inWindow = h->end >= m_windowStart && h->end < m_windowEnd;
  // Fill refuses a position at the limit, so a chunk ending exactly there only moves the position.
  // With a window from 256 to 512, an end of 400 needs no file access, while 900 below the limit
  // reloads from 900.
  if (!inWindow && h->end < m_limit) {
    return Fill(h->end) == 0;
  }
  m_position = h->end;
  return true;
}

uint32_t CFileChunkStream::Flush(uint32_t n) {
  if (m_failed) {
    return kErrAlreadyFailed;
  }
  if (m_file == nullptr) {
    return FailWith(kErrShortWrite);
  }
  const uint32_t count = std::min(n, kWindowCapacity);
  if (std::fwrite(m_window.data(), 1, count, m_file) != count) {
    return FailWith(kErrShortWrite);
  }
  // The emptied window restarts at m_position, so n must be the number of bytes buffered, as the
  // callers here pass it.
  m_windowStart = m_position;
  m_windowEnd = WindowEndFor(m_position);
  return 0;
}

uint32_t CFileChunkStream::Write(const void* src, uint32_t n) {
  if (m_failed) {
    return 0;
  }
  // Refuses the whole write before copying anything, since positions past the u32 range could not
  // be held.
  if (n > kMaxPosition - m_position) {
    Fail(kErrShortWrite);
    return 0;
  }
  const auto* in = static_cast<const uint8_t*>(src);
  uint32_t written = 0;
  while (written < n) {
    if (m_position >= m_windowEnd) {
      if (Flush(kWindowCapacity) != 0) {
        return written;
      }
    }
    const uint32_t step = std::min(m_windowEnd - m_position, n - written);
    std::memcpy(m_window.data() + (m_position - m_windowStart), in + written, step);
    m_position += step;
    written += step;
  }
  return written;
}

bool CFileChunkStream::EndChunk(uint32_t start) {
  uint8_t word[4];
  if (!ClosingSizeWord(start, word)) {
    return false;
  }
  // The size word follows the 4 tag bytes. With start 250 and a window from 256, it covers 254 to
  // 257, half in the file and half in the window, so the window is flushed first.
  const uint32_t wordAt = start + 4;
  if (wordAt >= m_windowStart) {
    std::memcpy(m_window.data() + (wordAt - m_windowStart), word, sizeof word);
    return true;
  }
  // The word has left the window, wholly or in part: put what is buffered into the file so the
  // whole word is there, then patch it in place.
  if (wordAt + sizeof word > m_windowStart && Flush(m_position - m_windowStart) != 0) {
    return false;
  }
  if (m_file == nullptr) {
    Fail(kErrShortWrite);
    return false;
  }
  if (std::fseek(m_file, static_cast<long>(wordAt), SEEK_SET) != 0) {
    Fail(kErrSeekFailed);
    return false;
  }
  if (std::fwrite(word, 1, sizeof word, m_file) != sizeof word) {
    Fail(kErrShortWrite);
    return false;
  }
  // Flush writes wherever the file stands; without this seek the next window would overwrite what
  // follows the patched word.
  if (std::fseek(m_file, 0, SEEK_END) != 0) {
    Fail(kErrSeekFailed);
    return false;
  }
  return true;
}

}  // namespace framework
