// CRender: the current render manager and its scene.
#include "engine3d/scene/CRender.h"

#include "framework/nod/CNodClassRecord.h"

DEFINE_CLASS_RECORD(CRender, CMsg)

namespace {

CRender* g_current = nullptr;

}  // namespace

CRender::CRender() { g_current = this; }

CRender::~CRender() {
  m_scene.Reset();
  if (g_current == this) {
    g_current = nullptr;
  }
}

CRender* CRender::GetCurrent() { return g_current; }

CScene* CRender::CreateScene(int, int, int, int) { return nullptr; }
