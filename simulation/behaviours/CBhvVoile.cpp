// CBhvVoile: the per-frame order, the set-up on the sail's Corvane object and the saved state.
#include "simulation/behaviours/CBhvVoile.h"

#include <algorithm>

#include "engine3d/corvane/CCorvaneDeformer.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/CObjBhv.h"
#include "simulation/boat/CVoile.h"

// Moves a sail's cloth frame by frame. Start only raises a flag. The next Process with a sail host
// runs SetUp, which takes the Corvane object from the graphics part's mesh, adds the wind
// deformer, locks edge points by sail type and records rest values. From then on Process runs
// manoeuvre, luffing, deformer and inflation in that order before it updates the part. The
// recorded offsets, row positions and radii are what SaveState and RestoreState write back, so
// they have to match the Corvane object's rows.
DEFINE_CLASS_RECORD(CBhvVoile, CBhv)

namespace {

constexpr char kDefaultName[] = "BhvVoile";
// The deformer kind that pushes the filled sail.
constexpr int kWindDeformerType = 16;
constexpr float kRestMorphInertia = 0.5f;
constexpr float kRestMorphGain = 1.0f;

}  // namespace

CBhvVoile::CBhvVoile() {
  SetName(kDefaultName);
  AcceptHostClass(CVoile::ClassRecord()->classId);
}

// Stores the pointers only. The Corvane object and points of an earlier set-up stay in use until
// SetUp runs again, so Start has to follow a change of part.
void CBhvVoile::SetGraphic(CNod* graphicsObject, CBoneGFX* part) {
  m_graphicsObject = graphicsObject;
  m_graphicsPart = part;
}

// The clamp comes first because the product is formed in 32-bit integers: 268435455 degrees x 8 =
// 2147483640 still fits.
void CBhvVoile::SetDeformerAngleX(std::int32_t degrees) {
  m_deformerAngleX = std::clamp(degrees, kMinDegrees, kMaxDegrees);
  if (m_windDeformer != nullptr) m_windDeformer->angles.x = static_cast<float>(m_deformerAngleX * kUnitsPerDegree);
}

// With the default of -60 degrees the deformer gets -480 units. TurnDeformer rewrites this angle
// on every full frame with the sign of the sail's side, so the value written here lasts until
// then.
void CBhvVoile::SetDeformerAngleY(std::int32_t degrees) {
  m_deformerAngleY = std::clamp(degrees, kMinDegrees, kMaxDegrees);
  if (m_windDeformer != nullptr) m_windDeformer->angles.y = static_cast<float>(m_deformerAngleY * kUnitsPerDegree);
}

// The class test guards the static_cast. Null means no host or one that is no sail; Process tests
// this before it calls anything that uses the result directly.
CVoile* CBhvVoile::Sail() const {
  CObjBhv* host = GetHost();
  return host != nullptr && host->IsKindOf(CVoile::ClassRecord()->classId) != 0 ? static_cast<CVoile*>(host) : nullptr;
}

bool CBhvVoile::Start() {
  m_needsSetUp = 1;
  return CBhv::Start();
}

int CBhvVoile::Process() {
  CVoile* sail = Sail();
  if (sail == nullptr) return 0;
  // A failed set-up leaves the flag raised, so it is tried again on the next frame.
  if (m_needsSetUp != 0 && !SetUp()) return 0;
  if (m_graphicsPart == nullptr || m_corvaneObject == nullptr) return 0;
  if (sail->IsStateChanged()) HandleStateChange(*sail);
  Luff(*sail, sail->GetLuff());
  // SetUp leaves the strength at 0, so the weight first takes effect here. Writing it each frame
  // also lets SetDeformerWeight work without touching the deformer.
  if (m_windDeformer != nullptr) m_windDeformer->strength = m_deformerWeight;
  TurnDeformer(*sail);
  // Runs after HandleStateChange, where HoistRows raises the flag, so the filling begins in the
  // same frame.
  if (m_inflating != 0 && sail->GetType() == CVoile::kSpinnaker) Inflate();
  // The cloth moves on every frame; the sail's mesh is made when the frame is drawn.
  return m_graphicsPart->UpdateNode() ? 1 : 0;
}

