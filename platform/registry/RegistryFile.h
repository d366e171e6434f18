// RegistryFile: the text form of one registry root on disk.
//
// Line-based and escaped so that any bytes survive in names and values:
//   quarnel-registry 1                 first line, the format version
//   key Software\QRN\Modules\harbrix    opens a key (keys above it are implied)
//   string Path /opt/qrn%20pilot        a text value of the last opened key
//   dword Verbose 00000001              a 32-bit value, 8 hexadecimal digits
//   binary Blob %00%01AB                a block of bytes
// Fields are separated by one space. In names and data every byte that is not printable ASCII,
// the space, '%' and '\' are written as %XX (two upper-case hexadecimal digits). Values that come
// before the first key line belong to the root. Empty lines and lines starting with '#' are
// skipped; a reader accepts CRLF line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/RegistryTree.h"

namespace platform::registry {

struct ParseError {
  size_t line = 0;  // 1-based
  std::string reason;
};

// The key lines a read left out, with the values under them.
struct SkippedKeys {
  size_t count = 0;
  size_t firstLine = 0;  // 1-based, when count > 0
};

// Reads a root's text into `tree` (which must be empty). false, with `error` filled when given,
// for anything that is not exactly the format above; `tree` then holds what came before. A key
// line whose path the tree refuses (a name over 255 bytes, a path over 512 names) is no error:
// that key and its values are skipped and counted in `skipped` when given.
bool ParseRegistryText(std::string_view text, RegistryTree* tree, ParseError* error = nullptr,
                       SkippedKeys* skipped = nullptr);

// Writes a tree in the format above: keys depth first in their listing order, a line for every
// key that holds values or has no subkeys (so empty keys survive; the keys between are implied),
// LF line ends.
std::string FormatRegistryText(const RegistryTree& tree);

}  // namespace platform::registry
