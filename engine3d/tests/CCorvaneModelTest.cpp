// Models: the order of the update, pose and draw passes, dirty tracking, skipped objects, the
// object tree and table, attachment and its errors, names, and the object factory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

// A model that records every object that its update and draw passes visit, with the child's
// world position as seen at that moment (to show when the pose pass ran).
class RecordingModel : public CCorvaneModel {
 public:
  struct Visit {
    char pass;  // 'U' update, 'D' draw
    int id;
    CorvaneVec3 world;
  };

  explicit RecordingModel(CCorvaneCore* core) : CCorvaneModel(core, 0) {}

  std::vector<Visit> visits;

 protected:
  void UpdateObject(CCorvaneObject* object) override {
    visits.push_back({'U', object->id, object->worldPose.t});
    CCorvaneModel::UpdateObject(object);
  }
  void DrawObject(CCorvaneObject* object) override {
    visits.push_back({'D', object->id, object->worldPose.t});
    CCorvaneModel::DrawObject(object);
  }
};

class CCorvaneModelTest : public ::testing::Test {
 protected:
  // Gives an object of the model the shape of a small tube with its buffers.
  void Shape(CCorvaneObject* object) {
    object->SetDefaults();
    object->length = object->restLength = 1.0f;
    for (int i = 0; i < 3; ++i) {
      object->AddRow(corvane_fixture::MakeRow(object->core, {1.0f, 1.0f, 1.0f, 1.0f}, false, i * 0.5f));
    }
    object->UniformObjectKnots();
    object->Refresh();
    object->SetLevelOfDetail(0.0f, 0.0f);
  }

  // Root 0 with children 1 and 2; child 3 under 1.
  void BuildTree(CCorvaneModel& model) {
    Shape(model.Root());
    for (auto [parent, id] : {std::pair{0, 1}, {0, 2}, {1, 3}}) {
      Shape(model.CreateChild(parent, id));
    }
    ASSERT_EQ(model.BuildObjectTable(), 0);
  }

  static std::string Order(const RecordingModel& model) {
    std::string order;
    for (const RecordingModel::Visit& v : model.visits) order += v.pass + std::to_string(v.id);
    return order;
  }

  CCorvaneCore m_core;
};

TEST_F(CCorvaneModelTest, PassesRunUpdateThenPosesThenDraw) {
  RecordingModel model(&m_core);
  BuildTree(model);
  CCorvaneObject* child = model.FindRef(1);
  child->restPosition = {1.0f, 0.0f, 0.0f};
  model.Root()->flags |= CCorvaneObject::kTwistSense;
  model.Root()->restTwist = 0.25f;  // the root's update turns child 1 to (0, 1, 0)

  ASSERT_EQ(model.Render(0), 0);
  // Every object once per pass, parents before children, children in list order; all updates
  // before any draw.
  EXPECT_EQ(Order(model), "U0U1U3U2D0D1D3D2");
  // The update saw the old world pose; the draw saw the one the pose pass computed from it.
  EXPECT_NEAR(model.visits[1].world.y, 0.0f, 1e-6f);
  EXPECT_NEAR(model.visits[5].world.x, 0.0f, 1e-5f);
  EXPECT_NEAR(model.visits[5].world.y, 1.0f, 1e-5f);
  // Child 3 sits under child 1 at its local origin: its world pose followed in the same pass.
  EXPECT_NEAR(model.visits[6].world.y, 1.0f, 1e-5f);
  // The draw pass counted what it drew and left every object clean.
  const int perObject = model.Root()->triangleCount;
  EXPECT_EQ(model.trianglesDrawn, 4 * perObject);
  EXPECT_EQ(model.verticesDrawn, 4 * model.Root()->vertexCount);
  for (CCorvaneObject* o : model.objectTable) EXPECT_EQ(o->dirty, 0);
  EXPECT_EQ(m_core.Context().currentModel, &model);
}

TEST_F(CCorvaneModelTest, EngineRendersRegisteredModels) {
  CCorvaneEngine engine;
  auto* model = new RecordingModel(&engine.Core());
  BuildTree(*model);
  ASSERT_EQ(engine.AddModel(model), 0);
  model->SetContextMode(CCorvaneContext::kTransformWorldPose);
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, nullptr), 0);
  EXPECT_EQ(Order(*model), "U0U1U3U2D0D1D3D2");
  model->visits.clear();
  EXPECT_EQ(engine.RenderSubtree(CCorvaneModel::kRenderForce, model, model->FindRef(3)), 0);
  EXPECT_EQ(Order(*model), "U3D3");
  model->flags |= CCorvaneModel::kHidden;
  model->visits.clear();
  EXPECT_EQ(engine.RenderModels(CCorvaneModel::kRenderForce, model), 0);
  EXPECT_EQ(Order(*model), "");
}

