// SingleInstance: the single-instance guard that stands in for a named mutex: one lock file per name in the
// run-time folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/os/FileLock.h"

namespace platform::os {

// Takes the instance lock named `name` (the name the game gives its mutex, e.g.
// "Quarnel Fleetmark V1") in `folder`, by default the run-time folder. Returns the held lock, to
// be kept for the life of the program; nullopt at once when another process (or another holder
// in this one) has it, or when no lock file can be made. The kernel releases it when the holder
// dies, however it dies.
std::optional<FileLock> AcquireSingleInstance(std::string_view name);
std::optional<FileLock> AcquireSingleInstance(std::string_view name, const std::filesystem::path& folder);

// Whether another process (or holder) has the instance lock `name`, probed without creating the
// lock file; false when there is no run-time folder.
bool IsInstanceRunning(std::string_view name);
bool IsInstanceRunning(std::string_view name, const std::filesystem::path& folder);

}  // namespace platform::os
