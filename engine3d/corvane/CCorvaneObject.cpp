// CCorvaneObject: lifecycle, rows and children, follow links, rebuilds, level of detail, buffers,
// triangle list, texture mapping and seams.
#include "engine3d/corvane/CCorvaneObject.h"

#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/corvane/CorvaneKnots.h"

namespace {

// Detail factors live in [0, 1]; NaN counts as 0 so it can never reach a count.
float ClampUnit(float x) {
  // The test is negated on purpose: each comparison with NaN is false, so NaN takes the return
  // here, while a plain x <= 0 test would let it through and std::min would hand it back.
  if (!(x > 0.0f)) return 0.0f;
  return std::min(x, 1.0f);
}

// Tessellation samples per row in the shared row area: the largest column count plus 2, so a
// borrowed slice never overflows whatever the level of detail becomes.
constexpr int kSharedRowStride = 130;

}  // namespace

CCorvaneObject::CCorvaneObject(CCorvaneCore* c) : core(c) {}

CCorvaneObject::~CCorvaneObject() {
  // Runs while the rows still exist: the neighbours' span tables can point at them, and the
  // re-planning in DropLinks walks this object's own rowTable.
  DropLinks();
  // The children belong to the model; they only leave this object's list.
  for (CCorvaneNode* n = children.Head(); n; n = n->Next()) {
    static_cast<CCorvaneObject*>(n)->parent = nullptr;
  }
  // Unlinking waits until the walk above is over, because the walk reads each child's Next().
  children.RemoveAll();
  while (CCorvaneNode* n = rows.RemoveHead()) delete n;
  while (CCorvaneNode* n = deformers.RemoveHead()) {
    auto* d = static_cast<CCorvaneDeformer*>(n);
    // A morph target is deleted here only when the deformer's state says it owns it; any other
    // target is left alone. It goes before the deformer, which holds the only pointer used to
    // reach it.
    if (d->type == CCorvaneDeformer::kMorphTarget && (d->state & CCorvaneDeformer::kOwnsTarget)) {
      delete d->target;
    }
    delete d;
  }
}

void CCorvaneObject::DropLinks() {
  // Remembered before the pointers are cleared, since the final re-plan is needed only if a link
  // existed.
  const bool linked = followed || follower;
  // The neighbours re-plan without this object's rows, and this object without theirs.
  if (followed && followed->follower == this) {
    // The pointer is cleared first because RefreshLinks and PlanTessellation both read it: the
    // first then sets the no-follower bits, the second no longer takes rows from this object.
    followed->follower = nullptr;
    followed->RefreshLinks();
    followed->PlanTessellation();
  }
  if (follower && follower->followed == this) {
    follower->followed = nullptr;
    follower->flags &= ~kFollows;
    follower->RefreshLinks();
    follower->PlanTessellation();
  }
  followed = nullptr;
  follower = nullptr;
  if (linked) PlanTessellation();
}

// Touches neither rows, children and follow links nor the detail factors, colours, pinch values
// and lengths; those keep what they held.
void CCorvaneObject::SetDefaults() {
  anglesA = {};
  anglesB = {};
  restPosition = {};
  dynamicOffset = {};
  localPose = {};
  worldPose = {};
  coneAngles[0] = 1440.0f;
  coneAngles[1] = 720.0f;
  coneAngles[2] = 0.0f;
  lengthOsc = {0.0f, 0.0f, 0.4f, 0.8f};
  morphInertia = 0.5f;
  morphGain = 1.0f;
  scale = restScale = 1.0f;
  scaleOsc = {0.0f, 0.0f, 0.1f, 0.9f};
  twist = restTwist = 0.0f;
  twistOsc = {0.0f, 0.0f, 0.1f, 0.9f};
  transparency = 0.0f;
  brightness = 1.0f;
  texUOffset = texVOffset = 0.0f;
  texUScale = texVScale = 1.0f;
  std::fill(std::begin(clothParams), std::end(clothParams), 0.0f);
  flags = 0;
}

// --- structure ---------------------------------------------------------------------------------

