// Vertices tessellated per second for a sail-sized Corvane mesh: an open sheet of 10 rows of 12
// points, updated (shape) and tessellated into its vertex grid at several levels of detail.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "tests/support/CorvaneMeshFixture.h"

namespace {

void BM_TessellateSail(benchmark::State& state) {
  const float detail = static_cast<float>(state.range(0)) / 100.0f;
  CCorvaneCore core;
  core.Context().transformMode = CCorvaneContext::kTransformWorldPose;
  std::unique_ptr<CCorvaneObject> sail(corvane_fixture::MakeSheet(&core, 10, 12, 4.0f, 12.0f, detail, detail));
  // A flapping sail: the twist oscillator keeps the rows moving every frame.
  sail->flags |= CCorvaneObject::kTwistSense;
  sail->twistOsc.offset = 0.05f;
  for (auto _ : state) {
    sail->Update();
    core.Context().RenderObject(sail.get(), 1);
    benchmark::DoNotOptimize(sail->vertexBuffer[sail->vertexCount - 1]);
  }
  state.counters["vertices"] = sail->vertexCount;
  state.counters["vertices/s"] = benchmark::Counter(
      static_cast<double>(sail->vertexCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TessellateSail)->Arg(10)->Arg(50)->Arg(100);

}  // namespace
