// quarnel-pak: packs every file below a folder of a base into the folder's archive pair, which the
// game reads when a file is not on disk: FOLDER.CAT and FOLDER.PAK inside the folder (BASE.CAT and
// BASE.PAK for the base itself).
#include <cstdio>
#include <string>

#include "framework/io/CPakWriter.h"
#include "platform/log/Log.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    platform::Log("quarnel-pak",
                  "usage: quarnel-pak BASE_FOLDER [FOLDER]\n"
                  "  FOLDER is relative to BASE_FOLDER (for example atom/ship); without it the base\n"
                  "  itself is packed. Archive keys are the file paths relative to BASE_FOLDER.");
    return 2;
  }
  const std::string folder = argc == 3 ? argv[2] : "";
  size_t count = 0;
  std::string error;
  if (!framework::CPakWriter::PackFolder(argv[1], folder, &count, &error)) {
    platform::Log("quarnel-pak", "%s", error.c_str());
    return 1;
  }
  std::printf("quarnel-pak: %zu files packed\n", count);
  return 0;
}