void CCorvaneObject::AddRow(CCorvaneRow* row) {
  // Only the count is updated here; rowTable lacks the new row until RebuildRowTable runs.
  if (rows.AddTail(row)) rowCount = static_cast<int32_t>(rows.Count());
}

void CCorvaneObject::AddChild(CCorvaneObject* child) {
  // The parent is set only when the list took the child, so the pointer and the list membership
  // agree.
  if (children.AddTail(child)) child->parent = this;
}

CCorvaneObject* CCorvaneObject::FirstChild() const { return static_cast<CCorvaneObject*>(children.Head()); }

// Without a parent, Next() would step through whatever other list holds the object, and those
// elements are not siblings.
CCorvaneObject* CCorvaneObject::NextSibling() const { return parent ? static_cast<CCorvaneObject*>(Next()) : nullptr; }

int CCorvaneObject::RowNumber(const CCorvaneRow* row) const {
  int n = 1;
  for (CCorvaneNode* r = rows.Head(); r; r = r->Next(), ++n) {
    if (r == row) return n;
  }
  return 0;
}

CCorvaneRow* CCorvaneObject::RowAt(short n) const {
  short i = 1;
  for (CCorvaneNode* r = rows.Head(); r; r = r->Next(), ++i) {
    if (i == n) return static_cast<CCorvaneRow*>(r);
  }
  return nullptr;
}

void CCorvaneObject::UniformRowListKnots() {
  // Works on rowTable, not on the row list, so the table must be current; UniformObjectKnots
  // rebuilds it first. The vector holds at least one value, even for an object without rows. Five
  // rows get 0, 0.25, 0.5, 0.75 and 1.
  const int n = static_cast<int>(rowTable.size());
  std::vector<float> knots(static_cast<size_t>(std::max(n, 1)));
  UniformValues(knots.data(), n);
  for (int i = 0; i < n; ++i) rowTable[i]->knot = knots[i];
}

void CCorvaneObject::UniformObjectKnots() {
  RebuildRowTable();
  UniformRowListKnots();
  for (CCorvaneRow* row : rowTable) row->UniformRowKnots();
}

// --- rebuilds ----------------------------------------------------------------------------------

void CCorvaneObject::Refresh() {
  // The order matters: the steps after RebuildRowTable walk the table, ApplyLevelOfDetail needs
  // the rows to choose the grid, and ComputeSeams reads the point u values and writes into the row
  // spans, so it follows both the texture mapping and the level of detail.
  RefreshLinks();
  MarkEnds();
  RebuildRowTable();
  for (CCorvaneRow* row : rowTable) row->RefreshSpline();
  // The oscillators restart at rest: with offset and velocity both 0, a Step changes nothing. Of
  // the dynamic offset only x and y are cleared; z keeps its value.
  dynamicOffset.x = dynamicOffset.y = 0.0f;
  for (CorvaneOscillator* osc : {&twistOsc, &scaleOsc, &lengthOsc}) {
    osc->offset = 0.0f;
    osc->velocity = 0.0f;
  }
  ComputeShape();
  ApplyTextureMapping();
  ComputeRowBlend();
  ApplyLevelOfDetail();
  ComputeSeams();
  // A change of structure may change the grid: buffers that exist keep matching it.
  if (vertexBuffer && !BuffersFit()) {
    // AllocateBuffers returns at once for a borrowing object that is not stale, so the mark is
    // what makes it hand out the slices again.
    if (sharedBuffers) buffersStale = 1;
    AllocateBuffers();
    BuildTriangles();
  }
  // Stays 1 for an object with no row or a single one, as there is nothing to differ from.
  sameRowSizes = 1;
  for (size_t i = 1; i < rowTable.size(); ++i) {
    if (rowTable[i]->pointCount != rowTable[0]->pointCount) sameRowSizes = 0;
  }
}

void CCorvaneObject::RefreshLinks() {
  // Keeps the low 16 bits except 0x10, 0x40, 0x80 and 0x100, and clears everything from 0x10000
  // up, including the keep-children flags, kSecondCloth, kSkipped and kScaleCentres. Such a flag
  // must be set after the refresh; one set earlier does not survive this call. The link bits are
  // then derived again from the pointers.
  flags &= 0xfe2fu;
  if (followed) {
    followed->follower = this;
    // These two bits together are kNoFollower; they are cleared on the neighbour directly because
    // its own RefreshLinks may not run now.
    followed->flags &= ~(0x200000u | kNoFollowerBit25);
  } else {
    flags |= kFollowsNone;
  }
  if (!follower) flags |= kNoFollower;
}

