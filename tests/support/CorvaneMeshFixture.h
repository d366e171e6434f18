// CorvaneMeshFixture: test and benchmark meshes: Corvane objects of known rows built by hand (tubes, flat sheets and
// rows of any point count), refreshed and given buffers, ready for the render pass.
#pragma once

#include <vector>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"

namespace corvane_fixture {

// One row: closed ring or open line of the given radii, phases spread evenly round a ring (all 0
// on a line, where the signed radii place the points along x).
inline CCorvaneRow* MakeRow(CCorvaneCore* core, const std::vector<float>& radii, bool open, float v) {
  auto* row = new CCorvaneRow(core);
  row->AllocateRowPoints(static_cast<int>(radii.size()));
  if (open) row->rowFlags |= CCorvaneRow::kOpen;
  row->v = v;
  const int n = static_cast<int>(radii.size());
  for (int i = 0; i < n; ++i) {
    row->points[i].radius = radii[i];
    row->points[i].phase = open ? 0 : i * (2880 / n);
  }
  return row;
}

// An object of `rowCount` copies of the row shape, spread evenly along the length, refreshed and
// tessellation-ready at detail (u, v). The caller owns it.
inline CCorvaneObject* MakeObject(CCorvaneCore* core, int rowCount, const std::vector<float>& radii, bool open,
                                  float length, float u, float v) {
  auto* object = new CCorvaneObject(core);
  object->SetDefaults();
  object->length = object->restLength = length;
  for (int i = 0; i < rowCount; ++i) {
    const float place = rowCount > 1 ? static_cast<float>(i) / (rowCount - 1) : 0.0f;
    object->AddRow(MakeRow(core, radii, open, place));
  }
  object->UniformObjectKnots();
  object->Refresh();
  object->SetLevelOfDetail(u, v);
  return object;
}

// A tube of rings of `points` points at radius r.
inline CCorvaneObject* MakeTube(CCorvaneCore* core, int rowCount, int points, float r, float length, float u, float v) {
  return MakeObject(core, rowCount, std::vector<float>(static_cast<size_t>(points), r), false, length, u, v);
}

// A flat sheet in the plane y = 0: open rows of `points` points from x = h to x = -h.
inline CCorvaneObject* MakeSheet(CCorvaneCore* core, int rowCount, int points, float h, float length, float u,
                                 float v) {
  std::vector<float> radii(static_cast<size_t>(points));
  for (int i = 0; i < points; ++i) radii[i] = h - 2.0f * h * i / (points - 1);
  return MakeObject(core, rowCount, radii, true, length, u, v);
}

}  // namespace corvane_fixture
