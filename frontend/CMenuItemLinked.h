// CMenuItemLinked: an invisible hot area laid over a choice item that steps it to its next value.
#pragma once

#include <string>

#include "frontend/CMenuItemOneInfo.h"

class CMenuItemEnum;

// It draws nothing; its sprite only gives its hit rectangle. The choice is found in the manager's
// identifier table once the whole tree exists (another kind under that name counts as missing and
// shows a box). A release of the mouse button selects the choice's next value, wrapping from the
// last to the first, which commits it.
class CMenuItemLinked : public CMenuItemOneInfo {
 public:
  CMenuItemLinked(CMenuMain* page, std::string identifier, std::string targetIdentifier, std::string helpText);
  ~CMenuItemLinked() override;

  void ResolveLink() override;
  void Draw(CRenderVirtual& device) override;
  void OnMouseUp(float x, float y, float dx, float dy) override;
  int GetKind() const override;

 private:
  std::string m_targetIdentifier;
  CMenuItemEnum* m_target = nullptr;  // its page holds it
};
