// TrayWindowView: the FLTK stand-in for a tray icon: a small window with the icon's tip as its
// title and a menu bar with the icon's menu, which forwards the chosen command.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/FrameImage.h"

class Fl_Window;
class Fl_Menu_Bar;
struct Fl_Menu_Item;

namespace platform::ui {

// The display must be open (OpenDialogDisplay) before a view is made. One thread (the
// toolkit's); the owner's loop polls EventDescriptor and calls HandleEvents.
class TrayWindowView {
 public:
  struct MenuEntry {
    std::string text;
    int command = 0;
  };
  using CommandHandler = std::function<void(int command)>;

  TrayWindowView(const std::string& tip, std::vector<MenuEntry> menu, CommandHandler onCommand);
  ~TrayWindowView();
  TrayWindowView(const TrayWindowView&) = delete;
  TrayWindowView& operator=(const TrayWindowView&) = delete;

  // Shows the window and waits until it is on screen.
  void Show();
  // The user's choice of the menu's entry `index`, for the toolkit's callback and scripted runs.
  void ChooseEntry(std::size_t index);
  // The window's client area as it is on screen; empty when it is not shown.
  FrameImage Capture();

  // The display connection's descriptor (readable when events wait), and the handling of
  // whatever waits, without blocking.
  static int EventDescriptor();
  static void HandleEvents();

 private:
  std::vector<MenuEntry> m_menu;
  CommandHandler m_onCommand;
  std::vector<Fl_Menu_Item> m_items;
  std::unique_ptr<Fl_Window> m_window;
};

}  // namespace platform::ui