void CCorvaneObject::MarkEnds() {
  // Both marks are cleared on every row first, so a row that is no longer at an end loses its
  // mark. A single row gets both.
  for (CCorvaneNode* n = rows.Head(); n; n = n->Next()) {
    static_cast<CCorvaneRow*>(n)->rowFlags &= ~(CCorvaneRow::kFirstRow | CCorvaneRow::kLastRow);
  }
  if (rows.Head()) static_cast<CCorvaneRow*>(rows.Head())->rowFlags |= CCorvaneRow::kFirstRow;
  if (rows.Tail()) static_cast<CCorvaneRow*>(rows.Tail())->rowFlags |= CCorvaneRow::kLastRow;
}

void CCorvaneObject::RebuildRowTable() {
  rowTable.clear();
  for (CCorvaneNode* n = rows.Head(); n; n = n->Next()) {
    rowTable.push_back(static_cast<CCorvaneRow*>(n));
  }
  rowCount = static_cast<int32_t>(rowTable.size());
}

void CCorvaneObject::ComputeRowBlend() {
  const int n = static_cast<int>(rowTable.size());
  for (int i = 0; i < n; ++i) {
    CCorvaneRow* row = rowTable[i];
    row->RowTensions();
    // The end test comes first: with two rows, row 0 is also row n - 2 and must still get 1. With
    // five rows the blends are 1, tension, tension, 0, 1, and the tension case can always read row
    // i + 1.
    if (i == 0 || i == n - 1) {
      row->blend = 1.0f;
    } else if (i == n - 2) {
      row->blend = 0.0f;
    } else {
      row->blend = CorvaneTension(row->weight, rowTable[i + 1]->weight);
    }
  }
}

void CCorvaneObject::ApplyLevelOfDetail() {
  if (IsDisabled()) return;
  detailU = ClampUnit(detailU);
  detailV = ClampUnit(detailV);
  const CorvaneGrid grid = GridAt(detailU, detailV);
  tessRows = grid.rows;
  tessColumns = grid.columns;
  vertexCount = grid.vertexCount;
  triangleCount = grid.triangleCount;
  // Needs the new tessRows. Each row likewise gets its column count before its spline data is
  // refreshed.
  PlanTessellation();
  for (CCorvaneRow* row : rowTable) {
    row->columns = tessColumns;
    row->RefreshSpline();
  }
}

CorvaneGrid CCorvaneObject::GridAt(float u, float v) const {
  CorvaneGrid grid;
  // v = 0 gives 1 row, 0.5 gives 64 and 1 gives 127.
  grid.rows = static_cast<int32_t>(std::lround(ClampUnit(v) * 126.0f + 1.0f));
  const bool open = !rowTable.empty() && rowTable[0]->IsOpen();
  // The first row alone decides between open and closed, and an object without rows counts as
  // closed. Open runs from 1 to 127 columns, closed from 3 to 128; the 128 is what
  // kSharedRowStride is sized for.
  grid.columns = static_cast<int32_t>(open ? std::lround(ClampUnit(u) * 126.0f + 1.0f)
                                           : std::lround(ClampUnit(u) * 125.0f + 3.0f));
  // At full detail a closed object has 127 rows and 128 columns: 128 x 129 = 16512 vertices and
  // 32512 triangles.
  grid.vertexCount = (grid.rows + 1) * (grid.columns + 1);
  grid.triangleCount = 2 * grid.columns * grid.rows;
  return grid;
}

uint64_t CCorvaneObject::BufferBytes(const CorvaneGrid& grid) const {
  if (sharedBuffers) return 0;
  // The extra 2 vertices, 12 indices and 2 samples per row repeat the sizes AllocateBuffers and
  // BuffersFit use; change them together.
  const auto vertices = static_cast<uint64_t>(grid.vertexCount) + 2;
  const auto indices = static_cast<uint64_t>(grid.triangleCount) * 3 + 12;
  const auto samples = static_cast<uint64_t>(rowTable.size()) * (static_cast<uint64_t>(grid.columns) + 2);
  return vertices * sizeof(CorvaneVertex) + indices * sizeof(int32_t) + samples * sizeof(CorvaneRowSample);
}

