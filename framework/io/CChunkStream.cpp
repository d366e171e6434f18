// CChunkStream: chunk headers, the forward-only chunk walk and the little-endian field codec.
#include "framework/io/CChunkStream.h"

#include <bit>
#include <cstring>

#include "framework/io/StreamResultCodes.h"

namespace framework {

// Turns tagged, sized chunks and little-endian fields into the Read and Write calls that a derived
// stream supplies. A reader takes a header with ReadChunkHeader, reads the body and calls
// EndReadChunk to land on the chunk's end; ReadNestedChunks repeats that inside a parent. A writer
// notes the position, calls BeginChunk and writes the body, and ClosingSizeWord then gives the
// bytes to patch into the header. The steps share m_position, m_limit and the sticky failure, so a
// step after a failure moves no data and returns false.
bool ChunkHeader::HasTag(const char* expected) const { return std::memcmp(tag, expected, sizeof tag) == 0; }

void CChunkStream::Fail(uint32_t code) {
  if (m_failed) {
    return;
  }
  m_failed = true;
  m_errorCode = code;
}

void CChunkStream::ResetState(uint32_t position, uint32_t limit) {
  m_failed = false;
  m_errorCode = 0;
  m_position = position;
  m_limit = limit;
}

uint32_t CChunkStream::BytesBeforeLimit(uint32_t n) const {
  // A position beyond the limit counts as nothing left, where a plain subtraction would wrap to a
  // huge count. Position 90, limit 100 and n 16 give 10.
  const uint32_t left = m_position < m_limit ? m_limit - m_position : 0;
  return n < left ? n : left;
}

bool CChunkStream::ClosingSizeWord(uint32_t start, uint8_t (&word)[4]) {
  if (m_failed) {
    return false;
  }
  // The first test must come first: with start beyond the position the subtraction would wrap and
  // pass the second.
  if (start > m_position || m_position - start < kChunkHeaderSize) {
    Fail(kErrChunkWrite);
    return false;
  }
  const uint32_t size = m_position - start;
  // Low byte first: a chunk from 100 to 400 has size 300, or 0x12C, and is stored as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) {
    word[i] = static_cast<uint8_t>(size >> (8 * i));
  }
  return true;
}

bool CChunkStream::ReadChunkHeader(ChunkHeader* h) {
  if (m_failed) {
    return false;
  }
  // Noted before the tag is read, because the size counts from here: start 100 and size 20 give
  // end 120 and a 12-byte body.
  h->start = m_position;
  uint32_t size = 0;
  if (Read(h->tag, sizeof h->tag) != sizeof h->tag || !ReadU32(size)) {
    return false;
  }
  h->size = size;
  h->end = h->start + size;
  // A size below the header would send a chunk walk back to this header forever, and a wrapped
  // end would send it backwards.
  if (size < kChunkHeaderSize) {
    Fail(kErrChunkRead);
    return false;
  }
  if (h->end < h->start) {
    Fail(kErrPastEnd);
    return false;
  }
  return true;
}

bool CChunkStream::EndReadChunk(ChunkHeader* h) {
  if (m_failed) {
    return false;
  }
  if (h->end > m_limit) {
    Fail(kErrPastEnd);
    return false;
  }
  // This also moves the position back when the reader went past the chunk's end.
  m_position = h->end;
  return true;
}

bool CChunkStream::ReadNestedChunks(const ChunkHeader& parent, const std::function<void(ChunkHeader&)>& readChild) {
  // An empty list is checked first: reading a header there would swallow the chunk after the
  // parent, or fail at the end of the file.
  while (!m_failed && m_position < parent.end) {
    ChunkHeader child;
    if (!ReadChunkHeader(&child)) {
      break;
    }
    const bool inside = child.end <= parent.end;
    if (inside) {
      readChild(child);
    }
    // Done for an overlong child too, which leaves the position past the parent until the caller
    // ends the parent with its own EndReadChunk.
    EndReadChunk(&child);
    if (!inside) {
      break;
    }
  }
  return !m_failed;
}

bool CChunkStream::BeginChunk(const char* tag, uint32_t size) {
  if (m_failed) {
    return false;
  }
  // The count needs no check: a failed Write leaves the stream failed, so WriteU32 returns false.
  Write(tag, 4);
  return WriteU32(size);
}

bool CChunkStream::ReadVersion(ChunkHeader* h) {
  h->version = -1;
  int16_t version = 0;
  if (!ReadI16(version)) {
    return false;
  }
  h->version = version;
  return true;
}

