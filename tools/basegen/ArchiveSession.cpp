// ArchiveSession: the working folder and the archive manager around the generator's saves.
#include "tools/basegen/ArchiveSession.h"

#include <system_error>

#include "app/CQRNArchiveMgr.h"
#include "framework/nod/NodRef.h"

namespace basegen {

// Makes `game` the process's current folder while `work` runs; when it cannot be entered, `work`
// is not called and `error` says why. Otherwise the result is `work`'s own.
bool WithGameArchive(const std::filesystem::path& game, std::string* error, const std::function<bool()>& work) {
  std::error_code ec;
  const std::filesystem::path previous = std::filesystem::current_path(ec);
  std::filesystem::current_path(game, ec);
  if (ec) {
    *error = "cannot enter " + game.string() + ": " + ec.message();
    return false;
  }
  bool ok = false;
  {
    // The inner block drops this reference before the previous folder is restored.
    const NodRef<CQRNArchiveMgr> archive = NodRef<CQRNArchiveMgr>::Adopt(new CQRNArchiveMgr());
    archive->OpenDefaultBase();
    ok = work();
  }
  std::filesystem::current_path(previous, ec);
  return ok;
}

}  // namespace basegen