void CCorvaneObject::ResampleRowKnots(CorvaneKnotSample* out, int s) const {
  const int n = static_cast<int>(rowTable.size());
  std::vector<float> knots;
  // The ends are fixed at 0 and 1 whatever knots the first and last rows store, so there are at
  // least two knots even with one row or none.
  knots.push_back(0.0f);
  for (int i = 1; i < n - 1; ++i) knots.push_back(rowTable[i]->knot);
  knots.push_back(1.0f);
  ResampleKnots(out, s, knots.data(), static_cast<int>(knots.size()));
}

void CCorvaneObject::PlanTessellation() {
  const int n = static_cast<int>(rowTable.size());
  // Marks and spans are dropped before the early return, so an object without rows or grid keeps
  // no old span pointers.
  for (CCorvaneRow* row : rowTable) row->rowFlags &= ~CCorvaneRow::kUsedBySpans;
  spanTable.clear();
  if (n == 0 || tessRows <= 0) return;
  std::vector<CorvaneKnotSample> samples(static_cast<size_t>(tessRows) + 1);
  ResampleRowKnots(samples.data(), tessRows + 1);
  // The clamp repeats the first or last row for an index outside the table, which gives the
  // boundary segments their control rows when no neighbour is linked.
  BuildSpans(spanTable, samples, n, true, [this, n](int i) { return rowTable[std::clamp(i, 0, n - 1)]; });
  // The marks are set before the neighbours' rows are swapped in below, so only this object's own
  // rows are marked.
  for (const CorvaneObjectSpan& span : spanTable) {
    span.a->rowFlags |= CCorvaneRow::kUsedBySpans;
    span.b->rowFlags |= CCorvaneRow::kUsedBySpans;
    span.c->rowFlags |= CCorvaneRow::kUsedBySpans;
  }
  // Linked objects join smoothly: the boundary segments reach into the neighbour's rows.
  if (followed && followed->rowTable.size() >= 2 && spanTable.front().a == rowTable.front()) {
    // The followed object's last row meets this object's first one, so the control row beyond the
    // joint is the one before it; hence the need for two rows. This is a raw pointer into the
    // neighbour, which is why each change of a link re-plans both sides.
    spanTable.front().a = followed->rowTable[followed->rowTable.size() - 2];
  }
  if (follower && follower->rowTable.size() >= 2) {
    for (CorvaneObjectSpan& span : spanTable) {
      if (span.c == rowTable.back()) span.c = follower->rowTable[1];
    }
  }
}

void CCorvaneObject::ComputeSeams() {
  for (CCorvaneRow* row : rowTable) {
    const int n = row->pointCount;
    // The u distance once around a closed row, taken from the first step: 8 points 0.125 apart
    // give 1.0. Open rows and rows with fewer than two points have no seam.
    const float seam = (!row->IsOpen() && n >= 2) ? n * (row->points[1].u - row->points[0].u) : 0.0f;
    for (CorvaneRowSpan& span : row->spans) {
      span.uOffsetA = 0.0f;
      // A span's later points wrap to the start of the row, where u is small again; the offset
      // keeps u rising across the seam. With 8 points, segment 6 shifts only C and segment 7
      // shifts both B and C.
      span.uOffsetB = span.segment + 1 >= n ? seam : 0.0f;
      span.uOffsetC = span.segment + 2 >= n ? seam : 0.0f;
    }
  }
}

void CCorvaneObject::ReleaseOwnBuffers() {
  m_vertexBlock.clear();
  m_vertexBlock.shrink_to_fit();
  m_triangleBlock.clear();
  m_triangleBlock.shrink_to_fit();
  // These may point at the context's shared arrays instead of the blocks above; then they are only
  // forgotten, not freed.
  vertexBuffer = nullptr;
  triangleList = nullptr;
  vertexCapacity = 0;
  triangleCapacity = 0;
}

