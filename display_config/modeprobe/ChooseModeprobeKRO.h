// ChooseModeprobeKRO: the COM class of the display configuration chooser Modeprobe.
#pragma once

#include <memory>
#include <string_view>

#include "display_config/modeprobe/ChooserModules.h"
#include "display_config/modeprobe/ChooserServices.h"
#include "display_config/modeprobe/IChooseModeprobeKRO.h"
#include "platform/com/ObjectBase.h"

namespace display_config {

// Holds the five module slots and the chosen interface value (2 at creation and after
// hrRelease). Its creation clears and creates the log folder "LOGS\Modeprobe". Registered as
// "Tamberlo.DirectX.1".
class ChooseModeprobeKRO final : public platform::com::ObjectBase<IChooseModeprobeKRO> {
 public:
  static constexpr std::string_view kLogFolder = "LOGS\\Modeprobe";
  static constexpr std::string_view kCaption = "Configuration";

  explicit ChooseModeprobeKRO(std::unique_ptr<ChooserServices> services);

  Result hrInitialize(uint8_t bits) override;
  Result hrShowDialog() override;
  Result hrRelease() override;
  Result hrAddRenderOption(int32_t number, int32_t required, int32_t selected) override;
  Result hrSetDefaultMode(int32_t width, int32_t height) override;
  Result hrSaveConfigToFile(const char* fileName) override;
  Result hrLoadConfigFromFile(const char* fileName) override;

  // The module's object creator, over the system's services.
  static Result Create(const platform::Guid& iid, void** object);

 private:
  // Creates the object of `clsid` into `slot` (emptied first): its IUnknown, then `Interface`.
  template <typename Interface>
  bool CreateInto(const platform::Guid& clsid, platform::com::ComRef<Interface>* slot);
  // Calls `call` on every present module in slot order; the first failure code ends it.
  template <typename Call>
  Result ForEachModule(Call call);
  Result LoadPair();

  std::unique_ptr<ChooserServices> m_services;  // before the modules: they go first
  ChooserModules m_modules;
  uint8_t m_chosen;
};

}  // namespace display_config
