// Model files loaded per second: crafted 0xFF04 files whose objects form one long follow chain, at
// growing object counts up to the reader's limit. The time per byte should stay about the same.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "tests/support/CorvaneFollowChain.h"

namespace {

void BM_LoadFollowChain(benchmark::State& state) {
  const std::vector<uint8_t> file = corvane_fixture::FollowChainFile(static_cast<int>(state.range(0)));
  CCorvaneCore core;
  for (auto _ : state) {
    CCorvaneModel model(&core, 0);
    if (CCorvaneModelFile::Read(model, file) != 0) state.SkipWithError("the chain did not load");
    benchmark::DoNotOptimize(model.objectCount);
  }
  state.counters["file bytes"] = static_cast<double>(file.size());
  state.SetBytesProcessed(static_cast<int64_t>(file.size()) * state.iterations());
}

BENCHMARK(BM_LoadFollowChain)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(CCorvaneModelFile::kMaxObjects)
    ->Unit(benchmark::kMillisecond);

}  // namespace