TEST_F(CCorvaneModelTest, CleanModelRendersOnlyWhenForced) {
  RecordingModel model(&m_core);
  BuildTree(model);
  model.Render(0);
  model.visits.clear();
  model.Render(0);
  EXPECT_EQ(Order(model), "");
  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(Order(model), "U0U1U3U2D0D1D3D2");
  model.visits.clear();
  model.FindRef(3)->dirty = 1;
  model.Render(CCorvaneModel::kRenderSkipUpdate);
  EXPECT_EQ(Order(model), "D0D1D3D2");
}

TEST_F(CCorvaneModelTest, SkippedObjectsStillLeadToTheirChildren) {
  RecordingModel model(&m_core);
  BuildTree(model);
  model.FindRef(1)->flags |= CCorvaneObject::kSkipped;
  model.FindRef(2)->flags |= CCorvaneObject::kDisabled;
  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(Order(model), "U0U3D0D3");
}

TEST_F(CCorvaneModelTest, RenderFromWalksOneSubtree) {
  RecordingModel model(&m_core);
  BuildTree(model);
  model.RenderFrom(CCorvaneModel::kRenderForce, model.FindRef(1));
  EXPECT_EQ(Order(model), "U1U3D1D3");
}

TEST_F(CCorvaneModelTest, ReuseVerticesSkipsTessellation) {
  CCorvaneModel model(&m_core, 0);
  BuildTree(model);
  model.Render(CCorvaneModel::kRenderForce);
  CCorvaneObject* root = model.Root();
  const float before = root->vertexBuffer[0].x;
  root->rowTable[0]->points[0].radius = 5.0f;
  model.Render(CCorvaneModel::kRenderForce | CCorvaneModel::kRenderReuseVertices);
  EXPECT_EQ(root->vertexBuffer[0].x, before);
  EXPECT_EQ(model.reuseVertices, 1);
  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_NE(root->vertexBuffer[0].x, before);
}

TEST_F(CCorvaneModelTest, SpringPassRunsOnlyForSpringModels) {
  for (bool springs : {true, false}) {
    CCorvaneModel model(&m_core, 0);
    BuildTree(model);
    if (springs) model.flags |= CCorvaneModel::kSprings;
    CCorvaneObject* leaf = model.FindRef(3);
    leaf->springAngles = {100.0f, 0.0f, 0.0f};
    model.Render(CCorvaneModel::kRenderSprings);
    if (springs) {
      EXPECT_LT(leaf->springAngles.x, 100.0f);  // pulled toward its parent's
    } else {
      EXPECT_EQ(leaf->springAngles.x, 100.0f);
    }
  }
}

TEST_F(CCorvaneModelTest, RebuildPendingRaisesTheFlagForOnePass) {
  CCorvaneModel model(&m_core, 0);
  model.rebuildPending = 1;
  model.Render(0);
  EXPECT_EQ(model.rebuildPending, 0);
  EXPECT_EQ(m_core.Context().geometryRebuilt, 0);
}

TEST_F(CCorvaneModelTest, TreeIdsAndTable) {
  CCorvaneModel model(&m_core, 0);
  EXPECT_EQ(model.FindRef(0), model.Root());
  CCorvaneObject* a = model.CreateChild(0, 5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->parent, model.Root());
  EXPECT_EQ(model.CreateChild(0, 5), nullptr);  // id in use
  EXPECT_EQ(model.CreateChild(9, 6), nullptr);  // no such parent
  CCorvaneObject* b = model.CreateChild(5, 6);
  ASSERT_EQ(model.BuildObjectTable(), 0);
  ASSERT_EQ(model.objectCount, 3);
  EXPECT_EQ(model.objectTable[2], b);
  EXPECT_EQ(b->parentIndex, 1);
  EXPECT_EQ(model.Root()->parentIndex, -1);
  // A parent that is not one of the model's objects.
  CCorvaneObject stranger(&m_core);
  b->parent = &stranger;
  EXPECT_EQ(model.BuildObjectTable(), CCorvaneModel::kBadAttachment);
  b->parent = a;
}

