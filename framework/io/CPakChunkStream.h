// CPakChunkStream: the stream persistent objects read through: a loose file when there is one,
// else the file's bytes inside the nearest folder archive of the data tree.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/io/CFileChunkStream.h"

namespace framework {

// A CFileChunkStream whose read open falls back on the folder archives. The archive key is the
// path, relative to the base folder, upper-cased with '\' separators; it is looked for in the
// archive of the deepest folder the path names and then in each folder above it up to BASE.
// Positions of an archived file are those of its .PAK, so chunk sizes stay consistent with the
// stream's limit. Writing always goes to a loose file (the inherited OpenWrite).
class CPakChunkStream : public CFileChunkStream {
 public:
  // Opens `path` (relative to the working folder, the base) for reading: the loose file wins;
  // otherwise the archive entry, *length receiving its size. Errors: those of
  // CFileChunkStream::OpenRead for the loose file or the .PAK, kErrIsFolder (0x1001000B) when the path has no
  // extension and no archive holds it (it names a folder).
  uint32_t OpenRead(std::string_view path, uint32_t* length);
  // True for a loose file, an archive entry or a path answered as a folder (one without an
  // extension, whether or not that folder exists). The stream is left closed.
  bool Exists(std::string_view path);
};

}  // namespace framework
