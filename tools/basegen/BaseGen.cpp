// quarnel-basegen: the command that writes the game folder the program runs from (GameFolder
// holds what goes into it).
#include <cstdio>
#include <string>

#include "platform/log/Log.h"
#include "tools/basegen/GameFolder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::Log("quarnel-basegen",
                  "usage: quarnel-basegen GAME_FOLDER\n"
                  "  writes the game folder (base/ with main.cat, its data folders and an empty\n"
                  "  Save/, the writable Photos/, PRF/ and Menu/ folders, OpenCfg.txt, Music/ and\n"
                  "  Presentation.avi); quarnel runs from it.");
    return 2;
  }
  std::string error;
  if (!basegen::WriteGameFolder(argv[1], &error)) {
    platform::Log("quarnel-basegen", "%s", error.c_str());
    return 1;
  }
  std::printf("quarnel-basegen: game folder written in %s\n", argv[1]);
  return 0;
}