TEST_F(CCorvaneModelTest, LinkFollowersResolvesFollowedIds) {
  CCorvaneModel model(&m_core, 0);
  CCorvaneObject* a = model.CreateChild(0, 1);
  CCorvaneObject* b = model.CreateChild(1, 2);
  CCorvaneObject* c = model.CreateChild(0, 3);
  b->flags |= CCorvaneObject::kFollows;  // followed id 0: its parent
  c->flags |= CCorvaneObject::kFollows;
  c->followedId = 2 + 1;  // object 2
  model.LinkFollowers();
  EXPECT_EQ(b->followed, a);
  EXPECT_EQ(a->follower, b);
  EXPECT_EQ(c->followed, b);
  EXPECT_EQ(b->follower, c);
  EXPECT_FALSE(c->flags & CCorvaneObject::kFollowsNone);
  EXPECT_TRUE(c->flags & CCorvaneObject::kNoFollowerBit25);
  c->followedId = 99 + 1;  // no such object
  model.LinkFollowers();
  EXPECT_EQ(c->followed, nullptr);
  EXPECT_EQ(b->follower, nullptr);
}

TEST_F(CCorvaneModelTest, AttachObjectPlacesAndNamesObjects) {
  CCorvaneModelBuilder builder(&m_core, 1);
  std::unique_ptr<CCorvaneModel> model(builder.model);
  ASSERT_NE(model, nullptr);
  model->Root()->length = 2.0f;

  // Fresh ids start after the root's.
  auto* first = new CCorvaneObject(&m_core);
  ASSERT_EQ(builder.AttachObject("mast", first, 0, 0, CCorvaneModelBuilder::kAttachNewId), 0);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(first->parent, model->Root());

  // At the parent's tip.
  auto* tip = new CCorvaneObject(&m_core);
  ASSERT_EQ(builder.AttachObject("boom", tip, 0, 7, CCorvaneModelBuilder::kAttachAtParentTip), 0);
  EXPECT_NEAR(tip->localPose.t.z, -2.0f, 1e-6f);
  EXPECT_EQ(tip->restPosition.z, tip->localPose.t.z);

  // A world pose expressed relative to a moved parent.
  first->localPose.t = {0.0f, 4.0f, 0.0f};
  auto* placed = new CCorvaneObject(&m_core);
  placed->localPose.t = {0.0f, 5.0f, 0.0f};
  ASSERT_EQ(builder.AttachObject("sail", placed, 1, 8, 0), 0);
  EXPECT_NEAR(placed->localPose.t.y, 1.0f, 1e-6f);

  // Errors leave the model as it was; the caller keeps the object.
  auto* extra = new CCorvaneObject(&m_core);
  EXPECT_EQ(builder.AttachObject(nullptr, extra, 0, 7, 0), CCorvaneModel::kIdInUse);
  EXPECT_EQ(builder.AttachObject(nullptr, extra, 42, 9, 0), CCorvaneModel::kParentNotFound);
  EXPECT_EQ(builder.AttachObject(nullptr, extra, -1, 9, 0), CCorvaneModel::kBadAttachment);
  EXPECT_EQ(builder.AttachObject(nullptr, nullptr, 0, 9, 0), 3);
  // An object of the model cannot be attached a second time.
  EXPECT_EQ(builder.AttachObject(nullptr, model->Root(), -1, 9, 0), CCorvaneModel::kBadAttachment);
  EXPECT_EQ(builder.AttachObject(nullptr, tip, 1, 9, 0), CCorvaneModel::kBadAttachment);
  delete extra;
  EXPECT_EQ(model->objectCount, 4);

  // Every name survives later attachments.
  EXPECT_TRUE(model->flags & CCorvaneModel::kHasNames);
  EXPECT_EQ(model->FindRef(1)->name, "mast");
  EXPECT_EQ(model->FindRef(7)->name, "boom");
  EXPECT_EQ(model->FindRef(8)->name, "sail");
}

TEST_F(CCorvaneModelTest, AttachReplacesALoneRootAndMarksFollowers) {
  CCorvaneModelBuilder builder(&m_core, 1);
  std::unique_ptr<CCorvaneModel> model(builder.model);
  // The lone root cannot replace itself.
  EXPECT_EQ(builder.AttachObject(nullptr, model->Root(), -1, 4, 0), CCorvaneModel::kBadAttachment);
  auto* root = new CCorvaneObject(&m_core);
  ASSERT_EQ(builder.AttachObject(nullptr, root, -1, 4, CCorvaneModelBuilder::kAttachDisabled), 0);
  EXPECT_EQ(model->Root(), root);
  EXPECT_EQ(root->flags & CCorvaneObject::kDisabled, CCorvaneObject::kDisabled);
  EXPECT_EQ(model->FindRef(4), root);
  auto* follower = new CCorvaneObject(&m_core);
  ASSERT_EQ(builder.AttachObject(nullptr, follower, 4, 5, CCorvaneModelBuilder::kAttachFollows), 0);
  // The parent is disabled, yet the link is recorded by the model's follow resolution.
  EXPECT_TRUE(follower->flags & CCorvaneObject::kFollows);
  EXPECT_EQ(follower->followed, root);
}

