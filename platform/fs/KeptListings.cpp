// KeptListings: the process-wide listings by folder identity, behind a lock as any thread may
// look a file up.
#include "platform/fs/KeptListings.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace platform::fs::detail {
namespace {

namespace stdfs = std::filesystem;

struct KeptListing {
  FileStamp stamp;
  std::shared_ptr<const std::vector<FolderEntry>> entries;
};

// Keyed by device and inode rather than by path, so the working folder's changes and the many
// spellings of one folder do not matter.
using Identity = std::pair<uint64_t, uint64_t>;

std::mutex& ListingsLock() {
  static std::mutex lock;
  return lock;
}

std::map<Identity, KeptListing>& Listings() {
  static std::map<Identity, KeptListing> listings;
  return listings;
}

// Whether an empty listing is the truth: an unreadable folder, or no folder at all, lists nothing
// too, and there the disk must answer each lookup.
bool IsReadableEmptyFolder(const stdfs::path& folder) {
  std::error_code ec;
  if (!stdfs::is_directory(folder, ec)) {
    return false;
  }
  const bool empty = stdfs::is_empty(folder, ec);
  return !ec && empty;
}

}  // namespace

std::shared_ptr<const std::vector<FolderEntry>> TrustedListing(const stdfs::path& folder) {
  const std::optional<FileStamp> stamp = StampOf(folder);
  if (!stamp) {
    return nullptr;
  }
  const Identity identity{stamp->device, stamp->inode};
  {
    const std::lock_guard<std::mutex> guard(ListingsLock());
    const auto kept = Listings().find(identity);
    if (kept != Listings().end() && kept->second.stamp == *stamp) {
      return kept->second.entries;
    }
  }
  // Listed after the stamp was taken: a change made meanwhile shows in the next stamp.
  auto entries = std::make_shared<const std::vector<FolderEntry>>(ListFolder(folder));
  if (entries->empty() && !IsReadableEmptyFolder(folder)) {
    return nullptr;
  }
  const std::lock_guard<std::mutex> guard(ListingsLock());
  Listings()[identity] = KeptListing{*stamp, entries};
  return entries;
}

}  // namespace platform::fs::detail
