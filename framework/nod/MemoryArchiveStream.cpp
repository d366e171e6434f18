// MemoryArchiveStream: bounded reads, growing writes and seeks over an in-memory buffer.
#include "framework/nod/MemoryArchiveStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ResultCodes.h"

namespace framework {

// Reads, writes and seeks share one position that stays between 0 and the size of the byte vector.
// Read and Write both advance it, so bytes just written can be read back only after a Seek to an
// earlier position. The pointer constructor copies its input.
MemoryArchiveStream::MemoryArchiveStream(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) {}

MemoryArchiveStream::MemoryArchiveStream(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

int MemoryArchiveStream::Read(void* buffer, int* count) {
  if (!buffer || !count || *count < 0) {
    return kErrNullOrNoMemory;
  }
  // Cannot wrap, since the position never passes the size. With 10 bytes and position 8, a request
  // for 5 copies 2 and still returns kOk.
  const std::size_t available = m_bytes.size() - m_position;
  const std::size_t n = std::min(static_cast<std::size_t>(*count), available);
  if (n > 0) {
    std::memcpy(buffer, m_bytes.data() + m_position, n);
  }
  m_position += n;
  *count = static_cast<int>(n);
  return kOk;
}

int MemoryArchiveStream::Write(const void* buffer, int count) {
  if (!buffer || count < 0) {
    return kErrNullOrNoMemory;
  }
  const auto n = static_cast<std::size_t>(count);
  // Grows only for the overhang: with 10 bytes and position 8, writing 5 resizes to 13.
  if (m_position + n > m_bytes.size()) {
    m_bytes.resize(m_position + n);
  }
  if (n > 0) {
    std::memcpy(m_bytes.data() + m_position, buffer, n);
  }
  m_position += n;
  return kOk;
}

std::int64_t MemoryArchiveStream::GetPosition() { return static_cast<std::int64_t>(m_position); }

int MemoryArchiveStream::Seek(std::int64_t position, int origin) {
  if (origin != 0 || position < 0 || static_cast<std::uint64_t>(position) > m_bytes.size()) {
    return static_cast<int>(kErrSeekFailed);
  }
  m_position = static_cast<std::size_t>(position);
  return kOk;
}

const std::vector<std::uint8_t>& MemoryArchiveStream::GetBytes() const { return m_bytes; }

}  // namespace framework
