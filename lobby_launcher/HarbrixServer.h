// HarbrixServer: the lobby launcher's serving process: its class on the session bus, the
// components it made, and the one loop that serves the bus, the components' lobbies and the
// tray sign until something asks it to quit.
#pragma once

#include <memory>
#include <vector>

#include "lobby_launcher/HarbrixShell.h"

namespace platform::com {
class BusConnection;
class LocalServer;
}  // namespace platform::com

namespace harbrix {

class CDiagTolvex2Cmpt;

// Every request arises on the loop's own thread (a bus call, a lobby message, the tray's menu),
// so a posted request is a flag the loop reads before it waits again.
class HarbrixServer final : public HarbrixShell {
 public:
  // Takes the bus name of the class and serves until quit; the process's exit status (1 when
  // the bus or the name cannot be had).
  static int Serve();

  void PostQuit() override { m_quit = true; }
  void PostForceRemove() override { m_forceRemove = true; }
  void PostStartWaiting() override { m_waiting = true; }

 private:
  HarbrixServer() = default;
  // Until quit, or until the bus or a wait fails.
  void Run(platform::com::BusConnection& bus);

  std::vector<CDiagTolvex2Cmpt*> m_components;  // owned by the local server, newest last
  bool m_quit = false;
  bool m_forceRemove = false;
  bool m_waiting = false;
};

}  // namespace harbrix
