// MemoryArchiveStream: an object-archive stream over bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/nod/ArchiveStream.h"

namespace framework {

// Archive bytes held in memory: written into a growing buffer, or read from a copy of given
// bytes. Seeking is allowed within the bytes held (and to their end).
class MemoryArchiveStream : public ArchiveStream {
 public:
  MemoryArchiveStream() = default;
  MemoryArchiveStream(const std::uint8_t* data, std::size_t size);
  explicit MemoryArchiveStream(std::vector<std::uint8_t> bytes);

  int Read(void* buffer, int* count) override;
  int Write(const void* buffer, int count) override;
  std::int64_t GetPosition() override;
  // kErrSeekFailed (0x10010002) for another origin or a position outside the bytes.
  int Seek(std::int64_t position, int origin) override;

  const std::vector<std::uint8_t>& GetBytes() const;

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

}  // namespace framework
