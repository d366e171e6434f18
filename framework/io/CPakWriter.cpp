// CPakWriter: collecting files under archive keys and writing the .PAK/.CAT pair.
#include "framework/io/CPakWriter.h"

#include <limits>
#include <optional>
#include <span>

#include "framework/io/CChunkStream.h"
#include "platform/fs/Fs.h"

namespace framework {
namespace {

namespace stdfs = std::filesystem;

// Converts only a to z, the same letters ArchiveForm converts for a lookup, so other bytes of a
// name compare equal on both sides.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// Callers may pass null when they do not want the reason.
void SetError(std::string* error, std::string text) {
  if (error != nullptr) {
    *error = std::move(text);
  }
}

// The archive name of a folder: its own name in upper case, BASE for the base.
std::string ArchiveName(std::string_view folder) {
  const stdfs::path native = platform::fs::FromGamePath(folder);
  const std::string last = native.filename().string();
  return last.empty() || last == "." ? std::string("BASE") : UpperAscii(last);
}

// True for a name that must not be packed: hidden names and the archive pair of the folder that
// holds the file (`rootName` for files directly in the packed folder).
bool IsLeftOut(const stdfs::path& relative, const std::string& rootName) {
  // Every part of the path is tested, so a file with a plain name inside a hidden folder, such as
  // ".cache/a.bin", is left out as well.
  for (const stdfs::path& part : relative) {
    const std::string text = part.string();
    if (!text.empty() && text[0] == '.') {
      return true;
    }
  }
  const stdfs::path parent = relative.parent_path();
  // Only a pair named after its own folder is skipped: "ship/ship.pak" is left out, but
  // "ship/atom.pak" is packed like other files.
  const std::string parentName = parent.empty() ? rootName : UpperAscii(parent.filename().string());
  const std::string name = UpperAscii(relative.filename().string());
  return name == parentName + ".CAT" || name == parentName + ".PAK";
}

// The folder on disk that a game path relative to the base names, whatever its case.
std::optional<stdfs::path> ResolveFolder(const stdfs::path& base, std::string_view folder) {
  const stdfs::path relative = platform::fs::FromGamePath(folder);
  if (relative.empty() || relative == ".") {
    return base;
  }
  return platform::fs::ResolveCaseInsensitive(base / relative);
}

}  // namespace

// All checks come before the first change, so a refused file leaves both the archive bytes and the
// catalogue as they were.
bool CPakWriter::Add(std::string_view key, std::string name, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::string text(key);
  if (text.size() > kMaxTextLength || name.size() > kMaxTextLength) {
    SetError(error, "archive key or name longer than 79 characters: " + text);
    return false;
  }
  if (m_catalog.Find(text) != nullptr) {
    SetError(error, "two files give the archive key " + text);
    return false;
  }
  // The archive never grows past the 32-bit maximum, so this subtraction cannot wrap, and the size
  // and offset casts below lose nothing.
  if (bytes.size() > std::numeric_limits<uint32_t>::max() - m_pak.size()) {
    SetError(error, "archive would pass 4 GiB at " + text);
    return false;
  }
  // The offset must be taken before the bytes are appended: files of 100 and 50 bytes get offsets
  // 0 and 100.
  const auto offset = static_cast<uint32_t>(m_pak.size());
  m_pak.insert(m_pak.end(), bytes.begin(), bytes.end());
  m_catalog.Set(text, CatalogEntry{std::move(name), static_cast<uint32_t>(bytes.size()), offset});
  return true;
}

// Stops at the first file that cannot be read or added; files added before it stay in the writer,
// so after a failure the writer holds a partial folder.
bool CPakWriter::AddFolder(const stdfs::path& baseFolder, std::string_view folder, std::string* error) {
  const std::optional<stdfs::path> base = platform::fs::ResolveCaseInsensitive(baseFolder);
  const std::optional<stdfs::path> native = base ? ResolveFolder(*base, folder) : std::optional<stdfs::path>();
  if (!native) {
    SetError(error, "folder not found: " + (baseFolder / platform::fs::FromGamePath(folder)).string());
    return false;
  }
  const std::string rootName = ArchiveName(folder);
  // Keys use the folder as named on disk, so they match the paths the game will ask for.
  const stdfs::path keyFolder = native->lexically_relative(*base);
  for (const stdfs::path& relative : platform::fs::ListFilesRecursive(*native)) {
    if (IsLeftOut(relative, rootName)) {
      continue;
    }
    // For the base itself the relative folder is ".", which must not enter the key. Packing the
    // base gives "ATOM\SHIP\BOAT.QLA", and packing atom gives the same key because its folder is
    // put in front.
    const stdfs::path keyPath = keyFolder.empty() || keyFolder == "." ? relative : keyFolder / relative;
    // generic_string separates with '/' on every platform, so that is the only separator left to
    // replace.
    std::string key = UpperAscii(keyPath.generic_string());
    for (char& c : key) {
      if (c == '/') {
        c = '\\';
      }
    }
    std::optional<std::vector<uint8_t>> bytes = platform::fs::ReadWholeFile(*native / relative);
    if (!bytes) {
      SetError(error, "cannot read " + (*native / relative).string());
      return false;
    }
    // The entry keeps the file name in its case on disk while the key is upper case. Add has
    // already filled in the reason when it fails.
    if (!Add(key, relative.filename().string(), *bytes, error)) {
      return false;
    }
  }
  return true;
}

// The .PAK goes first, so when it cannot be written the existing .CAT is not touched.
bool CPakWriter::Write(const stdfs::path& pakFile, const stdfs::path& catFile, std::string* error) const {
  std::string reason;
  if (!platform::fs::WriteFileAtomic(pakFile, std::span<const uint8_t>(m_pak), &reason)) {
    SetError(error, "cannot write " + pakFile.string() + ": " + reason);
    return false;
  }
  // The collected catalogue has no file path, so its entries are copied into one made for catFile;
  // this also lets the method stay const.
  CPakCatalog catalog(catFile.string());
  for (const auto& [key, entry] : m_catalog.GetEntries()) {
    catalog.Set(key, entry);
  }
  if (catalog.Save() != 0) {
    SetError(error, "cannot write " + catFile.string());
    return false;
  }
  return true;
}

bool CPakWriter::PackFolder(const stdfs::path& baseFolder, std::string_view folder, size_t* count, std::string* error) {
  // A fresh writer makes the offsets start at 0 and limits the pair to this folder's files.
  CPakWriter writer;
  if (!writer.AddFolder(baseFolder, folder, error)) {
    return false;
  }
  const std::optional<stdfs::path> base = platform::fs::ResolveCaseInsensitive(baseFolder);
  // AddFolder has succeeded only if these same two lookups found a folder, so the results are used
  // without another test.
  const std::optional<stdfs::path> native = ResolveFolder(*base, folder);
  const std::string name = ArchiveName(folder);
  // The pair is named by the same ArchiveName that AddFolder gives to IsLeftOut, so packing the
  // folder again does not take in its own earlier archive.
  if (!writer.Write(*native / (name + ".PAK"), *native / (name + ".CAT"), error)) {
    return false;
  }
  if (count != nullptr) {
    *count = writer.GetCount();
  }
  return true;
}

}  // namespace framework
