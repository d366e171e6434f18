// CorvaneDrawBudget: what a model's first draw allocates (the buffers its objects are given and what
// the caller builds on each object's grid) and the reduced detail that keeps it within a budget.
#pragma once

#include <cstdint>
#include <functional>

class CCorvaneModel;
class CCorvaneObject;
struct CorvaneGrid;

namespace corvane_budget {

// The most a model's first draw may allocate.
inline constexpr uint64_t kFirstDrawBytes = uint64_t{64} << 20;

// The bytes a caller adds for an object of that grid (none when empty).
using GridBytes = std::function<uint64_t(const CCorvaneObject&, const CorvaneGrid&)>;

// The bytes the model's objects that are drawn and have no buffers yet take at their first draw,
// with their detail factors times `scale`.
uint64_t FirstDrawBytes(const CCorvaneModel& model, float scale, const GridBytes& extra);

// When the first draw would take more than `budget`: the detail factors of those objects are scaled
// down by the largest factor (to 1/4096) with which it fits, or to 0 when nothing fits, and one log
// line says so. Objects linked by following keep sharing their u. The factor used: 1 when the
// model fitted as it was.
float FitFirstDraw(CCorvaneModel& model, uint64_t budget, const GridBytes& extra = {});

}  // namespace corvane_budget