// Every follow link of the model is returned by the other side.
void ExpectLinksAgree(const CCorvaneModel& model) {
  for (CCorvaneObjectRef* r = model.FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    const CCorvaneObject* o = r->object;
    if (o->followed) EXPECT_EQ(o->followed->follower, o) << "object " << o->id;
    if (o->follower) EXPECT_EQ(o->follower->followed, o) << "object " << o->id;
  }
}

TEST_F(CCorvaneModelTest, TwoFollowersOfOneTargetLeaveOneLinkAndTheModelGoesCleanly) {
  // Objects 1 and 2 both name the root as the object they follow, by attachment or by the ids
  // stored in a file. The first in model order keeps the link; deleting the model then touches no
  // object already deleted (ASan checks the reads).
  for (bool attach : {true, false}) {
    SCOPED_TRACE(attach ? "attached as followers" : "resolved from followed ids");
    CCorvaneModelBuilder builder(&m_core, 1);
    std::unique_ptr<CCorvaneModel> model(builder.model);
    Shape(model->Root());
    for (int id : {1, 2}) {
      if (attach) {
        auto* object = new CCorvaneObject(&m_core);
        Shape(object);
        ASSERT_EQ(builder.AttachObject(nullptr, object, 0, id, CCorvaneModelBuilder::kAttachFollows), 0);
      } else {
        CCorvaneObject* object = model->CreateChild(0, id);
        Shape(object);
        object->flags |= CCorvaneObject::kFollows;
        object->followedId = 0 + 1;
      }
    }
    model->LinkFollowers();
    ExpectLinksAgree(*model);
    EXPECT_EQ(model->Root()->follower, model->FindRef(1));
    EXPECT_EQ(model->FindRef(1)->followed, model->Root());
    EXPECT_EQ(model->FindRef(2)->followed, nullptr);
    EXPECT_FALSE(model->FindRef(2)->flags & CCorvaneObject::kFollows);
    // Resolving again changes nothing.
    model->LinkFollowers();
    EXPECT_EQ(model->FindRef(1)->followed, model->Root());
    EXPECT_EQ(model->FindRef(2)->followed, nullptr);
  }
}

TEST_F(CCorvaneModelTest, AFollowMadeAtRunTimeSurvivesLaterAttachments) {
  CCorvaneModelBuilder builder(&m_core, 1);
  std::unique_ptr<CCorvaneModel> model(builder.model);
  Shape(model->Root());
  auto attach = [&](int id, uint32_t flags) {
    auto* object = new CCorvaneObject(&m_core);
    Shape(object);
    EXPECT_EQ(builder.AttachObject(nullptr, object, 0, id, flags), 0);
    return object;
  };
  CCorvaneObject* a = attach(1, 0);
  CCorvaneObject* b = attach(2, CCorvaneModelBuilder::kAttachFollows);  // follows its parent
  ASSERT_EQ(b->followed, model->Root());
  b->Follow(a);
  attach(3, 0);  // resolves every stored followed id again
  EXPECT_EQ(b->followed, a);
  EXPECT_EQ(a->follower, b);
  EXPECT_EQ(model->Root()->follower, nullptr);
  ExpectLinksAgree(*model);
  // Following the parent again is stored as such.
  b->Follow(nullptr);
  attach(4, 0);
  EXPECT_EQ(b->followed, model->Root());
  EXPECT_EQ(a->follower, nullptr);
  ExpectLinksAgree(*model);
}

TEST_F(CCorvaneModelTest, AttachingAnObjectDropsItsFormerLinksOnBothSides) {
  CCorvaneModelBuilder builder(&m_core, 1);
  std::unique_ptr<CCorvaneModel> model(builder.model);
  Shape(model->Root());
  auto* leader = new CCorvaneObject(&m_core);
  auto trailer = std::make_unique<CCorvaneObject>(&m_core);
  Shape(leader);
  Shape(trailer.get());
  trailer->Follow(leader);
  ASSERT_EQ(leader->follower, trailer.get());
  ASSERT_EQ(builder.AttachObject(nullptr, leader, 0, 1, 0), 0);
  EXPECT_EQ(leader->follower, nullptr);
  EXPECT_EQ(trailer->followed, nullptr);
  // Neither side's spans reach into the other's rows any more.
  for (const CCorvaneObject* o : {leader, trailer.get()}) {
    for (const CorvaneObjectSpan& span : o->spanTable) {
      for (const CCorvaneRow* row : {span.a, span.b, span.c}) EXPECT_EQ(row->Owner(), &o->rows);
    }
  }
  model.reset();  // the leader goes first; the trailer must not reach it afterwards
  trailer.reset();
}

