// KeptListings: folder listings kept between lookups, each trusted only while its folder's stamp
// stays the one taken before it was listed, so a probe for a name costs a stamp of the folder
// instead of a walk of it on disk.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/fs/Fs.h"

namespace platform::fs::detail {

// ListFolder's result for `folder`, kept from an earlier listing while the folder's stamp has not
// changed since, listed now and kept otherwise. Null when the folder has no stamp (nothing there,
// or modified too recently to be told unchanged later) or cannot be listed (unreadable, or no
// folder at all): the caller asks the disk. The entries' sizes are those of the listing, as a file's
// size can change without its folder's stamp.
std::shared_ptr<const std::vector<FolderEntry>> TrustedListing(const std::filesystem::path& folder);

}  // namespace platform::fs::detail
