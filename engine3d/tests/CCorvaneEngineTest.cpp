// Tests of the Corvane engine object: model registry limits and errors, table order, the render
// entries and the ownership of registered models.
#include "engine3d/corvane/CCorvaneEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine3d/corvane/CCorvaneModel.h"

namespace {

// Counts the objects it draws and its own deletion.
class SpyModel : public CCorvaneModel {
 public:
  SpyModel(CCorvaneCore* core, int* deleted) : CCorvaneModel(core, 0), m_deleted(deleted) {}
  // Runs when an engine deletes a registered model or a unique_ptr lets go of a refused one, so
  // both paths count alike. The counter is only borrowed and must outlive the model.
  ~SpyModel() override {
    if (m_deleted) ++*m_deleted;
  }
  int drawn = 0;

 protected:
  // Counts the call before handing it to the base class, so a model with a root and no children
  // adds 1 for each pass that draws it.
  void DrawObject(CCorvaneObject* object) override {
    ++drawn;
    CCorvaneModel::DrawObject(object);
  }

 private:
  int* m_deleted;
};

class CorvaneEngineTest : public ::testing::Test {
 protected:
  // The caller owns the result until AddModel returns 0. After that the engine deletes it, and a
  // caller that deleted it too would free it twice.
  SpyModel* NewModel() { return new SpyModel(&engine.Core(), &deleted); }

  // Declared before the engine because members are destroyed in reverse order: the engine goes
  // first, and the models it deletes still increment a live counter.
  int deleted = 0;
  CCorvaneEngine engine;
};

TEST_F(CorvaneEngineTest, RegistryHolds2048ModelsAndRefusesThe2049th) {
  std::vector<CCorvaneModel*> added;
  // Filling up to kMaxModels and then expecting a count of 2048 ties the constant to that number.
  for (int i = 0; i < CCorvaneEngine::kMaxModels; ++i) {
    CCorvaneModel* m = NewModel();
    ASSERT_EQ(engine.AddModel(m), 0) << i;
    added.push_back(m);
  }
  EXPECT_EQ(engine.GetModelCount(), 2048);
  // Held by a unique_ptr because a refused model stays with the caller; release() gives it up only
  // in the later call that has room for it.
  std::unique_ptr<SpyModel> extra(NewModel());
  EXPECT_EQ(engine.AddModel(extra.get()), kCorvaneRegistryFull);
  // Pins the numeric value behind kCorvaneRegistryFull, so renumbering the constant fails here.
  EXPECT_EQ(engine.AddModel(extra.get()), 0x2000b);
  EXPECT_EQ(engine.GetModelCount(), 2048);
  EXPECT_EQ(extra->Owner(), nullptr);  // not registered: the caller keeps and deletes it
  EXPECT_EQ(engine.GetModel(0), added.front());
  EXPECT_EQ(engine.GetModel(2047), added.back());
  EXPECT_EQ(engine.GetModel(2048), nullptr);
  EXPECT_EQ(engine.GetModel(-1), nullptr);
  // A removal makes room again.
  EXPECT_EQ(engine.RemoveModel(added[7]), 0);
  EXPECT_EQ(engine.AddModel(extra.release()), 0);
  EXPECT_EQ(engine.GetModelCount(), 2048);
}

TEST_F(CorvaneEngineTest, RemovingAModelShiftsTheTableAndDeletesIt) {
  std::vector<CCorvaneModel*> added;
  for (int i = 0; i < 8; ++i) {
    added.push_back(NewModel());
    ASSERT_EQ(engine.AddModel(added.back()), 0);
  }
  EXPECT_EQ(engine.RemoveModel(added[5]), 0);
  EXPECT_EQ(deleted, 1);
  // Mirrors the expected shift: after index 5 goes, the models once at 6 and 7 sit at 5 and 6, and
  // the rest keep their places.
  added.erase(added.begin() + 5);
  ASSERT_EQ(engine.GetModelCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(engine.GetModel(i), added[i]) << i;
  // Removes the first entry, then the last. Seven models become added[1] to added[6], then
  // added[1] to added[5], so index 4 must hold added[5]. The deleted pointers stay in the vector
  // but are not used again.
  EXPECT_EQ(engine.RemoveModel(added[0]), 0);
  EXPECT_EQ(engine.GetModel(0), added[1]);
  EXPECT_EQ(engine.RemoveModel(added[6]), 0);
  EXPECT_EQ(engine.GetModelCount(), 5);
  EXPECT_EQ(engine.GetModel(4), added[5]);
}

TEST_F(CorvaneEngineTest, NullAndForeignModelsAreRefusedWithoutHarm) {
  EXPECT_EQ(engine.AddModel(nullptr), kCorvaneNullArgument);
  // RemoveModel answers 3 for null, for a model that was never registered and for one held by
  // another engine. AddModel gives the same 3 for a model registered here or elsewhere.
  EXPECT_EQ(engine.RemoveModel(nullptr), 3);
  CCorvaneModel* mine = NewModel();
  ASSERT_EQ(engine.AddModel(mine), 0);
  EXPECT_EQ(engine.AddModel(mine), 3);  // already registered
  EXPECT_EQ(engine.GetModelCount(), 1);

  // Never registered: nothing is unlinked or deleted.
  std::unique_ptr<SpyModel> stray(NewModel());
  EXPECT_EQ(engine.RemoveModel(stray.get()), 3);
  // Registered in another engine: that engine keeps it.
  CCorvaneEngine other;
  CCorvaneModel* theirs = new SpyModel(&other.Core(), &deleted);
  ASSERT_EQ(other.AddModel(theirs), 0);
  EXPECT_EQ(engine.RemoveModel(theirs), 3);
  EXPECT_EQ(engine.AddModel(theirs), 3);
  // Stays 0 because none of the refusals may delete a model: stray still belongs to its
  // unique_ptr, and theirs to the other engine.
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(other.GetModel(0), theirs);
  EXPECT_EQ(engine.GetModelCount(), 1);
  EXPECT_EQ(engine.GetModel(0), mine);
}

TEST_F(CorvaneEngineTest, DestructionDeletesTheModelsStillRegistered) {
  // Lives outside the inner block because the local engine's destructor deletes models that write
  // to it. RemoveModel accounts for one deletion and the closing brace for the other two, giving
  // 3.
  int gone = 0;
  {
    CCorvaneEngine local;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(local.AddModel(new SpyModel(&local.Core(), &gone)), 0);
    ASSERT_EQ(local.RemoveModel(local.GetModel(1)), 0);
    EXPECT_EQ(gone, 1);
  }
  EXPECT_EQ(gone, 3);
}

TEST_F(CorvaneEngineTest, RenderModelsVisitsVisibleModelsInOrderAndSkipsHiddenOnes) {
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, nullptr), 0);  // empty registry

