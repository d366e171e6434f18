// RecordingChooser: a server library standing in for the display configuration chooser (and for
// any module) in the installers' tests. It appends every call it gets, and the working folder of
// each, as one line to the file named by $QUARNEL_CHOOSER_RECORD; hrShowDialog answers the number
// in $QUARNEL_CHOOSER_SHOW_RESULT (kOk when unset); hrSaveConfigToFile writes "saved" into the file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "display_config/modeprobe/IChooseModeprobeKRO.h"
#include "platform/com/InprocClassFactory.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ModuleLock.h"
#include "platform/com/ObjectBase.h"

using namespace platform::com;
using display_config::IChooseModeprobeKRO;
using platform::Guid;

#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Record(const std::string& line) {
  const char* file = std::getenv("QUARNEL_CHOOSER_RECORD");
  if (file == nullptr) return;
  std::error_code error;
  std::ofstream(file, std::ios::app) << line << " in " << std::filesystem::current_path(error).string() << "\n";
}

class RecordingChooser final : public ObjectBase<IChooseModeprobeKRO> {
 public:
  Result hrInitialize(uint8_t bits) override { return Recorded("hrInitialize " + std::to_string(bits)); }
  Result hrShowDialog() override {
    Record("hrShowDialog");
    const char* answer = std::getenv("QUARNEL_CHOOSER_SHOW_RESULT");
    return answer == nullptr ? kOk : static_cast<Result>(std::atoi(answer));
  }
  Result hrRelease() override { return Recorded("hrRelease"); }
  Result hrAddRenderOption(int32_t number, int32_t required, int32_t selected) override {
    return Recorded("hrAddRenderOption " + std::to_string(number) + " " + std::to_string(required) + " " +
                    std::to_string(selected));
  }
  Result hrSetDefaultMode(int32_t width, int32_t height) override { return Recorded("hrSetDefaultMode"); }
  Result hrSaveConfigToFile(const char* fileName) override {
    std::ofstream(fileName) << "saved";
    return Recorded(std::string("hrSaveConfigToFile ") + fileName);
  }
  Result hrLoadConfigFromFile(const char* fileName) override {
    return Recorded(std::string("hrLoadConfigFromFile ") + fileName);
  }

 private:
  static Result Recorded(const std::string& line) {
    Record(line);
    return kOk;
  }
};

Result CreateChooser(const Guid& iid, void** object) { return CreateObject<RecordingChooser>(iid, object); }

}  // namespace

RECORDING_EXPORT Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
  static InprocClassFactory factory(&CreateChooser);
  if (clsid == nullptr || iid == nullptr || object == nullptr) return kErrPointer;
  *object = nullptr;
  if (*clsid != display_config::kClsidChooseModeprobeKRO) return kErrClassNotAvailable;
  return factory.QueryInterface(*iid, object);
}

RECORDING_EXPORT Result DllCanUnloadNow() { return ModuleLock::Count() == 0 ? kOk : kFalse; }

RECORDING_EXPORT Result DllRegisterServer() {
  Record("DllRegisterServer");
  return kOk;
}

RECORDING_EXPORT Result DllUnregisterServer() {
  Record("DllUnregisterServer");
  return kOk;
}