CCorvaneRow* CBhvVoile::Row(int index) const {
  if (index < 0 || index >= static_cast<int>(m_corvaneObject->rowTable.size())) return nullptr;
  return m_corvaneObject->rowTable[static_cast<std::size_t>(index)];
}

// Null for a row or point the model does not have: a mainsail of one row asks for row -1 and
// simply gets no flap point.
CCorvanePoint* CBhvVoile::Point(int row, int point) const {
  CCorvaneRow* r = Row(row);
  return r != nullptr && point >= 0 && point < r->pointCount ? r->PointAt(point) : nullptr;
}

void CBhvVoile::LockPoint(CCorvanePoint* point) {
  if (point != nullptr) point->flags |= CCorvanePoint::kLocked;
}

void CBhvVoile::LockLastPoints() {
  for (CCorvaneRow* row : m_corvaneObject->rowTable)
    LockPoint(row->pointCount > 0 ? row->PointAt(row->pointCount - 1) : nullptr);
}

// Both early returns come before AddDeformer, so repeated attempts without a mesh add no
// deformers. The flag falls only at the end.
bool CBhvVoile::SetUp() {
  if (m_graphicsPart == nullptr || m_graphicsPart->GetMesh() == nullptr) return false;
  m_corvaneObject = m_graphicsPart->GetMesh()->GetNode();
  if (m_corvaneObject == nullptr) return false;
  m_corvaneObject->flags |= CCorvaneObject::kGridCloth;
  // A model with 64 deformers already gets none: every later step tests for it.
  m_windDeformer = m_corvaneObject->AddDeformer(kWindDeformerType);
  if (m_windDeformer != nullptr) {
    m_windDeformer->state &= ~CCorvaneDeformer::kDisabled;
    m_windDeformer->angles.x = static_cast<float>(m_deformerAngleX * kUnitsPerDegree);
    m_windDeformer->angles.y = static_cast<float>(m_deformerAngleY * kUnitsPerDegree);
    m_windDeformer->strength = 0.0f;
  }
  m_corvaneObject->morphInertia = kRestMorphInertia;
  m_corvaneObject->morphGain = kRestMorphGain;
  // The set-ups by type use the first and last rows without a test, so they need at least one row.
  if (!m_corvaneObject->rowTable.empty()) {
    switch (Sail()->GetType()) {
      case CVoile::kMainsail: SetUpMainsail(); break;
      case CVoile::kSpinnaker: SetUpSpinnaker(); break;
      case CVoile::kGenoa: SetUpGenoa(); break;
      default: break;
    }
  }
  SnapshotOffsets();
  m_needsSetUp = 0;
  return true;
}

// Holds the first row, the head row and the last point of each row; the cloth between them stays
// free. With 10 rows the flap point is point 1 of row 8.
void CBhvVoile::SetUpMainsail() {
  const int n = static_cast<int>(m_corvaneObject->rowTable.size());
  CCorvaneObject::LockRowPoints(Row(0));
  CCorvaneObject::LockRowPoints(Row(n - 1));
  LockLastPoints();
  m_flapPoint = Point(n - 2, 1);
}

// Only the two foot corners and the head row are held, so the sides can billow. With 9 rows, and 6
// points in the middle one, the flap point is point 4 of row 4.
void CBhvVoile::SetUpSpinnaker() {
  const int n = static_cast<int>(m_corvaneObject->rowTable.size());
  CCorvaneRow* foot = Row(0);
  m_firstFootPoint = Point(0, 0);
  m_lastFootPoint = Point(0, foot->pointCount - 1);
  LockPoint(m_firstFootPoint);
  LockPoint(m_lastFootPoint);
  BuildRowTable(true);
  // The spinnaker starts down.
  m_hoistLevel = m_rowTable.front().position;
  CCorvaneObject::LockRowPoints(Row(n - 1));
  m_flapPoint = Point(n / 2, Row(n / 2)->pointCount - 2);
}

