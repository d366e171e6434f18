// ArchiveSession: the working folder and the archive manager around the generator's saves.
#include "tools/basegen/ArchiveSession.h"

#include <system_error>

#include "app/CQRNArchiveMgr.h"

namespace basegen {

bool WithGameArchive(const std::filesystem::path& game, std::string* error,
                     const std::function<bool()>& work) {
  std::error_code ec;
  const std::filesystem::path previous = std::filesystem::current_path(ec);
  std::filesystem::current_path(game, ec);
  if (ec) {
    *error = "cannot enter " + game.string() + ": " + ec.message();
    return false;
  }
  CQRNArchiveMgr* archive = new CQRNArchiveMgr();
  archive->AddRef();
  archive->OpenDefaultBase();
  const bool ok = work();
  archive->Release();
  std::filesystem::current_path(previous, ec);
  return ok;
}

}  // namespace basegen
