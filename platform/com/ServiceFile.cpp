// ServiceFile: writing and removing the service file.
#include "platform/com/ServiceFile.h"

#include <cstdlib>
#include <fstream>

#include "platform/log/Log.h"

namespace platform::com {

namespace stdfs = std::filesystem;

namespace {

// Keeps the per-user file through which the session bus finds a server's program. Writing and
// removing both derive the path from the bus name here, so a server has to be removed under the
// name it was written with. New content goes to a ".tmp" sibling first and is then renamed over
// the target, so the bus never reads a half-written file.
stdfs::path FileOf(const std::string& busName) { return ServiceFolder() / (busName + ".service"); }

// Double quotes, with '"', '\', '$' and '`' escaped, as the bus reads an Exec line.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

}  // namespace

stdfs::path ServiceFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative or empty XDG_DATA_HOME counts as unset, and the folder below HOME is used instead.
  if (data != nullptr && *data == '/') return stdfs::path(data) / "dbus-1" / "services";
  const char* home = std::getenv("HOME");
  return stdfs::path(home != nullptr ? home : "/") / ".local" / "share" / "dbus-1" / "services";
}

bool WriteServiceFile(const std::string& busName, const stdfs::path& program) {
  const stdfs::path file = FileOf(busName);
  const stdfs::path temporary = file.string() + ".tmp";
  std::error_code error;
  stdfs::create_directories(file.parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "[D-BUS Service]\nName=" << busName << "\nExec=" << Quoted(program.string()) << "\n";
    if (!out.flush()) {
      Log("com", "cannot write %s", temporary.c_str());
      return false;
    }
  }
  stdfs::rename(temporary, file, error);
  if (error) {
    Log("com", "cannot install %s: %s", file.c_str(), error.message().c_str());
    stdfs::remove(temporary, error);
    return false;
  }
  return true;
}

bool RemoveServiceFile(const std::string& busName) {
  std::error_code error;
  // The return value is also false for a missing file, so success is judged by the error code
  // alone.
  stdfs::remove(FileOf(busName), error);
  return !error;
}

}  // namespace platform::com
