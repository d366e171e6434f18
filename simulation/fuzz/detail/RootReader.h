// RootReader: fuzz helpers of the sailing world's chunk readers: a persistent class whose chunk
// read runs its object-file read instead, so a fuzz target reaches the root chunk through
// ReadChunkFrom on its own bytes; the reader of a class either way; and the body every chunk
// target shares, with what a target does next with an object that read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/NodRef.h"
#include "framework/objects/CObjGDB.h"

// Behaves as Base, except that the outermost ReadChunk reads the whole object file (ReadFile);
// the ReadChunk that ReadFile calls is Base's.
template <class Base>
class RootReader : public Base {
 public:
  std::uint32_t ReadChunk() override {
    if (m_inRoot) return Base::ReadChunk();
    m_inRoot = true;
    const std::uint32_t result = Base::ReadFile();
    m_inRoot = false;
    return result;
  }

 private:
  bool m_inRoot = false;
};

// A new T that reads a whole object file (root) or its embedded chunks.
template <class T>
std::unique_ptr<CObjGDB> ChunkReader(bool root) {
  if (root) return std::make_unique<RootReader<T>>();
  return std::make_unique<T>();
}

// Reads the bytes after the first one with the reader makeReader makes from that first byte. A
// result other than 0 or a read error aborts; so does (under the sanitizers) a crash, an overrun
// or a leak. When the read gave 0, afterRead(reader, first byte) goes on with the object, which its
// reference count holds (whatever takes a reference to it keeps it alive).
template <class MakeReader, class AfterRead>
int ReadFuzzedChunks(const std::uint8_t* data, std::size_t size, MakeReader makeReader, AfterRead afterRead) {
  if (size == 0) return 0;
  framework::CMemChunkStream stream;
  if (stream.OpenRead(std::vector<std::uint8_t>(data + 1, data + size)) != 0) return 0;
  const NodRef<CObjGDB> reader = NodRef<CObjGDB>::Adopt(makeReader(data[0]).release());
  const std::uint32_t result = reader->ReadChunkFrom(&stream);
  if (result != 0 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) std::abort();
  if (result == 0) afterRead(*reader, data[0]);
  return 0;
}

template <class MakeReader>
int ReadFuzzedChunks(const std::uint8_t* data, std::size_t size, MakeReader makeReader) {
  return ReadFuzzedChunks(data, size, makeReader, [](CObjGDB&, std::uint8_t) {});
}
