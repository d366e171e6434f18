// The first draw's memory budget: a crafted follow chain whose first render pass would take far more
// than 64 MB of buffers is drawn at the reduced detail that fits, said in one log line, its chain
// still sharing one detail; a model within the budget keeps its detail; the bytes counted are the
// bytes the pass allocates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CorvaneDrawBudget.h"
#include "tests/support/CorvaneFollowChain.h"
#include "tests/support/HeapUse.h"
#include "tests/support/LogCapture.h"

namespace {

constexpr std::uint64_t kBudget = corvane_budget::kFirstDrawBytes;
// Far less than one object's buffers at the chain's detail.
constexpr std::size_t kSlack = 64 * 1024;

// Each object's detail factors in model order.
std::vector<float> DetailsU(const CCorvaneModel& model) {
  std::vector<float> details;
  for (const CCorvaneObject* o : model.objectTable) details.push_back(o->detailU);
  return details;
}

TEST(CorvaneDrawBudgetTest, AFirstDrawOverTheBudgetIsDrawnAtTheDetailThatFitsAndOneWithinKeepsItsOwn) {
  struct Case {
    int objects;
    bool reduced;
  };
  // About 0.9 MB of buffers per object at the chain's detail: 16 objects fit, 256 take 230 MB.
  for (const Case c : {Case{16, false}, Case{256, true}}) {
    SCOPED_TRACE(c.objects);
    CCorvaneCore core;
    CCorvaneModel model(&core, 0);
    ASSERT_EQ(CCorvaneModelFile::Read(model, corvane_fixture::FollowChainFile(c.objects)), 0);
    const std::vector<float> before = DetailsU(model);
    const std::uint64_t asked = corvane_budget::FirstDrawBytes(model, 1.0f, {});
    EXPECT_EQ(asked > kBudget, c.reduced);

    test_support::LogCapture log;
    const std::size_t heapBefore = test_support::HeapBytesInUse();
    model.Render(CCorvaneModel::kRenderForce);
    const std::size_t taken = test_support::HeapBytesInUse() - heapBefore;
    EXPECT_EQ(log.lines.size(), c.reduced ? 1u : 0u) << log.Text();
    if (c.reduced) {
      EXPECT_LE(taken, kBudget);
      // Reduced no further than the budget asks.
      EXPECT_GT(taken, kBudget / 2);
      EXPECT_LT(model.objectTable.front()->detailU, before.front());
      EXPECT_EQ(DetailsU(model), std::vector<float>(before.size(), model.objectTable.front()->detailU))
          << "the chain shares one detail";
    } else {
      EXPECT_EQ(DetailsU(model), before);
      // What was counted is what the pass allocated, give or take the passes' own small needs.
      EXPECT_GE(taken, asked);
      EXPECT_LT(taken, asked + asked / 10);
    }
    for (const CCorvaneObject* o : model.objectTable) ASSERT_NE(o->vertexBuffer, nullptr);

    // The next passes find every buffer made: nothing more is said, no buffer made again.
    const std::size_t heapAfterFirst = test_support::HeapBytesInUse();
    model.Render(CCorvaneModel::kRenderForce);
    EXPECT_EQ(log.lines.size(), c.reduced ? 1u : 0u);
    EXPECT_LT(test_support::HeapBytesInUse(), heapAfterFirst + kSlack);
  }
}

TEST(CorvaneDrawBudgetTest, WhatACallerBuildsOnEachGridCountsAndNothingFittingDrawsTheLeastDetail) {
  CCorvaneCore core;
  CCorvaneModel model(&core, 0);
  ASSERT_EQ(CCorvaneModelFile::Read(model, corvane_fixture::FollowChainFile(8)), 0);
  // Eight objects fit the budget alone, not with a caller's megabyte per vertex.
  ASSERT_LE(corvane_budget::FirstDrawBytes(model, 1.0f, {}), kBudget);
  const corvane_budget::GridBytes perVertex = [](const CCorvaneObject&, const CorvaneGrid& grid) {
    return static_cast<std::uint64_t>(grid.vertexCount) << 20;
  };
  test_support::LogCapture log;
  EXPECT_EQ(corvane_budget::FitFirstDraw(model, kBudget, perVertex), 0.0f);
  EXPECT_EQ(log.lines.size(), 1u);
  for (const CCorvaneObject* o : model.objectTable) {
    EXPECT_EQ(o->detailU, 0.0f);
    EXPECT_EQ(o->detailV, 0.0f);
    EXPECT_EQ(o->vertexCount, o->GridAt(0.0f, 0.0f).vertexCount);
  }
}

}  // namespace
