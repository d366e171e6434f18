// ChunkBuilder: chunk bytes built by hand for the tests of persistent objects (nested chunks,
// each opened with its version, and raw fields), and the helpers that read such bytes back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/objects/CObjGDB.h"
#include "platform/bytes/ByteReader.h"

namespace behaviour_test {

// Chunk bytes built by hand: nested chunks, each opened with its version, and raw fields.
class ChunkBuilder {
 public:
  ChunkBuilder() { m_stream.OpenWrite(); }
  ChunkBuilder& Begin(const char* tag, std::uint16_t version) {
    m_starts.push_back(m_stream.GetPosition());
    m_stream.BeginChunk(tag, 0);
    m_stream.WriteU16(version);
    return *this;
  }
  ChunkBuilder& End() {
    m_stream.EndChunk(m_starts.back());
    m_starts.pop_back();
    return *this;
  }
  ChunkBuilder& U8(std::uint8_t v) {
    m_stream.WriteU8(v);
    return *this;
  }
  ChunkBuilder& U16(std::uint16_t v) {
    m_stream.WriteU16(v);
    return *this;
  }
  ChunkBuilder& U32(std::uint32_t v) {
    m_stream.WriteU32(v);
    return *this;
  }
  ChunkBuilder& F32(float v) {
    m_stream.WriteF32(v);
    return *this;
  }
  // The "OBGD" chunk of a persistent object with that name.
  ChunkBuilder& Named(const char* name) {
    Begin("OBGD", 1);
    m_stream.WriteString(name);
    return End();
  }
  std::vector<std::uint8_t> Bytes() const { return m_stream.GetData(); }

 private:
  framework::CMemChunkStream m_stream;
  std::vector<std::uint32_t> m_starts;
};

// ReadChunk of obj over the bytes, as an embedded object reads itself.
inline std::uint32_t ReadChunksInto(CObjGDB& obj, const std::vector<std::uint8_t>& bytes) {
  framework::CMemChunkStream in;
  in.OpenRead(bytes);
  return obj.ReadChunkFrom(&in);
}

// WriteChunk of obj into memory; the bytes, the result in *result.
inline std::vector<std::uint8_t> WrittenChunks(CObjGDB& obj, std::uint32_t* result) {
  framework::CMemChunkStream out;
  out.OpenWrite();
  *result = obj.WriteChunkTo(&out);
  return out.GetData();
}

// The offset of the first chunk with that tag in bytes, or -1.
inline long FindTag(const std::vector<std::uint8_t>& bytes, const char* tag) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (std::equal(tag, tag + 4, bytes.begin() + static_cast<long>(i))) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

// Little-endian fields of a byte image.
inline std::uint16_t U16At(const std::vector<std::uint8_t>& b, long at) {
  platform::ByteReader r(b);
  r.Skip(static_cast<std::size_t>(at));
  return r.U16();
}
inline std::uint32_t U32At(const std::vector<std::uint8_t>& b, long at) {
  platform::ByteReader r(b);
  r.Skip(static_cast<std::size_t>(at));
  return r.U32();
}

}  // namespace behaviour_test
