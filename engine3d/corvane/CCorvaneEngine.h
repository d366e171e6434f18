// CCorvaneEngine: the one Corvane engine object: its core and the registry of loaded models.
#pragma once

#include <cstdint>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneList.h"
#include "engine3d/corvane/CorvaneResultCodes.h"

class CCorvaneModel;
class CCorvaneObject;

// Every model that the game loads from a model file is registered here, and the renderer walks the
// registered models to draw them. The registry owns its models: RemoveModel and the destructor
// delete them. Its table lists the models in registration order for index access.
//
// The game uses one instance for the whole run, reached through TheCorvaneEngine() (a documented
// singleton of the design). More instances may be built, each with its own core (the shared math
// tables stay one copy). Single-threaded: the game thread only.
class CCorvaneEngine {
 public:
  static constexpr int kMaxModels = 2048;
  // Model flag bit: a hidden model is never rendered by RenderModels.
  static constexpr uint32_t kModelHidden = 0x40000000u;

  CCorvaneEngine();
  CCorvaneEngine(const CCorvaneEngine&) = delete;
  CCorvaneEngine& operator=(const CCorvaneEngine&) = delete;
  // Deletes every model still registered, then the core.
  virtual ~CCorvaneEngine();

  CCorvaneCore& Core() { return m_core; }

  // Registers the model at the end of the list and takes ownership. 3 for null or a model that is
  // already in a list, 0x2000b when 2048 models are registered (nothing changes; the caller keeps
  // and deletes the model), else 0.
  int AddModel(CCorvaneModel* model);
  // Unregisters and deletes the model. 3 for null or a model not registered here (nothing is
  // deleted), else 0.
  int RemoveModel(CCorvaneModel* model);
  // Rewrites the table from the list, in list order, and sets the count.
  void RebuildModelTable();

  int GetModelCount() const { return m_modelCount; }
  // The i-th registered model, null when i is not below the count.
  CCorvaneModel* GetModel(int i) const;

  // Renders every registered model in list order (model null) or just model; hidden models are
  // skipped either way. Returns the first nonzero CCorvaneModel::Render result, else 0.
  int RenderModels(uint32_t flags, CCorvaneModel* model);
  // The bone mesh's view entry: CCorvaneModel::RenderFrom (flags, from) of model; 3 for a null
  // model.
  int RenderSubtree(uint32_t flags, CCorvaneModel* model, CCorvaneObject* from);
  // CCorvaneModel::UpdateFrom (from) of model; 3 for a null model.
  int UpdateSubtree(CCorvaneModel* model, CCorvaneObject* from);

 private:
  CCorvaneCore m_core;
  int m_modelCount = 0;
  std::unique_ptr<CCorvaneModel*[]> m_modelTable;
  CCorvaneList m_modelList;
};

// The game's engine object, built on first use and destroyed at program exit.
CCorvaneEngine& TheCorvaneEngine();
