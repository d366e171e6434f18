// InstallPlaces: the places from the environment variables.
#include "installer/common/InstallPlaces.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/Fs.h"

namespace installer {

namespace {

namespace stdfs = std::filesystem;

// An absolute path from a variable; empty when unset, empty or relative (the desktop rules ignore
// relative ones).
stdfs::path FromVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  const stdfs::path path(value);
  return path.is_absolute() ? path.lexically_normal() : stdfs::path();
}

// The desktop of the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/.config/user-dirs.dirs): its line XDG_DESKTOP_DIR="$HOME/..." or ="/...". Empty when there
// is no such file or line, or the value is neither.
stdfs::path UserDirsDesktop(const stdfs::path& home) {
  stdfs::path config = FromVariable("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home / ".config";
  if (config.empty()) return {};
  const std::optional<std::vector<std::string>> lines = platform::fs::ReadTextLines(config / "user-dirs.dirs");
  if (!lines) return {};
  constexpr std::string_view kEntry = "XDG_DESKTOP_DIR=\"";
  constexpr std::string_view kHome = "$HOME";
  for (const std::string& line : *lines) {
    const std::string_view text(line);
    if (!text.starts_with(kEntry) || text.size() < kEntry.size() + 1 || text.back() != '"') continue;
    const std::string_view value = text.substr(kEntry.size(), text.size() - kEntry.size() - 1);
    const std::string_view belowHome = value.substr(value.starts_with(kHome) ? kHome.size() : 0);
    if (belowHome.size() < value.size() && (belowHome.empty() || belowHome.front() == '/'))
      return home.empty() ? home : stdfs::path(home.string() + std::string(belowHome)).lexically_normal();
    const stdfs::path path{std::string(value)};
    return path.is_absolute() ? path.lexically_normal() : stdfs::path();
  }
  return {};
}

stdfs::path DataFolder() {
  const stdfs::path data = FromVariable("XDG_DATA_HOME");
  if (!data.empty()) return data;
  const stdfs::path home = FromVariable("HOME");
  return home.empty() ? home : home / ".local" / "share";
}

}  // namespace

InstallPlaces InstallPlaces::FromEnvironment() {
  InstallPlaces places;
  const stdfs::path data = DataFolder();
  places.root = FromVariable("QUARNEL_INSTALL_ROOT");
  if (places.root.empty() && !data.empty()) places.root = data / "quarnel";
  if (!data.empty()) places.programs = data / "applications";
  const stdfs::path home = FromVariable("HOME");
  places.desktop = FromVariable("XDG_DESKTOP_DIR");
  if (places.desktop.empty()) places.desktop = UserDirsDesktop(home);
  if (places.desktop.empty() && !home.empty()) places.desktop = home / "Desktop";
  return places;
}

}  // namespace installer
