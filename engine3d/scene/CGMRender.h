// CGMRender: the engine-side render manager the object factory makes: it creates the one scene
// root, named "Scene". It has no class record of its own and reports CRender's.
#pragma once

#include "engine3d/scene/CRender.h"

class CGMRender : public CRender {
 public:
  // The scene; on the first call it is made by the object factory (class CScene) and named
  // "Scene". Null while the factory cannot make one (logged; the next call tries again).
  CScene* CreateScene(int a, int b, int c, int d) override;
};