bool CCorvaneObject::BuffersFit() const {
  if (vertexCount + 2 > vertexCapacity || triangleCount > triangleCapacity) return false;
  for (const CCorvaneRow* row : rowTable) {
    if (!row->vertexRow || row->vertexRowCapacity < tessColumns + 2) return false;
  }
  return true;
}

void CCorvaneObject::AllocateBuffers() {
  if (sharedBuffers) {
    // A borrower keeps its slices until buffersStale is set, whatever the new grid is.
    if (!buffersStale) return;
    CCorvaneContext& context = core->Context();
    context.AllocateSharedArrays();
    const size_t rowSlots = CCorvaneContext::kSharedRowsBytes / sizeof(CorvaneRowSample);
    // All rows must fit at the full stride, or none borrows. Otherwise sharedBuffers is cleared
    // and control falls through to the own buffers, so later calls go there directly.
    if (rowTable.size() * kSharedRowStride <= rowSlots) {
      ReleaseOwnBuffers();
      vertexBuffer = static_cast<CorvaneVertex*>(context.sharedVertices);
      vertexCapacity = static_cast<int32_t>(CCorvaneContext::kSharedVertexCapacity);
      triangleList = static_cast<int32_t*>(context.sharedIndices);
      // A triangle takes 12 bytes: three 4-byte indices.
      triangleCapacity = static_cast<int32_t>(CCorvaneContext::kSharedIndicesBytes / 12);
      auto* samples = static_cast<CorvaneRowSample*>(context.sharedRows);
      for (size_t i = 0; i < rowTable.size(); ++i) {
        rowTable[i]->UseSharedVertexRow(samples + i * kSharedRowStride, kSharedRowStride);
      }
      buffersStale = 0;
      return;
    }
    // Too many rows for the shared row area: this object keeps buffers of its own.
    sharedBuffers = 0;
    buffersStale = 0;
  }
  // The shared arrays stay allocated: objects that borrow them keep valid pointers.
  ReleaseOwnBuffers();
  // The max keeps a negative count from turning into a huge size. The assignment also zeroes the
  // vertices.
  m_vertexBlock.assign(static_cast<size_t>(std::max(vertexCount, 0)) + 2, CorvaneVertex{});
  m_triangleBlock.assign(static_cast<size_t>(std::max(triangleCount, 0)) * 3 + 12, 0);
  vertexBuffer = m_vertexBlock.data();
  vertexCapacity = static_cast<int32_t>(m_vertexBlock.size());
  triangleList = m_triangleBlock.data();
  triangleCapacity = static_cast<int32_t>(m_triangleBlock.size() / 3);
  for (CCorvaneRow* row : rowTable) row->AllocateVertexRow();
}

void CCorvaneObject::BuildTriangles() {
  if (!triangleList) return;
  const int columns = tessColumns;
  // Bounded by the capacity as well as the count, so the list is never overrun even if the grid
  // has outgrown the buffer.
  const int limit = std::min(triangleCount, triangleCapacity);
  int t = 0;
  for (int r = 0; r < tessRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      // Each cell gives two triangles sharing a diagonal. With 3 columns, cell r = 1, c = 2 has
      // base 6 and yields (6, 10, 7) and (7, 10, 11).
      const int32_t base = r * (columns + 1) + c;
      const int32_t tris[6] = {base, base + columns + 1, base + 1, base + 1, base + columns + 1, base + columns + 2};
      for (int k = 0; k < 2 && t < limit; ++k, ++t) {
        std::copy(tris + 3 * k, tris + 3 * k + 3, triangleList + 3 * t);
      }
    }
  }
}

void CCorvaneObject::SetLevelOfDetail(float u, float v) {
  if (IsDisabled()) return;
  detailU = ClampUnit(u);
  detailV = ClampUnit(v);
  ApplyLevelOfDetail();
  ComputeSeams();
  AllocateBuffers();
  BuildTriangles();
  dirty = 1;
  // Linked objects share one u; each call stops where the neighbour already has it.
  if (followed && followed->detailU != detailU) followed->SetLevelOfDetail(detailU, followed->detailV);
  if (follower && !follower->IsDisabled() && follower->detailU != detailU) {
    follower->SetLevelOfDetail(detailU, follower->detailV);
  }
}

