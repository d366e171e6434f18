// quarnel: the game program's entry point: the application's start-up, main loop and shut-down.
#include "app/CQRNApp.h"

int main() {
  CQRNApp app;
  if (!app.InitInstance()) {
    app.EndFailedStart();
    return 1;
  }
  app.Run();
  return 0;
}
