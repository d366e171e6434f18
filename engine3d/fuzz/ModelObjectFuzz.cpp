// Fuzz target of the model object file (".MDT"): the input is read as the whole object file of a
// model object (root chunk, name chunk, model id and path, trees and mesh parts). The model path
// may only name files inside the base (where one model lies). Every input must give 0, 1 (the
// model does not load), 0x10010012 or 0x10010013, never a crash, an overrun, a leak or a file
// opened outside the base.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine3d/fuzz/GraphicsFuzzSupport.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/ModelPaths.h"
#include "framework/io/CMemChunkStream.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/NodRef.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const graphics_fuzz::InBase inBase;
  framework::CMemChunkStream in;
  if (in.OpenRead(std::vector<uint8_t>(data, data + size)) != 0) return 0;
  NodRef<CMdt> model = NodRef<CMdt>::Adopt(new CMdt());
  framework::ChunkHeader root;
  std::uint32_t result = framework::kErrChunkRead;
  if (in.ReadChunkHeader(&root) && in.ReadVersion(&root)) result = model->ReadChunkFrom(&in);
  if (result != 0 && result != 1 && result != framework::kErrChunkRead && result != framework::kErrWrongTag) {
    std::abort();
  }
  if (result == 0 && !model_paths::StaysInBase(model->GetModelPath())) std::abort();
  return 0;
}
