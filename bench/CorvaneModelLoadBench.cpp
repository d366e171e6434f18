// Model files loaded per second: crafted 0xFF04 files whose objects form one long follow chain, at
// growing object counts up to the reader's limit. The time per byte should stay about the same.
// Then the game's load and first draw of the longest chain, which the first draw's memory budget
// keeps to a reduced detail: its time and the memory the model keeps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/mesh/CMdt.h"
#include "framework/nod/NodRef.h"
#include "platform/log/Log.h"
#include "tests/support/CorvaneFollowChain.h"
#include "tests/support/HeapUse.h"
#include "tests/support/TempFolder.h"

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

// The chain as a model file of a base folder, loaded by a model object and built (its first draw:
// the render pass that gives every object its buffers, and the meshes that copy them).
void BM_LoadAndFirstDrawFollowChain(benchmark::State& state) {
  constexpr std::string_view kChain = "data/corvane/chain.MDX";
  const test_support::TempFolder base;
  std::filesystem::create_directories(base / "data/corvane");
  const std::vector<uint8_t> file = corvane_fixture::FollowChainFile(static_cast<int>(state.range(0)));
  std::ofstream(base / kChain, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(base.Path());
  // The budget's line, once per load.
  const platform::LogSink previousSink = platform::SetLogSink([](std::string_view, std::string_view) {});
  double keptBytes = 0.0;
  for (auto _ : state) {
    const std::size_t before = test_support::HeapBytesInUse();
    const NodRef<CMdt> model = NodRef<CMdt>::Adopt(new CMdt());
    if (!model->LoadMeshFile(kChain.data()) || !model->Build()) state.SkipWithError("the chain did not load");
    keptBytes = static_cast<double>(test_support::HeapBytesInUse() - before);
  }
  platform::SetLogSink(previousSink);
  std::filesystem::current_path(previous);
  state.counters["kept MB"] = keptBytes / (1024.0 * 1024.0);
}

BENCHMARK(BM_LoadAndFirstDrawFollowChain)->Arg(CCorvaneModelFile::kMaxObjects)->Unit(benchmark::kMillisecond);

}  // namespace