TEST_F(CCorvaneModelTest, FactoryMakesRefreshedPrimitives) {
  CCorvaneModelBuilder builder(&m_core, 0);
  EXPECT_EQ(builder.model, nullptr);
  CCorvanePrimitiveDesc desc;
  desc.rowCount = 4;
  desc.pointCount = 5;
  desc.radiusFactor = 0.1f;
  desc.size = 10.0f;
  for (int type : {1, 3, 6}) {
    desc.type = type;
    std::unique_ptr<CCorvaneObject> object(builder.CreateObject(&desc));
    ASSERT_NE(object, nullptr) << type;
    EXPECT_EQ(object->core, &m_core);
    EXPECT_EQ(object->rowCount, 4);
    // Refreshed: row knots even, the last exactly 1, the ends marked and spans planned.
    EXPECT_FLOAT_EQ(object->rowTable[1]->knot, 1.0f / 3.0f);
    EXPECT_EQ(object->rowTable[3]->knot, 1.0f);
    EXPECT_EQ(object->rowTable[3]->points[0].knot, 0.0f);
    EXPECT_TRUE(object->rowTable[0]->rowFlags & CCorvaneRow::kFirstRow);
    EXPECT_FALSE(object->spanTable.empty());
    // And ready to draw.
    m_core.Context().RenderObject(object.get(), 1);
    for (int i = 0; i < object->vertexCount; ++i) {
      ASSERT_TRUE(std::isfinite(object->vertexBuffer[i].x)) << type;
    }
  }
  // Unknown types and descriptions the builder refuses (a sphere of an odd row count).
  for (int type : {0, 4, 7, 100, -1}) {
    desc.type = type;
    EXPECT_EQ(builder.CreateObject(&desc), nullptr) << type;
  }
  desc.type = 2;
  desc.rowCount = 7;
  EXPECT_EQ(builder.CreateObject(&desc), nullptr);
  EXPECT_EQ(builder.CreateObject(nullptr), nullptr);
}

TEST_F(CCorvaneModelTest, ProgressiveBuildAddsOneItemPerPass) {
  CCorvaneModel model(&m_core, 0);
  model.flags |= CCorvaneModel::kProgressiveBuild;
  CCorvaneModelItem item;
  item.parentId = 0;
  item.id = 1;
  item.size = 3.0f;
  item.flags = 0x100000u;
  model.items.push_back(item);
  item.parentId = 1;
  item.id = 2;
  item.flags = 0;
  model.items.push_back(item);
  item.parentId = 77;  // no such parent: dropped
  item.id = 3;
  model.items.push_back(item);

  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(model.builtCount, 1);
  CCorvaneObject* first = model.FindRef(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent, model.Root());
  EXPECT_EQ(first->sharedBuffers, 1);
  EXPECT_EQ(static_cast<void*>(first->vertexBuffer), m_core.Context().sharedVertices);
  EXPECT_EQ(first->springAngles.x, 40.0f);
  EXPECT_EQ(first->tessRows, 1);
  EXPECT_EQ(first->dirty, 0);  // drawn in the pass that built it

  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(model.builtCount, 2);
  ASSERT_NE(model.FindRef(2), nullptr);
  EXPECT_EQ(model.FindRef(2)->parent, first);
  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(model.builtCount, 3);
  EXPECT_EQ(model.FindRef(3), nullptr);
  EXPECT_EQ(model.objectCount, 3);
  model.Render(CCorvaneModel::kRenderForce);
  EXPECT_EQ(model.builtCount, 3);
}

TEST_F(CCorvaneModelTest, PrimitiveKindCarriesADescription) {
  CCorvaneModel model(&m_core, 1);
  auto* root = dynamic_cast<CCorvanePrimitiveObject*>(model.Root());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->desc.rowCount, 3);
  EXPECT_FLOAT_EQ(root->desc.size, 100.0f);
  EXPECT_NE(dynamic_cast<CCorvanePrimitiveObject*>(model.CreateChild(0, 1)), nullptr);
}

}  // namespace