bool CChunkStream::ReadText(char* buf) {
  // Reading byte by byte leaves the position right after the NUL, on the next field. The longest
  // legal text has its NUL at i = 79.
  for (uint32_t i = 0; i < kMaxTextBytes; ++i) {
    char c = 0;
    if (Read(&c, 1) != 1) {
      buf[0] = '\0';
      return false;
    }
    buf[i] = c;
    if (c == '\0') {
      return true;
    }
  }
  // Eighty bytes without a NUL: the writer broke the 79-character rule or the file is corrupt,
  // and what follows cannot be found.
  buf[0] = '\0';
  Fail(kErrChunkRead);
  return false;
}

bool CChunkStream::ReadString(char (&buf)[kMaxTextBytes]) { return ReadText(buf); }

bool CChunkStream::ReadString(std::string& out) {
  char buf[kMaxTextBytes];
  const bool ok = ReadText(buf);
  // ReadText terminates buf on each of its paths, so this copy is bounded although buf starts
  // uninitialised.
  out = buf;
  return ok;
}

bool CChunkStream::WriteString(const char* s) {
  if (m_failed) {
    return false;
  }
  const size_t length = std::strlen(s);
  if (length > kMaxTextLength) {
    Fail(kErrChunkWrite);
    return false;
  }
  const auto n = static_cast<uint32_t>(length + 1);
  return Write(s, n) == n;
}

bool CChunkStream::WriteString(const std::string& s) {
  // An embedded NUL would end the text early on reading; write what a reader will see.
  return WriteString(s.c_str());
}

bool CChunkStream::ReadLe(uint8_t* bytes, uint32_t n) { return Read(bytes, n) == n; }

bool CChunkStream::ReadU8(uint8_t& v) { return ReadLe(&v, 1); }

bool CChunkStream::ReadU16(uint16_t& v) {
  // Zeroed so that a failed read gives defined bytes: v becomes 0 if nothing was read.
  uint8_t b[2] = {};
  const bool ok = ReadLe(b, 2);
  v = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return ok;
}

bool CChunkStream::ReadI16(int16_t& v) {
  uint16_t u = 0;
  const bool ok = ReadU16(u);
  v = static_cast<int16_t>(u);
  return ok;
}

bool CChunkStream::ReadU32(uint32_t& v) {
  uint8_t b[4] = {};
  const bool ok = ReadLe(b, 4);
  // Each byte is widened to unsigned before shifting; as an int, a top byte of 0x80 or more would
  // not fit after the shift by 24.
  v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
      (static_cast<uint32_t>(b[3]) << 24);
  return ok;
}

bool CChunkStream::ReadI32(int32_t& v) {
  uint32_t u = 0;
  const bool ok = ReadU32(u);
  v = static_cast<int32_t>(u);
  return ok;
}

bool CChunkStream::ReadF32(float& v) {
  uint32_t u = 0;
  const bool ok = ReadU32(u);
  // Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0f.
  v = std::bit_cast<float>(u);
  return ok;
}

bool CChunkStream::ReadVect3(CVect3* v) {
  ReadF32(v->x);
  ReadF32(v->y);
  // The last result speaks for all three, since an earlier failure makes this read fail too.
  return ReadF32(v->z);
}

bool CChunkStream::ReadVect4(CVect4* v) {
  ReadF32(v->x);
  ReadF32(v->y);
  ReadF32(v->z);
  return ReadF32(v->w);
}

bool CChunkStream::WriteU8(uint8_t v) { return Write(&v, 1) == 1; }

bool CChunkStream::WriteU16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return Write(b, 2) == 2;
}

bool CChunkStream::WriteI16(int16_t v) { return WriteU16(static_cast<uint16_t>(v)); }

bool CChunkStream::WriteU32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  return Write(b, 4) == 4;
}

bool CChunkStream::WriteI32(int32_t v) { return WriteU32(static_cast<uint32_t>(v)); }

bool CChunkStream::WriteF32(float v) { return WriteU32(std::bit_cast<uint32_t>(v)); }

bool CChunkStream::WriteVect3(CVect3 v) {
  WriteF32(v.x);
  WriteF32(v.y);
  return WriteF32(v.z);
}

bool CChunkStream::WriteVect4(CVect4 v) {
  WriteF32(v.x);
  WriteF32(v.y);
  WriteF32(v.z);
  return WriteF32(v.w);
}

}  // namespace framework
