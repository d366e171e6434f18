// TrayWindowView: the window, its menu bar and the forwarding of commands.
#include "platform/ui/TrayWindowView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "platform/ui/detail/FlWindows.h"

namespace platform::ui {

namespace {

constexpr int kWidth = 220;
constexpr int kHeight = 60;
constexpr int kMenuHeight = 25;

}  // namespace

TrayWindowView::TrayWindowView(const std::string& tip, std::vector<MenuEntry> menu, CommandHandler onCommand)
    : m_menu(std::move(menu)), m_onCommand(std::move(onCommand)) {
  // Items point at our own copies of the texts; each carries its index as user data.
  m_items.resize(m_menu.size() + 1);  // zeroed; the last item ends the menu
  for (std::size_t i = 0; i < m_menu.size(); ++i) {
    m_items[i].text = m_menu[i].text.c_str();
    m_items[i].callback_ = [](Fl_Widget* widget, void* index) {
      auto* view = static_cast<TrayWindowView*>(widget->user_data());
      view->ChooseEntry(reinterpret_cast<std::size_t>(index));
    };
    m_items[i].user_data_ = reinterpret_cast<void*>(i);
  }
  m_window = std::make_unique<Fl_Window>(kWidth, kHeight);
  m_window->copy_label(tip.c_str());
  auto* bar = new Fl_Menu_Bar(0, 0, kWidth, kMenuHeight);
  bar->menu(m_items.data());
  bar->user_data(this);
  auto* label = new Fl_Box(0, kMenuHeight, kWidth, kHeight - kMenuHeight);
  label->copy_label(tip.c_str());
  m_window->end();
  // The close box only hides the sign; the program goes on.
  m_window->callback([](Fl_Widget* window, void*) { window->hide(); });
}

TrayWindowView::~TrayWindowView() = default;

void TrayWindowView::Show() { detail::ShowAndWait(*m_window); }

void TrayWindowView::ChooseEntry(std::size_t index) {
  if (index < m_menu.size()) m_onCommand(m_menu[index].command);
}

FrameImage TrayWindowView::Capture() { return detail::CaptureWindow(*m_window); }

int TrayWindowView::EventDescriptor() { return fl_display != nullptr ? ConnectionNumber(fl_display) : -1; }

void TrayWindowView::HandleEvents() {
  if (fl_display != nullptr) Fl::check();
}

}  // namespace platform::ui
