// Fuzz target of the chunk reader: walks arbitrary bytes as nested chunks through the memory
// stream and through the file stream's 256-byte window, which must see the same chunks and fail
// with the same code.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/io/CFileChunkStream.h"
#include "framework/io/CMemChunkStream.h"
#include "platform/log/Log.h"

namespace {

using framework::CChunkStream;
using framework::ChunkHeader;

constexpr int kMaxDepth = 8;

// Reads a chunk's version and a few fields, then walks its children; records every tag seen.
void Walk(CChunkStream& s, const ChunkHeader& parent, int depth, std::string& trace) {
  s.ReadNestedChunks(parent, [&](ChunkHeader& child) {
    trace.append(child.tag, 4);
    s.ReadVersion(&child);
    uint32_t word = 0;
    std::string text;
    if (child.tag[0] == 'T') {
      s.ReadString(text);
      trace += text;
    } else if (child.tag[0] == 'W') {
      s.ReadU32(word);
      trace += std::to_string(word);
    } else if (depth < kMaxDepth) {
      Walk(s, child, depth + 1, trace);
    }
  });
}

std::string WalkAll(CChunkStream& s) {
  std::string trace;
  ChunkHeader root;
  if (s.ReadChunkHeader(&root) && s.ReadVersion(&root)) {
    trace.append(root.tag, 4);
    Walk(s, root, 0, trace);
  }
  return trace + "#" + std::to_string(s.GetErrorCode()) + "@" + std::to_string(s.GetPosition());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  framework::CMemChunkStream memory;
  memory.OpenRead(std::vector<uint8_t>(data, data + size));
  const std::string fromMemory = WalkAll(memory);

  char path[] = "/tmp/quarnel-chunk-fuzz-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    return 0;
  }
  const bool written = size == 0 || write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  if (written) {
    framework::CFileChunkStream file;
    // An empty file fails its open; the memory stream fails its first read the same way.
    file.OpenRead(path, nullptr);
    const std::string fromFile = WalkAll(file);
    file.Close();
    if (fromFile != fromMemory) {
      platform::Log("fuzz", "file stream: %s; memory stream: %s", fromFile.c_str(), fromMemory.c_str());
      std::abort();
    }
  }
  unlink(path);
  return 0;
}
