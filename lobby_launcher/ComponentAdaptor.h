// ComponentAdaptor: one component as the plug-in sees it on the session bus: its interface's
// methods on the component's object, the plug-in's callback as the object's signals, and the
// tray sign shown while the component lives.
#pragma once

#include <functional>
#include <memory>

#include "lobby_launcher/CDiagTolvex2Cmpt.h"
#include "lobby_launcher/TrayIcon.h"
#include "platform/com/LocalServer.h"

namespace platform::ui {
class TrayWindowView;
}

namespace harbrix {

// Methods of kComponentInterface, each answering the component's result first:
//   ExecuteCmd(s) -> i; SetParameter(ss) -> i; GetParameter(s) -> is; Advise() -> iu (the
//   callback's calls then arrive as signals); Unadvise(u) -> i; ForceRemove() -> i.
// Signals of kCallbackInterface: SetParameter(ss), ExecuteCmd(s).
class ComponentAdaptor final : public platform::com::LocalServer::Instance {
 public:
  // `released` is told when the component goes.
  ComponentAdaptor(platform::com::BusObject& object, std::unique_ptr<CDiagTolvex2Cmpt> component, HarbrixShell& shell,
                   std::function<void(CDiagTolvex2Cmpt&)> released);
  ~ComponentAdaptor() override;

  CDiagTolvex2Cmpt& Component() { return *m_component; }

 private:
  void AddMethods(platform::com::BusObject& object);

  std::unique_ptr<CDiagTolvex2Cmpt> m_component;
  TrayIcon m_tray;
  std::unique_ptr<platform::ui::TrayWindowView> m_trayView;
  std::function<void(CDiagTolvex2Cmpt&)> m_released;
};

}  // namespace harbrix
