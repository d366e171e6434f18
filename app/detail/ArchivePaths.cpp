// Path helpers of the archive manager.
#include "app/detail/ArchivePaths.h"

#include <system_error>

#include "platform/fs/Fs.h"

namespace app::detail {

namespace stdfs = std::filesystem;

namespace {

// Compares and rewrites path text, checks folder containment and writes files without replacing
// any. EqualNoCase and ArchiveKey share this fold, which leaves bytes outside a-z alone, so the
// locale has no effect. The functions that touch the disk report failure as false and do not throw
// for file system errors they receive as codes.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::string ArchiveKey(std::string_view relative) {
  std::string key(relative);
  for (char& c : key) {
    c = c == '/' ? '\\' : FoldAscii(c);
  }
  return key;
}

bool IsInside(const stdfs::path& path, const stdfs::path& base) {
  std::error_code ec;
  const stdfs::path real = stdfs::canonical(path, ec);
  if (ec) {
    return false;
  }
  const stdfs::path root = stdfs::canonical(base, ec);
  if (ec) {
    return false;
  }
  const stdfs::path relative = real.lexically_relative(root);
  // For base /data, /data/atom gives "atom" and passes, /other gives "../other" and fails; the
  // base itself gives "." and passes.
  return !relative.empty() && *relative.begin() != "..";
}

std::string NativeFolderText(std::string_view gamePath) {
  if (gamePath.empty()) {
    return {};
  }
  std::string text = platform::fs::FromGamePath(gamePath).lexically_normal().string();
  if (text.empty() || text.back() != '/') {
    text += '/';
  }
  return text;
}

bool WriteNewFile(const stdfs::path& target, std::span<const std::uint8_t> bytes) {
  // A hidden name beside the target that nothing holds, so nothing is replaced on the way.
  static unsigned counter = 0;
  stdfs::path staged = target;
  staged.replace_filename("." + target.filename().string() + ".export-" + std::to_string(counter++));
  std::error_code exists;
  // symlink_status does not follow links, so even a dangling link counts as a taken name.
  if (stdfs::exists(stdfs::symlink_status(staged, exists)) || !platform::fs::WriteFileAtomic(staged, bytes)) {
    return false;
  }
  std::error_code ec;
  // A hard link fails on an existing target, where a rename could replace it.
  stdfs::create_hard_link(staged, target, ec);
  std::error_code ignored;
  stdfs::remove(staged, ignored);
  return !ec;
}

}  // namespace app::detail
