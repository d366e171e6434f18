// Gives a fuzz target a temporary folder of its own, which must be empty again when the target
// ends. libFuzzer calls LLVMFuzzerInitialize before the first input, and so does the replay driver.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/log/Log.h"

namespace {

std::filesystem::path g_temporaryFolder;

// Runs after the target's own static objects have gone (it is registered before any of them is
// made): whatever they left in the temporary folder is a leak of the target.
void CheckTemporaryFolderIsEmpty() {
  std::error_code error;
  const bool empty = std::filesystem::is_empty(g_temporaryFolder, error);
  std::filesystem::remove_all(g_temporaryFolder, error);
  if (!empty) {
    platform::Log("fuzz target", "the target left files in its temporary folder");
    _exit(1);
  }
}

// Points TMPDIR at a new folder of this run.
bool UsePrivateTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  g_temporaryFolder = pattern;
  return ::setenv("TMPDIR", pattern.c_str(), 1) == 0 && std::atexit(CheckTemporaryFolderIsEmpty) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (!UsePrivateTemporaryFolder()) {
    platform::Log("fuzz target", "no temporary folder of its own");
    std::exit(1);
  }
  return 0;
}
