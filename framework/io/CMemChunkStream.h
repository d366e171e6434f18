// CMemChunkStream: a chunk stream over a byte buffer it owns, for chunks built or parsed in memory
// (whole-file saves written atomically, data already loaded, fuzzing).
#pragma once

#include <cstdint>
#include <vector>

#include "framework/io/CChunkStream.h"

namespace framework {

// Reads chunks from a copy of given bytes, or writes chunks into a growing buffer; the bytes it
// writes are exactly those a CFileChunkStream would put in a file.
class CMemChunkStream : public CChunkStream {
 public:
  // Takes the bytes to read; position 0, limit = their count. More than 4 GiB - 1 bytes cannot be
  // addressed: the stream stays empty and fails with kErrNoLength (0x10010003). Returns the error code.
  uint32_t OpenRead(std::vector<uint8_t> data);
  // Empties the buffer for writing from position 0.
  void OpenWrite();

  // The bytes read from or written so far.
  const std::vector<uint8_t>& GetData() const { return m_data; }

  uint32_t Read(void* dst, uint32_t n) override;
  bool EndChunk(uint32_t start) override;
  uint32_t Write(const void* src, uint32_t n) override;

 private:
  std::vector<uint8_t> m_data;
};

}  // namespace framework
