// CChunkStream: the tagged, sized and nested chunk format every persistent file is made of, and
// the state and field codec shared by all chunk streams (file, archive entry, memory).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/math/CVect3.h"
#include "framework/math/CVect4.h"

namespace framework {

// A chunk on disk: 4 tag bytes, a little-endian u32 size counted from the tag's first byte to
// the chunk's end (header included, so an empty chunk is 8), then the body, which by convention
// starts with a u16 version. A reader fills one header per chunk it enters.
struct ChunkHeader {
  uint32_t start = 0;  // stream position of the tag's first byte
  uint32_t end = 0;    // stream position just after the chunk
  uint32_t size = 0;   // as stored
  char tag[4] = {};
  int16_t version = -1;

  bool HasTag(const char* expected) const;  // compares the 4 tag bytes
};

inline constexpr uint32_t kChunkHeaderSize = 8;
// Texts are stored as their characters and one NUL: at most 79 characters, 80 bytes.
inline constexpr uint32_t kMaxTextLength = 79;
inline constexpr uint32_t kMaxTextBytes = kMaxTextLength + 1;

// Reader and writer of chunks. A stream is either read or written between two opens. Failure is
// sticky: the first failing step stores its code and every later operation does nothing (false
// or a count of 0) until the stream is opened again, so callers may check once after a group of
// reads. All integers are little-endian; positions are u32 byte offsets in the stream.
class CChunkStream {
 public:
  CChunkStream() = default;
  CChunkStream(const CChunkStream&) = delete;
  CChunkStream& operator=(const CChunkStream&) = delete;
  virtual ~CChunkStream() = default;

  // Reads the tag and the size at the position (not the version). A size below 8 fails the stream
  // with kErrChunkRead (0x10010012) and an end past 4 GiB with kErrPastEnd (0x10010008), so chunk walks always move
  // forward. False when the stream has failed, before or during the read.
  virtual bool ReadChunkHeader(ChunkHeader* h);
  // Moves the position to h->end, skipping what the reader left of the chunk. An end beyond the
  // readable data fails with kErrPastEnd (0x10010008).
  virtual bool EndReadChunk(ChunkHeader* h);
  // Copies up to n bytes; a read passing the end copies what is left, fails with kErrPastEnd (0x10010008) and
  // returns that shorter count. Returns 0 on a failed stream.
  virtual uint32_t Read(void* dst, uint32_t n) = 0;
  // Writes the 4 tag bytes and `size`; writers pass 0 and patch it with EndChunk.
  virtual bool BeginChunk(const char* tag, uint32_t size);
  // Patches the size word of the chunk that began at `start` (the position noted before its
  // BeginChunk) to position - start; the position stays at the end.
  virtual bool EndChunk(uint32_t start) = 0;
  // Appends n bytes; returns the count written (0 on a failed stream).
  virtual uint32_t Write(const void* src, uint32_t n) = 0;

  // Sets h->version to -1, then reads the u16 version into it. False when the stream has failed.
  bool ReadVersion(ChunkHeader* h);

  // The walk every reader does over the chunks nested in `parent`, from the position to
  // parent.end: each chunk that ends within the parent is handed to `readChild` (positioned after
  // its header, version unread; it ignores tags it does not know) and is then left at its end,
  // however much was read; a chunk claiming to end beyond the parent is skipped unread and ends
  // the walk. Returns false when the stream has failed.
  bool ReadNestedChunks(const ChunkHeader& parent, const std::function<void(ChunkHeader&)>& readChild);

  // A NUL-terminated text of at most 79 characters. No NUL within 80 bytes fails the stream with
  // kErrChunkRead (0x10010012); `out` always ends up terminated (empty after a failure).
  bool ReadString(std::string& out);
  bool ReadString(char (&buf)[kMaxTextBytes]);
  // Writes the characters and the NUL. A text over 79 characters could not be read back: it fails
  // the stream with kErrChunkWrite (0x10010011) and writes nothing.
  bool WriteString(const char* s);
  bool WriteString(const std::string& s);

  bool ReadU8(uint8_t& v);
  bool ReadU16(uint16_t& v);
  bool ReadI16(int16_t& v);
  bool ReadU32(uint32_t& v);
  bool ReadI32(int32_t& v);
  bool ReadF32(float& v);
  bool ReadVect3(CVect3* v);
  bool ReadVect4(CVect4* v);

  bool WriteU8(uint8_t v);
  bool WriteU16(uint16_t v);
  bool WriteI16(int16_t v);
  bool WriteU32(uint32_t v);
  bool WriteI32(int32_t v);
  bool WriteF32(float v);
  bool WriteVect3(CVect3 v);
  bool WriteVect4(CVect4 v);

  bool IsFailed() const { return m_failed; }
  uint32_t GetErrorCode() const { return m_errorCode; }
  uint32_t GetPosition() const { return m_position; }
  uint32_t GetLimit() const { return m_limit; }
  // Marks the stream failed with `code` unless it has failed already (the first code is kept).
  // Readers use it for format errors they find themselves, such as a wrong catalogue root tag.
  void Fail(uint32_t code);

 protected:
  // Clears the failure and the positions, as every open does.
  void ResetState(uint32_t position, uint32_t limit);
  // How many of n bytes lie before the limit; a Read copies those, then fails with kErrPastEnd (0x10010008)
  // when they are fewer than n.
  uint32_t BytesBeforeLimit(uint32_t n) const;
  // The little-endian size word EndChunk(start) patches in (position - start). False on a failed
  // stream, and a start that leaves no room for a header before the position fails it with
  // kErrChunkWrite (0x10010011).
  bool ClosingSizeWord(uint32_t start, uint8_t (&word)[4]);

  bool m_failed = false;
  uint32_t m_errorCode = 0;
  uint32_t m_limit = 0;
  uint32_t m_position = 0;

 private:
  bool ReadLe(uint8_t* bytes, uint32_t n);
  bool ReadText(char* buf);
};

}  // namespace framework
