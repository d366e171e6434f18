// CCorvaneCore: the component of the engine object that holds the shared math tables and the
// render context; every model, object and row reaches Corvane's services through it.
#pragma once

#include "engine3d/corvane/CCorvaneContext.h"
#include "engine3d/corvane/CCorvaneMath.h"

class CCorvaneEngine;

// Built by the engine object: first its CCorvaneMath base (the tables), then the render context.
// It lives exactly as long as the engine. The deformation stage (cloth, constraints, springs) and
// the procedural primitive builder belong here too; they join when those components exist.
class CCorvaneCore : public CCorvaneMath {
 public:
  CCorvaneCore() = default;
  ~CCorvaneCore() override = default;

  CCorvaneContext& Context() { return m_context; }
  const CCorvaneContext& Context() const { return m_context; }
  // The engine object that owns this core; null for a core built on its own (tests).
  CCorvaneEngine* Engine() const { return m_engine; }

 private:
  friend class CCorvaneEngine;
  CCorvaneContext m_context;
  CCorvaneEngine* m_engine = nullptr;
};
