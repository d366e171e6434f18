// CCorvaneCore: the component of the engine object that holds the shared math tables, the render
// context, the deformation stage and the primitive builder; every model, object and row reaches
// Corvane's services through it.
#pragma once

#include "engine3d/corvane/CCorvaneContext.h"
#include "engine3d/corvane/CCorvaneDeformStage.h"
#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvanePrimitiveBuilder.h"

class CCorvaneEngine;

// Built by the engine object: first its CCorvaneMath base (the tables), then the render context,
// the deformation stage and the primitive builder; destroyed in the reverse order. It lives exactly
// as long as the engine.
class CCorvaneCore : public CCorvaneMath {
 public:
  CCorvaneCore() = default;
  ~CCorvaneCore() override = default;

  CCorvaneContext& Context() { return m_context; }
  const CCorvaneContext& Context() const { return m_context; }
  CCorvaneDeformStage& DeformStage() { return m_deformStage; }
  CCorvanePrimitiveBuilder& PrimitiveBuilder() { return m_primitiveBuilder; }
  // The engine object that owns this core; null for a core built on its own (tests).
  CCorvaneEngine* Engine() const { return m_engine; }

 private:
  friend class CCorvaneEngine;
  CCorvaneContext m_context;
  CCorvaneDeformStage m_deformStage;
  CCorvanePrimitiveBuilder m_primitiveBuilder;
  CCorvaneEngine* m_engine = nullptr;
};
