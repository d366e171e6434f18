// Voxine: the board check and test steps of the Glide configuration class, and its creator.
#include "display_config/voxine/Voxine.h"

namespace display_config {

Voxine::Result Voxine::boOk3DFX(int32_t* ok) {
  // The board check's bool becomes 1 or 0 here because ok points to an int32_t.
  return Answer(ok, [](CGlideConfig& config) { return config.CheckBoard() ? 1 : 0; });
}

Voxine::Result Voxine::hrActivate() {
  return Act([](CGlideConfig& config) { return config.Activate(); });
}

Voxine::Result Voxine::hrDeactivate() {
  return Act([](CGlideConfig& config) { return config.Deactivate(); });
}

Voxine::Result Voxine::hrClearBack() {
  // Act takes a lambda that yields a bool, so the step reports true once ClearBack returns; hrFlip
  // does the same.
  return Act([](CGlideConfig& config) {
    config.ClearBack();
    return true;
  });
}

Voxine::Result Voxine::hrFlip() {
  return Act([](CGlideConfig& config) {
    config.Flip();
    return true;
  });
}

Voxine::Result Voxine::Create(const platform::Guid& iid, void** object) {
  // SystemRuntime supplies the reference that the constructor keeps in m_runtime.
  return platform::com::CreateObject<Voxine>(iid, object, platform::glide::SystemRuntime());
}

}  // namespace display_config
