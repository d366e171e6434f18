// CorvaneDrawBudget: the first draw's bytes and the detail scale that fits them into a budget.
#include "engine3d/corvane/CorvaneDrawBudget.h"

#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "platform/log/Log.h"

namespace corvane_budget {
namespace {

// Halvings of the scale's search: a factor to 1/4096.
constexpr int kSearchSteps = 12;
constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;

// The objects whose buffers the next draw makes: drawn (neither disabled nor skipped) and without.
template <class Visit>
void ForEachObjectToBuffer(const CCorvaneModel& model, Visit visit) {
  for (CCorvaneObjectRef* r = model.FirstReference(); r; r = static_cast<CCorvaneObjectRef*>(r->Next())) {
    CCorvaneObject* o = r->object;
    if (o->vertexBuffer || (o->flags & (CCorvaneObject::kDisabled | CCorvaneObject::kSkipped)) != 0) continue;
    visit(*o);
  }
}

}  // namespace

uint64_t FirstDrawBytes(const CCorvaneModel& model, float scale, const GridBytes& extra) {
  uint64_t bytes = 0;
  ForEachObjectToBuffer(model, [&](const CCorvaneObject& o) {
    const CorvaneGrid grid = o.GridAt(o.detailU * scale, o.detailV * scale);
    bytes += o.BufferBytes(grid) + (extra ? extra(o, grid) : 0);
  });
  return bytes;
}

float FitFirstDraw(CCorvaneModel& model, uint64_t budget, const GridBytes& extra) {
  const uint64_t full = FirstDrawBytes(model, 1.0f, extra);
  if (full <= budget) return 1.0f;
  // The bytes only grow with the scale: the largest scale that fits lies between these two.
  float fits = 0.0f;
  float over = 1.0f;
  for (int i = 0; i < kSearchSteps; ++i) {
    const float middle = (fits + over) * 0.5f;
    (FirstDrawBytes(model, middle, extra) <= budget ? fits : over) = middle;
  }
  int objects = 0;
  ForEachObjectToBuffer(model, [&](CCorvaneObject& o) {
    o.detailU *= fits;
    o.detailV *= fits;
    o.ApplyLevelOfDetail();
    o.ComputeSeams();
    ++objects;
  });
  platform::Log("corvane",
                "the first draw of %d objects of a model would take %.0f MB, more than %.0f MB: drawn at %.1f %% of "
                "their detail (%.0f MB)",
                objects, static_cast<double>(full) / kBytesPerMegabyte, static_cast<double>(budget) / kBytesPerMegabyte,
                fits * 100.0, static_cast<double>(FirstDrawBytes(model, 1.0f, extra)) / kBytesPerMegabyte);
  return fits;
}

}  // namespace corvane_budget
