// TrayIcon: the logic of the sign that the lobby launcher runs: its tip, its one-item menu and
// what choosing an item does. The toolkit's window that shows it is platform/ui's.
#pragma once

#include <string>
#include <vector>

#include "lobby_launcher/HarbrixShell.h"

namespace harbrix {

class TrayIcon {
 public:
  static constexpr const char* kTip = "Direct Play Launcher";
  static constexpr int kCloseCommand = 32768;

  struct MenuItem {
    std::string text;
    int command = 0;
  };

  explicit TrayIcon(HarbrixShell& shell) : m_shell(shell) {}

  std::vector<MenuItem> Menu() const { return {{"Close", kCloseCommand}}; }
  // Any menu command asks the most recent component to end its sessions and the program.
  void OnMenuCommand(int command) { m_shell.PostForceRemove(); }

 private:
  HarbrixShell& m_shell;
};

}  // namespace harbrix
