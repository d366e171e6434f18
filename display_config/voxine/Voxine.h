// Voxine: the COM class of the Glide configuration module Voxine.
#pragma once

#include <memory>

#include "display_config/module/ScreenCfgObject.h"
#include "display_config/voxine/CGlideConfig.h"
#include "display_config/voxine/IGlideCfgKRO.h"

namespace display_config {

// All Glide work of the system happens here, through one Glide runtime (the system's, which has
// no board, unless a test gives another). Registered as "Tamberlo.Voxine.1".
class Voxine final : public ScreenCfgObject<IGlideCfgKRO, CGlideConfig> {
 public:
  // The module's log folder.
  static constexpr std::string_view kLogFolder = "Logs\\Glide";

  // `runtime` must outlive the object.
  explicit Voxine(platform::glide::GlideRuntime& runtime) : ScreenCfgObject(kLogFolder), m_runtime(runtime) {}

  Result hrCreateGlideObject() override { return CreateConfig(); }
  Result boOk3DFX(int32_t* ok) override;
  Result hrActivate() override;
  Result hrDeactivate() override;
  Result hrClearBack() override;
  Result hrFlip() override;

  // The module's object creator, over the system's Glide runtime.
  static Result Create(const platform::Guid& iid, void** object);

 private:
  std::unique_ptr<CGlideConfig> NewConfig() override { return std::make_unique<CGlideConfig>(m_runtime); }

  platform::glide::GlideRuntime& m_runtime;
};

}  // namespace display_config
