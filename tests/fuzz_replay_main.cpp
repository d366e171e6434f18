// Replays a fuzz target's seed corpus: every file (or every file of every folder) named on the
// command line goes through LLVMFuzzerTestOneInput once, so a crash once found stays fixed. The
// target runs with a temporary folder of its own, which must be empty again when it ends.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int replayFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    platform::Log("fuzz replay", "cannot read %s", path.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return 0;
}

std::filesystem::path g_temporaryFolder;

// Runs after the target's own static objects have gone (it is registered before any of them is
// made): whatever they left in the temporary folder is a leak of the target.
void CheckTemporaryFolderIsEmpty() {
  std::error_code error;
  const bool empty = std::filesystem::is_empty(g_temporaryFolder, error);
  std::filesystem::remove_all(g_temporaryFolder, error);
  if (!empty) {
    platform::Log("fuzz replay", "the target left files in its temporary folder");
    _exit(1);
  }
}

// Points TMPDIR at a new folder of this run.
bool UsePrivateTemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quarnel-fuzz-replay-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  g_temporaryFolder = pattern;
  return ::setenv("TMPDIR", pattern.c_str(), 1) == 0 && std::atexit(CheckTemporaryFolderIsEmpty) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!UsePrivateTemporaryFolder()) {
    platform::Log("fuzz replay", "no temporary folder of its own");
    return 1;
  }
  int failures = 0;
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      std::vector<std::filesystem::path> files;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        failures += replayFile(file);
        ++replayed;
      }
    } else {
      failures += replayFile(arg);
      ++replayed;
    }
  }
  std::printf("replayed %d inputs\n", replayed);
  if (replayed == 0) {
    platform::Log("fuzz replay", "empty corpus");
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
