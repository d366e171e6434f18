// RuntimeFolder: the per-user folder for run-time objects (lock files, sockets): $XDG_RUNTIME_DIR, or a private
// folder under /tmp when the session has none.
#pragma once

#include <filesystem>
#include <optional>

namespace platform::os {

// $XDG_RUNTIME_DIR when it names a folder; otherwise /tmp/quarnel-<uid>, created with mode 0700.
// The /tmp fallback is used only when it is a real folder owned by this user and closed to
// others, so nobody else can plant or read objects in it. nullopt when no safe folder exists.
std::optional<std::filesystem::path> RuntimeFolder();

}  // namespace platform::os
