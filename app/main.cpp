// quarnel: the game program's entry point: the application's start-up, main loop and shut-down.
#include <string>

#include "app/CQRNApp.h"

int main(int argc, char** argv) {
  CQRNApp app;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  }
  app.SetCommandLine(commandLine);
  if (!app.InitInstance()) {
    app.EndFailedStart();
    return 1;
  }
  app.Run();
  return app.GetExitStatus();
}
