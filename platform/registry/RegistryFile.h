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
// skipped; a reader accepts CRLF line ends. A line that is not one of the forms above (edited by
// hand, or half-written by another program) is skipped but kept, and so is a key line whose key
// the tree refuses, with the lines under it: the next write of the root puts them back as they
// were, so that what one reader cannot read is not lost.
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

// The lines a read left out (1-based line numbers, meaningful when the count is above 0).
struct SkippedLines {
  // Well-formed key lines whose path the tree refuses, each with the values under it.
  size_t keys = 0;
  size_t firstKey = 0;
  // Lines of no form of the format, a key line's with the lines under it.
  size_t malformed = 0;
  size_t firstMalformed = 0;
};

// Reads a root's text into `tree` (which must be empty). false, with `error` filled when given,
// when the first line is not the format's version line. A malformed line is no error, nor is a
// key line whose path the tree refuses (a name over 255 bytes, a path over 512 names): such a line
// is kept in the tree (RegistryTree::KeepUnreadLine, or KeepUnreadKey with the lines under a key
// line) and counted in `skipped` when given.
bool ParseRegistryText(std::string_view text, RegistryTree* tree, ParseError* error = nullptr,
                       SkippedLines* skipped = nullptr);

// Writes a tree in the format above: keys depth first in their listing order, a line for every
// key that holds values or kept lines or has no subkeys (so empty keys survive; the keys between
// are implied), each key's kept lines after its values, the kept key lines with the lines under
// them last; LF line ends.
std::string FormatRegistryText(const RegistryTree& tree);

}  // namespace platform::registry
