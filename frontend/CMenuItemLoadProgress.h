// CMenuItemLoadProgress: the loading screen's bar, which follows the engine's loading progress.
#pragma once

#include <string>

#include "frontend/CMenuItemProgress.h"

class CMenuItemLoadProgress : public CMenuItemProgress {
 public:
  CMenuItemLoadProgress(CMenuMain* page, std::string identifier, std::string helpText);
  ~CMenuItemLoadProgress() override;

  // Takes the engine's loading progress (none: 0), then draws as a progress bar.
  void Draw(CRenderVirtual& device) override;
};
