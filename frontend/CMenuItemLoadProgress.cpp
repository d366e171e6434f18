// CMenuItemLoadProgress: the bar at the loading progress.
#include "frontend/CMenuItemLoadProgress.h"

#include "frontend/FrontendLinks.h"

// Reuses the progress bar with a fraction that starts empty and is polled from the engine link at
// each draw.
CMenuItemLoadProgress::CMenuItemLoadProgress(CMenuMain* page, std::string identifier, std::string helpText)
    : CMenuItemProgress(page, std::move(identifier), 0.0f, std::move(helpText)) {}

CMenuItemLoadProgress::~CMenuItemLoadProgress() = default;

void CMenuItemLoadProgress::Draw(CRenderVirtual& device) {
  const frontend::EngineLink* link = frontend::GetEngineLink();
  // Must precede the base draw, which renders the quads that SetFraction resizes.
  SetFraction(link != nullptr ? link->GetProgress() : 0.0f);
  CMenuItemProgress::Draw(device);
}
