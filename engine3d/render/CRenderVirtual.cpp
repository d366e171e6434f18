// CRenderVirtual: the current device and the operations every device shares.
#include "engine3d/render/CRenderVirtual.h"

#include "engine3d/textures/CTexRAM.h"

namespace {

CRenderVirtual* g_current = nullptr;

}  // namespace

CRenderVirtual* TheRenderDevice() { return g_current; }

CRenderVirtual::~CRenderVirtual() {
  if (g_current == this) g_current = nullptr;
}

void CRenderVirtual::BecomeCurrent() { g_current = this; }

bool CRenderVirtual::UploadAllTextures() {
  bool all = true;
  // The count is read again after each step: an upload may change the registry.
  for (int i = 0; i < CTexRAM::GetCount(); ++i) {
    if (CTexRAM* texture = CTexRAM::GetAt(i)) all = UploadTexture(texture) && all;
  }
  return all;
}

bool CRenderVirtual::ReleaseAllTextures() {
  bool all = true;
  for (int i = 0; i < CTexRAM::GetCount(); ++i) {
    if (CTexRAM* texture = CTexRAM::GetAt(i)) all = ReleaseTexture(texture) && all;
  }
  return all;
}

bool CRenderVirtual::ReleaseTexture(CTexRAM*) { return true; }

void CRenderVirtual::SetShadeModeForPolygon(const RenderPrimitive& polygon) {
  SetShadeMode((polygon.flags & RenderPrimitive::kFlagTextured) != 0 ? kShadeTextured : kShadeSmooth);
}

void CRenderVirtual::BindPolygonTexture(const RenderPrimitive& polygon) {
  if (polygon.material != nullptr) {
    BindTexture(polygon.material->texture);
  } else {
    SetShadeMode(kShadeSmooth);
  }
}
