// CPakChunkStream: the loose-file-first open with the folder-archive fallback.
#include "framework/io/CPakChunkStream.h"

#include <string>

#include "framework/io/CDataFolder.h"
#include "framework/io/StreamResultCodes.h"

namespace framework {
namespace {

// Upper case with '\' separators, as archive keys are stored.
std::string ArchiveForm(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '/') {
      c = '\\';
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

}  // namespace

uint32_t CPakChunkStream::OpenRead(std::string_view path, uint32_t* length) {
  // The loose file's error code is kept, since it is the final answer when no archive has the key
  // either.
  const uint32_t loose = CFileChunkStream::OpenRead(path, length);
  if (loose == 0) {
    return 0;
  }
  const size_t slash = path.find_last_of("/\\");
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot before the last separator belongs to a folder name: "a.b\ship" has no extension.
  const bool hasExtension = dot != std::string_view::npos && dot >= nameStart;
  const std::string key = ArchiveForm(path);
  std::string folder = ArchiveForm(path.substr(0, nameStart));
  // Without an extension the whole path may name a folder, so "atom/ship" is searched from folder
  // "ATOM\SHIP\" with key "ATOM\SHIP".
  if (!hasExtension) {
    folder = key;
    if (!folder.empty() && folder.back() != '\\') {
      folder += '\\';
    }
  }
  const DataTreeMatch match = FindInDataTree(folder, key, GetDataTreeRoot(), !hasExtension);
  if (match.entry != nullptr) {
    // The entry stores size first and offset second, while OpenReadRange takes the offset before
    // the size.
    return OpenReadRange(match.folder->GetPakFile(), false, match.entry->second, match.entry->first, length);
  }
  if (!hasExtension) {
    m_errorCode = kErrIsFolder;
    return kErrIsFolder;
  }
  return loose;
}

bool CPakChunkStream::Exists(std::string_view path) {
  // The test is a real open, so it replaces the stream's earlier state.
  if (OpenRead(path, nullptr) == 0) {
    Close();
    return true;
  }
  return GetErrorCode() == kErrIsFolder;
}

}  // namespace framework
