// ServiceFile: the session bus's service file of a local server, through which the bus starts
// the server's program when a client first calls its name.
#pragma once

#include <filesystem>
#include <string>

namespace platform::com {

// "$XDG_DATA_HOME/dbus-1/services" ($HOME/.local/share when XDG_DATA_HOME is unset).
std::filesystem::path ServiceFolder();
// Writes "<busName>.service" naming the bus name and the program (an absolute path, quoted for
// the bus's command-line rules), through a temporary file and a rename; false when it cannot.
[[nodiscard]] bool WriteServiceFile(const std::string& busName, const std::filesystem::path& program);
// Removes it; true when it is gone (or was never there).
[[nodiscard]] bool RemoveServiceFile(const std::string& busName);

}  // namespace platform::com