  SpyModel* visible = NewModel();
  SpyModel* hidden = NewModel();
  // The flag is looked at on each render, not at registration: clearing it further down makes the
  // same registered model draw without adding it again.
  hidden->flags |= CCorvaneEngine::kModelHidden;
  ASSERT_EQ(engine.AddModel(visible), 0);
  ASSERT_EQ(engine.AddModel(hidden), 0);

  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, nullptr), 0);
  EXPECT_EQ(visible->drawn, 1);  // its root
  EXPECT_EQ(hidden->drawn, 0);
  // A skipped model does not become the current one: hidden is last in the table, yet the context
  // still names visible.
  EXPECT_EQ(engine.Core().Context().currentModel, visible);

  // Not even when it is passed explicitly.
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, hidden), 0);
  EXPECT_EQ(hidden->drawn, 0);
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, visible), 0);
  EXPECT_EQ(visible->drawn, 2);

  hidden->flags &= ~CCorvaneEngine::kModelHidden;
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, nullptr), 0);
  EXPECT_EQ(hidden->drawn, 1);
  EXPECT_EQ(engine.Core().Context().currentModel, hidden);  // list order: visible, then hidden
}

TEST_F(CorvaneEngineTest, RenderSubtreeDrawsFromTheGivenObject) {
  SpyModel* model = NewModel();
  ASSERT_EQ(engine.AddModel(model), 0);
  // The arguments are parent id, then new id. The tree is root 0 with children 1 and 3, and 2
  // below 1, so starting from object 1 draws 1 and 2.
  CCorvaneObject* child = model->CreateChild(0, 1);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(model->CreateChild(1, 2), nullptr);
  ASSERT_NE(model->CreateChild(0, 3), nullptr);
  EXPECT_EQ(engine.RenderSubtree(CCorvaneModel::kRenderForce, model, child), 0);
  EXPECT_EQ(model->drawn, 2);  // the child and its own child, not the root or the sibling
  // A valid object does not make up for a null model; the call is refused with an error code.
  EXPECT_EQ(engine.RenderSubtree(4, nullptr, child), kCorvaneNullArgument);
}

TEST(CorvaneEngineGlobalTest, OneGameEngineWhoseCoreKnowsIt) {
  CCorvaneEngine& engine = TheCorvaneEngine();
  // Two calls must give the same address, so callers share one engine and its state instead of
  // getting copies.
  EXPECT_EQ(&engine, &TheCorvaneEngine());
  EXPECT_EQ(engine.Core().Engine(), &engine);
  const CCorvaneContext& context = engine.Core().Context();
  EXPECT_EQ(context.transformMode, CCorvaneContext::kTransformIdentity);
  EXPECT_EQ(context.objectMatrix.m[0], 1.0f);
  EXPECT_GE(CCorvaneMath::InstanceCount(), 2);  // the core and the context
}

}  // namespace
