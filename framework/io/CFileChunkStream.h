// CFileChunkStream: the chunk stream over a file, buffered through a 256-byte window so that
// field-by-field reads and writes cost no system call each.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "framework/io/CChunkStream.h"

namespace framework {

// Reads or writes one file at a time through a fixed window of 256 bytes. When reading, the window
// holds the file bytes [window start, window end); the file is sought only when a chunk end lies
// outside it. When writing, it holds the bytes written since window start, and a chunk's size is
// patched in the window or, once the word has reached the file, by a seek back.
// Paths are the game's ('\' or '/' separators, relative to the working folder) and are looked up
// without regard to case. The stream closes an open file when destroyed, without flushing.
class CFileChunkStream : public CChunkStream {
 public:
  static constexpr uint32_t kWindowCapacity = 256;

  CFileChunkStream() = default;
  ~CFileChunkStream() override;

  // Opens a regular file for reading and fills the window from position 0; *length (when not
  // null) receives the file length. A pipe is refused without waiting for a writer.
  // Errors: kErrOpenFailed (0x10010001) missing, not a file or not readable,
  // kErrSeekFailed (0x10010002) seek failed, kErrNoLength (0x10010003) length unavailable or over 4 GiB - 1,
  // kErrPastEnd (0x10010008) empty file. On failure the file is closed and the stream stays failed with that code.
  uint32_t OpenRead(std::string_view path, uint32_t* length);
  // Creates or truncates the file for writing (an existing file of another case is reused).
  // 0, or kErrOpenFailed (0x10010001) when it cannot be created or is no regular file (a pipe is refused without
  // waiting for a reader).
  uint32_t OpenWrite(std::string_view path);
  // Ends reading: closes the file without writing.
  void Close();
  // Ends writing: writes the bytes still in the window and closes the file. Returns the stream's
  // error code (0x10010005 when a write or the close failed).
  uint32_t CloseWrite();

  // The file a write open of the game path creates: an existing file of any case, else the name
  // inside the existing folder of any case, else the path as it is.
  static std::filesystem::path ResolveWritePath(std::string_view path);

  uint32_t Read(void* dst, uint32_t n) override;
  bool EndReadChunk(ChunkHeader* h) override;
  bool EndChunk(uint32_t start) override;
  uint32_t Write(const void* src, uint32_t n) override;

 protected:
  // Opens `file` and makes the stream read its bytes [offset, offset + size), or the whole file
  // when `wholeFile`; positions stay those of the file. The range must lie inside the file
  // (0x10010008 otherwise). Codes as OpenRead.
  uint32_t OpenReadRange(const std::filesystem::path& file, bool wholeFile, uint32_t offset, uint32_t size,
                         uint32_t* length);

 private:
  uint32_t Fill(uint32_t at);
  uint32_t Flush(uint32_t n);
  uint32_t FailWith(uint32_t code);
  void CloseFile();
  void ResetWindow();

  std::FILE* m_file = nullptr;
  std::array<uint8_t, kWindowCapacity> m_window{};
  uint32_t m_windowStart = 0;
  uint32_t m_windowEnd = kWindowCapacity;
  uint64_t m_filePosition = 0;  // where the next fread or fwrite of the file happens
};

}  // namespace framework
