// StubOpener: a desktop opener of the tests' own: an executable "xdg-open" in a folder (put alone
// on PATH by the test) that writes its first argument into the file "opened" of that folder, the
// file appearing whole once written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fs/Fs.h"

namespace test_support {

// Writes the opener into `folder`; false when it cannot be written.
inline bool WriteStubOpener(const std::filesystem::path& folder) {
  const std::string partial = (folder / "opened.tmp").string();
  const std::string opened = (folder / "opened").string();
  const std::filesystem::path stub = folder / "xdg-open";
  const std::string script =
      "#!/bin/sh\nprintf '%s' \"$1\" > \"" + partial + "\" && /bin/mv \"" + partial + "\" \"" + opened + "\"\n";
  if (!platform::fs::WriteFileAtomic(stub, std::string_view(script))) return false;
  std::error_code error;
  std::filesystem::permissions(stub, std::filesystem::perms::owner_all, error);
  return !error;
}

// What the opener of `folder` was given, once it has run; none before.
inline std::optional<std::string> StubOpenerArgument(const std::filesystem::path& folder) {
  const auto bytes = platform::fs::ReadWholeFile(folder / "opened");
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace test_support