// Locks one foot corner, the head row and the last point of each row. No last foot point is
// recorded here, and EndLuffing skips a null one.
void CBhvVoile::SetUpGenoa() {
  const int n = static_cast<int>(m_corvaneObject->rowTable.size());
  m_firstFootPoint = Point(0, 0);
  LockPoint(m_firstFootPoint);
  CCorvaneObject::LockRowPoints(Row(n - 1));
  LockLastPoints();
  BuildRowTable(false);
  // The genoa starts up.
  m_hoistLevel = m_rowTable.back().position;
  m_flapPoint = Point(n - 2, 1);
}

// Rows at v 0, 0.5 and 1 get leads 1, 0.5 and 0: HoistRows lets a row leave once the hoist level
// passes its lead. Radii are kept by point index, as Inflate and RestoreState read them.
void CBhvVoile::BuildRowTable(bool withRadii) {
  const std::vector<CCorvaneRow*>& rows = m_corvaneObject->rowTable;
  m_rowTable.assign(rows.size(), RowRest());
  const float head = rows.back()->v;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    m_rowTable[i].position = rows[i]->v;
    m_rowTable[i].lead = head - rows[i]->v;
    if (!withRadii) continue;
    for (int p = 0; p < rows[i]->pointCount; ++p) m_rowTable[i].radii.push_back(rows[i]->points[p].radius);
  }
}

// The offsets lie in one flat list, row after row. RestoreOffsets walks the rows in the same
// order, so both loops must change together.
void CBhvVoile::SnapshotOffsets() {
  m_offsetSnapshot.clear();
  for (CCorvaneRow* row : m_corvaneObject->rowTable) {
    for (int p = 0; p < row->pointCount; ++p) m_offsetSnapshot.push_back(row->points[p].offset);
  }
}

void CBhvVoile::RestoreOffsets() {
  if (m_corvaneObject == nullptr) return;
  std::size_t i = 0;
  for (CCorvaneRow* row : m_corvaneObject->rowTable) {
    // The second test stops at the end of the snapshot should the rows hold more points than were
    // recorded.
    for (int p = 0; p < row->pointCount && i < m_offsetSnapshot.size(); ++p)
      row->points[p].offset = m_offsetSnapshot[i++];
  }
}

// A game object reaches its frame through a link, while any other host is itself looked up as a
// frame.
CRepere* CBhvVoile::HostFrame() const {
  CObjBhv* host = GetHost();
  if (host == nullptr) return nullptr;
  if (host->IsKindOf(CObjQRN::ClassRecord()->classId) != 0)
    return CRepere::FromLink(static_cast<CObjQRN*>(host)->GetFrame());
  return CRepere::FromNode(host);
}

// Captures the frame's angles only; the points go back to the offsets recorded at set-up. Without
// a host there is nothing to save, which counts as success.
int CBhvVoile::SaveState() {
  if (GetHost() == nullptr) return 1;
  CRepere* frame = HostFrame();
  if (frame == nullptr) return 0;
  frame->GetAngles(&m_savedAngles, -1);
  RestoreOffsets();
  return 1;
}

int CBhvVoile::RestoreState() {
  if (GetHost() == nullptr) return 1;
  CRepere* frame = HostFrame();
  if (frame == nullptr) return 0;
  frame->SetAngles(m_savedAngles.x, m_savedAngles.y, m_savedAngles.z, -1, true);
  RestoreOffsets();
  // Needs the row table to match the Corvane rows, as Row's result is used untested. Genoa entries
  // have no radii, so their inner loop does nothing.
  for (std::size_t i = 0; i < m_rowTable.size(); ++i) {
    CCorvaneRow* row = Row(static_cast<int>(i));
    row->v = m_rowTable[i].position;
    for (std::size_t p = 0; p < m_rowTable[i].radii.size(); ++p) row->points[p].radius = m_rowTable[i].radii[p];
  }
  return 1;
}
