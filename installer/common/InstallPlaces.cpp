// InstallPlaces: the places from the environment variables.
#include "installer/common/InstallPlaces.h"

#include <cstdlib>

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
  places.desktop = FromVariable("XDG_DESKTOP_DIR");
  const stdfs::path home = FromVariable("HOME");
  if (places.desktop.empty() && !home.empty()) places.desktop = home / "Desktop";
  return places;
}

}  // namespace installer