bool CCorvaneObject::IsLevelOfDetailApplied(float u, float v) const {
  if (IsDisabled() || detailU != ClampUnit(u) || detailV != ClampUnit(v) || !vertexBuffer || !triangleList ||
      buffersStale || !BuffersFit()) {
    return false;
  }
  // Computed afresh because the first row may have changed between open and closed since the grid
  // was made, which changes the columns for the same factors.
  const CorvaneGrid grid = GridAt(detailU, detailV);
  if (grid.rows != tessRows || grid.columns != tessColumns || grid.vertexCount != vertexCount ||
      grid.triangleCount != triangleCount || (spanTable.empty() && !rowTable.empty())) {
    return false;
  }
  // Linked objects share u: a neighbour left behind is brought along by SetLevelOfDetail.
  if ((followed && followed->detailU != detailU) ||
      (follower && !follower->IsDisabled() && follower->detailU != detailU)) {
    return false;
  }
  return std::all_of(rowTable.begin(), rowTable.end(), [this](const CCorvaneRow* row) {
    // A row without points or columns counts as built although its span table is empty.
    return row->columns == tessColumns && (!row->spans.empty() || row->pointCount <= 0 || row->columns <= 0);
  });
}

void CCorvaneObject::SetTextureMapping(float uOffset, float vOffset, float uScale, float vScale) {
  texUOffset = uOffset;
  texVOffset = vOffset;
  texUScale = uScale;
  texVScale = vScale;
  ApplyTextureMapping();
  // The seam offsets come from the point u values that the mapping has just assigned.
  ComputeSeams();
}

void CCorvaneObject::ApplyTextureMapping() {
  if (rowTable.empty()) RebuildRowTable();
  float s = 0.0f;
  // The radius of the first row's first point is the reference width; when it is 0 the profile
  // case is skipped, which avoids dividing by it.
  if (!rowTable.empty() && rowTable[0]->pointCount > 0) s = rowTable[0]->points[0].radius;
  for (CCorvaneRow* row : rowTable) {
    float u0 = 0.0f;
    float total = 1.0f;
    // A profile sheet takes its u range from its radii, so the texture keeps its width.
    if ((flags & kProfileSheet) && s != 0.0f && row->pointCount > 0) {
      // With a reference radius of 10, a row whose first radius is 5 gets u0 = 0.5 and total =
      // -0.5; the first row itself gets 1 and -1.
      u0 = row->points[0].radius / s;
      total = -u0;
    }
    row->AssignRowU(u0, total, texUOffset, texUScale);
  }
}

void CCorvaneObject::Follow(CCorvaneObject* target) {
  if (!target) target = parent;
  if (!target || target == this || target->IsDisabled()) return;
  // Old links are undone on both sides before the new one is made, so no third object keeps
  // pointing at this one or at the target.
  if (followed && followed != target) Unfollow();
  if (target->follower && target->follower != this) target->follower->Unfollow();
  followed = target;
  target->follower = this;
  flags |= kFollows;
  // Stored as the model resolves it again (LinkFollowers), so the link survives that.
  followedId = target == parent ? 0 : target->id + 1;
  RefreshLinks();
  target->RefreshLinks();
  // The follower adopts the target's u and keeps its own v.
  if (target->detailU != detailU) SetLevelOfDetail(target->detailU, detailV);
  // Needed even when u already matched: the boundary spans of both objects now reach into each
  // other's rows.
  PlanTessellation();
  target->PlanTessellation();
}

void CCorvaneObject::Unfollow() {
  CCorvaneObject* former = followed;
  followed = nullptr;
  // RefreshLinks keeps this bit, so it has to be cleared here.
  flags &= ~kFollows;
  RefreshLinks();
  if (former) {
    // Cleared only if it still names this object, so another follower's link is not cut.
    if (former->follower == this) former->follower = nullptr;
    former->RefreshLinks();
    former->PlanTessellation();
  }
  // Puts this object's own first row back into the boundary span that held a row of the former
  // neighbour.
  PlanTessellation();
}
