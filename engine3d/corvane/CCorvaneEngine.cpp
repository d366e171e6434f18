// CCorvaneEngine: the model registry, the render entries and the game's single engine object.
#include "engine3d/corvane/CCorvaneEngine.h"

#include "engine3d/corvane/CCorvaneModel.h"

CCorvaneEngine::CCorvaneEngine() : m_modelTable(std::make_unique<CCorvaneModel*[]>(kMaxModels)) {
  m_core.m_engine = this;
}

CCorvaneEngine::~CCorvaneEngine() {
  m_modelTable.reset();
  m_modelCount = 0;
  while (CCorvaneNode* model = m_modelList.RemoveHead()) delete model;
}

int CCorvaneEngine::AddModel(CCorvaneModel* model) {
  if (!model || model->Owner()) return kCorvaneNullArgument;
  if (m_modelCount >= kMaxModels) return kCorvaneRegistryFull;
  m_modelList.AddTail(model);
  // The table follows the list: a model added at its tail is the table's last (every model of a
  // race is added one by one).
  m_modelTable[m_modelCount++] = model;
  return kCorvaneOk;
}

int CCorvaneEngine::RemoveModel(CCorvaneModel* model) {
  // Only a model registered here is ours to delete.
  if (!model || !m_modelList.Contains(model)) return kCorvaneNullArgument;
  m_modelList.Remove(model);
  delete model;
  RebuildModelTable();
  return kCorvaneOk;
}

void CCorvaneEngine::RebuildModelTable() {
  m_modelCount = static_cast<int>(m_modelList.Count());
  int i = 0;
  for (CCorvaneNode* n = m_modelList.Head(); n && i < kMaxModels; n = n->Next()) {
    m_modelTable[i++] = static_cast<CCorvaneModel*>(n);
  }
}

CCorvaneModel* CCorvaneEngine::GetModel(int i) const { return i >= 0 && i < m_modelCount ? m_modelTable[i] : nullptr; }

int CCorvaneEngine::RenderModels(uint32_t flags, CCorvaneModel* model) {
  const auto renderOne = [flags](CCorvaneModel* m) { return (m->flags & kModelHidden) ? 0 : m->Render(flags); };
  if (model) return renderOne(model);
  for (CCorvaneNode* n = m_modelList.Head(); n; n = n->Next()) {
    if (const int result = renderOne(static_cast<CCorvaneModel*>(n))) return result;
  }
  return 0;
}

int CCorvaneEngine::RenderSubtree(uint32_t flags, CCorvaneModel* model, CCorvaneObject* from) {
  if (!model) return kCorvaneNullArgument;
  return model->RenderFrom(flags, from);
}

int CCorvaneEngine::UpdateSubtree(CCorvaneModel* model, CCorvaneObject* from) {
  if (!model) return kCorvaneNullArgument;
  return model->UpdateFrom(from);
}

CCorvaneEngine& TheCorvaneEngine() {
  static CCorvaneEngine engine;
  return engine;
}
