// ResultCodes: result codes of the node framework, shared by every container, parameter path and archive call.
#pragma once

namespace framework {

inline constexpr int kOk = 0;
inline constexpr int kErrNullOrNoMemory = 256;  // null argument or allocation failure
inline constexpr int kErrBadIndex = 4096;       // bad index or path, also a full path stack
inline constexpr int kErrEmptyPathStack = 4097;
inline constexpr int kErrNotFound = 8192;         // key, container or element not found
inline constexpr int kErrArchiveVersion = 12289;  // unrecognised version byte in the object archive

}  // namespace framework
