// ComponentAdaptor: the bus methods, the signal callback and the tray sign.
#include "lobby_launcher/ComponentAdaptor.h"

#include "lobby_launcher/HarbrixIds.h"
#include "platform/ui/DialogDisplay.h"
#include "platform/ui/TrayWindowView.h"

namespace harbrix {

using platform::com::BusObject;
using platform::com::BusValues;

namespace {

// The plug-in's callback: its calls go out as signals of the component's object.
class SignalCallback final : public PluginCallback {
 public:
  // Keeps a reference only, so the bus object must outlive this callback, which the component owns
  // from Advise on.
  explicit SignalCallback(BusObject& object) : m_object(object) {}
  void SetParameter(const std::string& name, const std::string& value) override {
    m_object.Emit(kCallbackInterface, "SetParameter", {name, value});
  }
  void ExecuteCmd(const std::string& name) override { m_object.Emit(kCallbackInterface, "ExecuteCmd", {name}); }

 private:
  BusObject& m_object;
};

// The value must hold a string, or std::get throws; the "s" and "ss" signatures given in
// AddMethods state which arguments are strings. The reference points into the arguments and is
// good only as long as they are.
const std::string& Text(const BusValues& arguments, std::size_t index) {
  return std::get<std::string>(arguments[index]);
}

}  // namespace

// Methods and signals are put on the object first. The tray window is made only when a display can
// be opened; otherwise m_trayView stays null and the component is reached over the bus alone.
ComponentAdaptor::ComponentAdaptor(BusObject& object, std::unique_ptr<CDiagTolvex2Cmpt> component, HarbrixShell& shell,
                                   std::function<void(CDiagTolvex2Cmpt&)> released)
    : m_component(std::move(component)), m_tray(shell), m_released(std::move(released)) {
  AddMethods(object);
  object.AddSignal(kCallbackInterface, "SetParameter", "ss");
  object.AddSignal(kCallbackInterface, "ExecuteCmd", "s");
  if (platform::ui::OpenDialogDisplay()) {
    std::vector<platform::ui::TrayWindowView::MenuEntry> menu;
    for (const TrayIcon::MenuItem& item : m_tray.Menu()) menu.push_back({item.text, item.command});
    // The view's callback holds this adaptor's address and uses m_tray. Members are destroyed in
    // reverse order, so the view, declared after m_tray, goes before it.
    m_trayView = std::make_unique<platform::ui::TrayWindowView>(TrayIcon::kTip, std::move(menu),
                                                                [this](int command) { m_tray.OnMenuCommand(command); });
    m_trayView->Show();
  }
}

// Runs before the members are destroyed, so the component is still whole when the receiver gets
// it. HarbrixServer uses this moment to take the pointer off its list, before it would dangle.
ComponentAdaptor::~ComponentAdaptor() { m_released(*m_component); }

// The handlers hold references to the component, not shares in it, so they must not be called once
// this adaptor is gone. Each result list has to match the declared answer signature in order and
// type.
void ComponentAdaptor::AddMethods(BusObject& object) {
  CDiagTolvex2Cmpt& component = *m_component;
  object.AddMethod(kComponentInterface, "ExecuteCmd", "s", "i", [&component](const BusValues& arguments) {
    return BusValues{component.ExecuteCmd(Text(arguments, 0))};
  });
  object.AddMethod(kComponentInterface, "SetParameter", "ss", "i", [&component](const BusValues& arguments) {
    return BusValues{component.SetParameter(Text(arguments, 0), Text(arguments, 1))};
  });
  // Answers two values, "is": the result, then the text, which stays empty unless GetParameter
  // fills it.
  object.AddMethod(kComponentInterface, "GetParameter", "s", "is", [&component](const BusValues& arguments) {
    std::string value;
    const platform::com::Result result = component.GetParameter(Text(arguments, 0), &value);
    return BusValues{result, value};
  });
  // Every call makes a new callback on the same object, so two Advise calls hand the component two
  // callbacks. The cookie in the answer is what the caller later gives to Unadvise.
  object.AddMethod(kComponentInterface, "Advise", "", "iu", [&component, &object](const BusValues&) {
    std::uint32_t cookie = 0;
    const platform::com::Result result = component.Advise(std::make_unique<SignalCallback>(object), &cookie);
    return BusValues{result, cookie};
  });
  object.AddMethod(kComponentInterface, "Unadvise", "u", "i", [&component](const BusValues& arguments) {
    return BusValues{component.Unadvise(std::get<std::uint32_t>(arguments[0]))};
  });
  object.AddMethod(kComponentInterface, "ForceRemove", "", "i",
                   [&component](const BusValues&) { return BusValues{component.ForceRemove()}; });
}

}  // namespace harbrix
