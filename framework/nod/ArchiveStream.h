// ArchiveStream: the byte stream under the object archive (CStockTool).
#pragma once

#include <cstdint>

namespace framework {

// A positioned byte stream the object archive reads from or writes to. Codes: 0 success,
// otherwise a stream code (StreamResultCodes.h) that the archive passes through unchanged.
class ArchiveStream {
 public:
  virtual ~ArchiveStream() = default;
  // Reads up to *count bytes into buffer and sets *count to the number read (fewer at the end).
  virtual int Read(void* buffer, int* count) = 0;
  // Writes count bytes at the position, extending the stream as needed.
  virtual int Write(const void* buffer, int count) = 0;
  // The byte position, or -1 when the stream has none.
  virtual std::int64_t GetPosition() = 0;
  // Moves to position; origin 0 counts from the start (the only origin the archive uses).
  virtual int Seek(std::int64_t position, int origin) = 0;
};

}  // namespace framework
