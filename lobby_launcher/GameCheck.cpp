// GameCheck: the allowed ids, the registration and the file.
#include "lobby_launcher/GameCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "lobby_launcher/HarbrixIds.h"
#include "platform/dplay/ApplicationRegistry.h"

namespace harbrix {

namespace {

// Opens a parenthesis that each trace text below closes with its ")\r\n".
constexpr const char* kPrefix = "CDiagTolvex2Cmpt::CheckGameGuid (";

// The type test is needed because directories usually carry the execute bit too. stat follows
// symbolic links, so a link to a regular file passes.
bool IsRegularExecutable(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

GameCheckResult CheckGameGuid(const platform::Guid& game, const platform::registry::RegistryStore& store) {
  GameCheckResult result;
  // Decided before the registry is read: a refused id leaves `executable` empty, whatever is
  // registered.
  if (game != kDemoApplication && game != kFullApplication) {
    result.traceText = std::string(kPrefix) + "GUID refusé :" + game.Format() + ")\r\n";
    return result;
  }
  const std::vector<platform::dplay::ApplicationDesc> registered = platform::dplay::ApplicationRegistry(store).List();
  for (const platform::dplay::ApplicationDesc& desc : registered) {
    if (desc.guid != game) continue;
    // An entry without a path or file ends the search with `allowed` false and no trace text, so
    // callers must go by `allowed`.
    if (desc.path.empty() || desc.file.empty()) return result;
    // Set before the file is tested, so a refused game can still come back with its path filled
    // in.
    result.executable = (std::filesystem::path(desc.path) / desc.file).string();
    if (!std::filesystem::exists(result.executable)) {
      result.traceText = std::string(kPrefix) + "fichier non trouvé :" + result.executable + ")\r\n";
    } else if (!IsRegularExecutable(result.executable)) {
      result.traceText = std::string(kPrefix) + "fichier non exécutable :" + result.executable + ")\r\n";
    } else {
      result.allowed = true;
    }
    return result;
  }
  // Names the last registered program, not the game looked for; it is empty when nothing is
  // registered.
  const std::string lastRead = registered.empty() ? std::string() : registered.back().guid.Format();
  result.traceText = std::string(kPrefix) + "GUID DirectPlay non trouvé :" + lastRead + ")\r\n";
  return result;
}

}  // namespace harbrix
