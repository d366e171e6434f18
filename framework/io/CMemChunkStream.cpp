// CMemChunkStream: reading and writing chunks in a byte buffer.
#include "framework/io/CMemChunkStream.h"

#include <cstring>
#include <limits>

#include "framework/io/StreamResultCodes.h"

namespace framework {

uint32_t CMemChunkStream::OpenRead(std::vector<uint8_t> data) {
  if (data.size() > std::numeric_limits<uint32_t>::max()) {
    // The previous bytes go too, so GetData does not return old content after a refused open.
    m_data.clear();
    ResetState(0, 0);
    Fail(kErrNoLength);
    return m_errorCode;
  }
  m_data = std::move(data);
  // The size comes from m_data because data has already been moved from.
  ResetState(0, static_cast<uint32_t>(m_data.size()));
  return 0;
}

void CMemChunkStream::OpenWrite() {
  m_data.clear();
  ResetState(0, 0);
}

uint32_t CMemChunkStream::Read(void* dst, uint32_t n) {
  if (m_failed) {
    return 0;
  }
  const uint32_t count = BytesBeforeLimit(n);
  if (count > 0) {
    std::memcpy(dst, m_data.data() + m_position, count);
  }
  m_position += count;
  // A short read still delivers what there was: with 3 bytes before the limit, a read of 8 copies
  // 3, fails the stream and returns 3.
  if (count < n) {
    Fail(kErrPastEnd);
  }
  return count;
}

uint32_t CMemChunkStream::Write(const void* src, uint32_t n) {
  if (m_failed) {
    return 0;
  }
  // Subtracting keeps the test from wrapping: position 0xFFFFFFF0 leaves room for 15 bytes, so 16
  // are refused whole.
  if (n > std::numeric_limits<uint32_t>::max() - m_position) {
    Fail(kErrShortWrite);
    return 0;
  }
  const auto* bytes = static_cast<const uint8_t*>(src);
  m_data.insert(m_data.end(), bytes, bytes + n);
  m_position += n;
  return n;
}

bool CMemChunkStream::EndChunk(uint32_t start) {
  uint8_t word[4];
  if (!ClosingSizeWord(start, word)) {
    return false;
  }
  // The size word sits 4 bytes into the chunk and is overwritten in place, so a chunk started at
  // 20 changes bytes 24 to 27.
  std::memcpy(m_data.data() + start + 4, word, sizeof word);
  return true;
}

}  // namespace framework
