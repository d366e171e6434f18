// StreamResultCodes: result codes of the chunk streams, the catalogues and the persistent objects built on them.
// Streams keep the code of their first failure until they are opened again.
#pragma once

#include <cstdint>

namespace framework {

inline constexpr uint32_t kErrOpenFailed = 0x10010001;  // file cannot be opened or created
inline constexpr uint32_t kErrSeekFailed = 0x10010002;
inline constexpr uint32_t kErrNoLength = 0x10010003;   // file length unavailable
inline constexpr uint32_t kErrShortRead = 0x10010004;  // also: no open stream to read
inline constexpr uint32_t kErrShortWrite = 0x10010005;
inline constexpr uint32_t kErrPastEnd = 0x10010008;        // read or move past the end of the data
inline constexpr uint32_t kErrAlreadyFailed = 0x10010009;  // window step on a failed stream
inline constexpr uint32_t kErrIsFolder = 0x1001000B;       // the path names a folder
inline constexpr uint32_t kErrNoMemory = 0x1001000C;
inline constexpr uint32_t kErrNoStream = 0x1001000D;
inline constexpr uint32_t kErrIdNotIndexed = 0x1001000E;  // object id not in the name index
inline constexpr uint32_t kErrNoName = 0x1001000F;
inline constexpr uint32_t kErrNoCategoryFolder = 0x10010010;
inline constexpr uint32_t kErrChunkWrite = 0x10010011;
inline constexpr uint32_t kErrChunkRead = 0x10010012;
inline constexpr uint32_t kErrWrongTag = 0x10010013;
inline constexpr uint32_t kErrCatalogTag = 0x10020001;  // wrong catalogue root tag

}  // namespace framework
