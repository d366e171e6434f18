// CBhvMer: the height field, its sampling, the per-frame heights and the height query.
#include "simulation/sea/CBhvMer.h"

#include <algorithm>
#include <cmath>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CRepere.h"
#include "framework/math/ValueNoise.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/MessageIds.h"
#include "framework/time/GameClock.h"
#include "simulation/sea/CMer.h"
#include "simulation/weather/CMeteoView.h"

DEFINE_CLASS_RECORD(CBhvMer, CBhv)

using framework::CVect3;

namespace {

constexpr int kNoiseSeed = 50;
constexpr int kHalfField = CBhvMer::kFieldSize / 2;
constexpr float kFieldSizeF = static_cast<float>(CBhvMer::kFieldSize);
// Rows of the sea grid its behaviour leaves alone (the horizon rings).
constexpr int kStillRows = 2;
// Texture shift per metre of recentring: 1 / 50000, the outer ring's diameter.
constexpr float kTextureShiftPerMetre = -0.00002f;
constexpr float kDriftHalf = 0.5f;
constexpr char kSunName[] = "soleil";
constexpr char kBehaviourName[] = "BhvMer";

bool g_firstFrameRedraw = true;

// The last field built: the same scales over the same noise table give the same field, and a
// field costs 262,144 noise evaluations (every sea, and again after its "BMNE" is read).
struct BuiltField {
  float scaleX = 0.0f;
  float scaleZ = 0.0f;
  std::array<float, framework::kNoiseTableSize> table{};
  std::vector<float> field;
};

BuiltField& LastBuiltField() {
  static auto* built = new BuiltField();
  return *built;
}

// a mod 512 into 0..511 (the size is a power of two, so the low bits are the remainder, negative
// values included: sampling every sea vertex every frame makes this the hottest index).
int Wrap(int a) {
  static_assert((CBhvMer::kFieldSize & (CBhvMer::kFieldSize - 1)) == 0);
  return a & (CBhvMer::kFieldSize - 1);
}

// The fractional part in [0, 1) of a finite value (0 for one that is not).
float Frac(float a) { return std::isfinite(a) ? a - std::floor(a) : 0.0f; }

// The Catmull-Rom midpoint between b and c with their outer neighbours a and d.
float SeamValue(float a, float b, float c, float d) { return (9.0f * (b + c) - (a + d)) / 16.0f; }

// Into [0, 1): a texture offset that stays fixed in the world whatever the distance moved.
float WrapUnit(float value) {
  const float wrapped = std::fmod(value, 1.0f);
  return wrapped < 0.0f ? wrapped + 1.0f : wrapped;
}

}  // namespace

CBhvMer::CBhvMer() {
  framework::SeedNoise(kNoiseSeed);
  BuildHeightField();
  AcceptHostClass(CMer::ClassRecord()->classId);
  Subscribe(EMSG_SEA_SET_VALUE);
  Subscribe(EMSG_SEA_GET_VALUE);
  SetName(kBehaviourName);
}

CBhvMer::~CBhvMer() = default;

void CBhvMer::ResetFirstFrameRedraw() { g_firstFrameRedraw = true; }

float& CBhvMer::Field(int row, int column) { return m_heightField[static_cast<std::size_t>(row * kFieldSize + column)]; }

float CBhvMer::GetFieldValue(int row, int column) const {
  return m_heightField[static_cast<std::size_t>(Wrap(row) * kFieldSize + Wrap(column))];
}

void CBhvMer::SetFieldValue(int row, int column, float value) { Field(Wrap(row), Wrap(column)) = value; }

void CBhvMer::BuildHeightField() {
  BuiltField& last = LastBuiltField();
  if (!last.field.empty() && last.scaleX == noiseScaleX && last.scaleZ == noiseScaleZ &&
      last.table == framework::NoiseTable()) {
    m_heightField = last.field;
    return;
  }
  std::vector<float>(static_cast<std::size_t>(kFieldSize * kFieldSize)).swap(m_heightField);
  framework::NoiseGridOnZeroPlane(noiseScaleX, noiseScaleZ, kFieldSize, m_heightField);
  const int final = kFieldSize - 1;
  for (int c = 0; c < kFieldSize; ++c) {
    Field(0, c) = SeamValue(Field(2, c), Field(1, c), Field(final, c), Field(final - 1, c));
  }
  for (int r = 0; r < kFieldSize; ++r) {
    Field(r, 0) = SeamValue(Field(r, 2), Field(r, 1), Field(r, final), Field(r, final - 1));
  }
  last.scaleX = noiseScaleX;
  last.scaleZ = noiseScaleZ;
  last.table = framework::NoiseTable();
  last.field = m_heightField;
}

void CBhvMer::RotateHeightField(float angle) {
  if (m_heightField.empty()) {
    return;
  }
  std::vector<float> turned(m_heightField.size());
  const float s = std::sin(angle);
  const float c = std::cos(angle);
  for (int r = 0; r < kFieldSize; ++r) {
    const float rr = static_cast<float>(r - kHalfField);
    for (int k = 0; k < kFieldSize; ++k) {
      const float kk = static_cast<float>(k - kHalfField);
      const float u = kk * c - rr * s;
      const float v = kk * s + rr * c;
      turned[static_cast<std::size_t>(r * kFieldSize + k)] =
          GetFieldValue(static_cast<int>(v) + kHalfField, static_cast<int>(u) + kHalfField);
    }
  }
  m_heightField.swap(turned);
}

CBhvMer::FieldPlace CBhvMer::PlaceInField(float x, float z) const {
  const float u = Frac(x * m_sampleScaleX) * kFieldSizeF;
  const float v = Frac(z * m_sampleScaleZ) * kFieldSizeF;
  const int i = static_cast<int>(u);
  const int j = static_cast<int>(v);
  return {i, j, u - static_cast<float>(i), v - static_cast<float>(j)};
}

float CBhvMer::HeightAt(const FieldPlace& place) const {
  const int i = place.column;
  const int j = place.row;
  const float fu = place.acrossColumn;
  const float fv = place.acrossRow;
  const float h = (1.0f - fv) * ((1.0f - fu) * GetFieldValue(j, i) + fu * GetFieldValue(j, i + 1)) +
                  fv * ((1.0f - fu) * GetFieldValue(j + 1, i) + fu * GetFieldValue(j + 1, i + 1));
  return (h + 1.0f) * m_amplitude;
}

void CBhvMer::FetchEarly(const FieldPlace& place) const {
  for (const int row : {place.row, place.row + 1}) {
    __builtin_prefetch(&m_heightField[static_cast<std::size_t>(Wrap(row) * kFieldSize + Wrap(place.column))]);
  }
}

float CBhvMer::SampleHeight(float x, float z) const { return HeightAt(PlaceInField(x, z)); }

void CBhvMer::SetGraphic(CObjGFX* g) {
  m_graphic = g;
  CBoneGFX* part = g != nullptr ? g->GetPartAt(0) : nullptr;
  m_mesh = part != nullptr ? part->GetMesh() : nullptr;
}

CRepere* CBhvMer::HostFrame() const {
  auto* sea = dynamic_cast<CObjQRN*>(GetHost());
  return sea != nullptr ? CRepere::FromLink(sea->GetFrame()) : nullptr;
}

bool CBhvMer::Start() {
  CObjBhv* host = GetHost();
  if (host == nullptr) {
    return false;
  }
  if (m_graphic == nullptr && host->IsKindOf(CMer::ClassRecord()->classId) != 0) {
    auto* sea = static_cast<CMer*>(host);
    SetGraphic(dynamic_cast<CObjGFX*>(sea->GetGraphic(0)));
  }
  CBoneGFX* part = m_graphic != nullptr ? m_graphic->GetFirstPart() : nullptr;
  CBoneMesh* mesh = part != nullptr ? part->GetMesh() : nullptr;
  if (mesh == nullptr) {
    return false;
  }
  m_mesh = mesh;
  m_meshNode = mesh->GetNode();
  if (m_meshNode != nullptr) {
    // The rings are placed by the sea alone: no cloth, pinch or morph easing moves them.
    m_meshNode->flags &= ~CCorvaneObject::kGridCloth;
    m_meshNode->pinchU = 0.0f;
    m_meshNode->pinchV = 0.0f;
    m_meshNode->pinchAmount = 1.0f;
    m_meshNode->morphInertia = 1.0f;
  }
  m_graphic->Draw();
  m_mesh->SetVertexColours(true);
  CObjQRN* sun = CRender::GetCurrent() != nullptr ? FindObjectByName(kSunName) : nullptr;
  m_sunFrame = sun != nullptr ? CRepere::FromLink(sun->GetFrame()) : nullptr;
  return CBhv::Start();
}

void CBhvMer::TurnToWindOnce() {
  const CMeteoView* wind = CMeteoView::GetWindView();
  if (m_rotated != 0 || wind == nullptr) {
    return;
  }
  const float direction = wind->GetBaseDirection();
  RotateHeightField(-direction);
  m_rotated = 1;
  m_windCos = std::cos(direction);
  m_windSin = std::sin(direction);
}

int CBhvMer::Process() {
  auto* sea = dynamic_cast<CMer*>(GetHost());
  if (sea == nullptr) {
    return 0;
  }
  TurnToWindOnce();
  sea->UpdateWakes(static_cast<float>(framework::TheGameClock().FrameTime) * 0.001f);
  if (!sea->AreRingsBuilt()) {
    sea->BuildRings();
  }
  CRepere* frame = HostFrame();
  if (m_meshNode == nullptr || frame == nullptr || m_mesh == nullptr) {
    return 0;
  }
  if (g_firstFrameRedraw) {
    g_firstFrameRedraw = false;
    if (m_redrawOnFirstFrame != 0 && m_graphic != nullptr) {
      m_graphic->Draw();
    }
  }
  m_driftDistance = static_cast<float>(framework::TheGameClock().SinceRaceStart()) * driftSpeed * kDriftHalf;
  m_driftOffsetX = m_driftDistance * m_windSin;
  m_driftOffsetZ = -m_driftDistance * m_windCos;
  return 1;
}

void CBhvMer::PrepareGrid() {
  if (m_mesh == nullptr) {
    return;
  }
  if (m_textureShiftDue) {
    m_textureShiftDue = false;
    ShiftTexture(m_recentredAt);
  }
  CRepere* frame = HostFrame();
  if (m_meshNode == nullptr || frame == nullptr) {
    return;
  }
  const std::size_t still = static_cast<std::size_t>(kStillRows) * static_cast<std::size_t>(m_mesh->GetGridColumns());
  std::span<CBoneMesh::Vertex> vertices = m_mesh->Vertices();
  // The rings cross the field, which is larger than a core's cache, so sampling waits on memory
  // unless each vertex's field rows are asked for a few vertices before they are read.
  constexpr std::size_t kAhead = 8;
  std::array<FieldPlace, kAhead> places{};
  const auto place = [&](std::size_t i) {
    const CBoneMesh::Vertex& vertex = vertices[i];
    CVect3 w;
    frame->TransformPoint(&w, vertex.x, vertex.y, vertex.z);
    places[i % kAhead] = PlaceInField(w.x + m_driftOffsetX, w.z + m_driftOffsetZ);
    FetchEarly(places[i % kAhead]);
  };
  for (std::size_t i = still; i < std::min(still + kAhead, vertices.size()); ++i) place(i);
  for (std::size_t i = still; i < vertices.size(); ++i) {
    const FieldPlace here = places[i % kAhead];
    if (i + kAhead < vertices.size()) place(i + kAhead);
    vertices[i].y = HeightAt(here);
  }
}

int CBhvMer::RestoreState() {
  if (GetHost() == nullptr) {
    return 0;
  }
  if (auto* sea = dynamic_cast<CMer*>(GetHost())) {
    sea->RestartWakes(nullptr);
  }
  return 1;
}

int CBhvMer::HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  if (id == EMSG_SEA_SET_VALUE && a != 0) {
    m_amplitude = *reinterpret_cast<const float*>(a);
  } else if (id == EMSG_SEA_GET_VALUE && a != 0) {
    *reinterpret_cast<float*>(a) = m_amplitude;
  }
  return CBhv::HandleMessage(id, a, b);
}

void CBhvMer::ShiftTexture(const CVect3& p) {
  m_mesh->SyncFromNode();
  std::array<float, 4> placement = m_mesh->GetPlacement();
  // Offsets u, v, then sizes u, v.
  const float u = placement[2] * p.x * kTextureShiftPerMetre;
  const float v = placement[3] * p.z * kTextureShiftPerMetre;
  // A coordinate that is not finite leaves the texture where it was.
  if (std::isfinite(u) && std::isfinite(v)) {
    placement[0] = WrapUnit(u);
    placement[1] = WrapUnit(v);
  }
  m_mesh->SetPlacement(placement);
  m_mesh->SyncToNode();
}

void CBhvMer::GetHeight(CVect3* p, bool recentre) {
  if (p == nullptr || GetHost() == nullptr || m_mesh == nullptr) {
    return;
  }
  if (recentre) {
    if (CRepere* frame = HostFrame()) {
      frame->SetPosition(CVect3(p->x, 0.0f, p->z), framework::kWorldFrame, true);
    }
    // Every floating object that follows the sea recentres it every frame; only the last
    // recentring before a drawing shows.
    m_recentredAt = *p;
    m_textureShiftDue = true;
  }
  p->y = SampleHeight(p->x + m_driftOffsetX, p->z + m_driftOffsetZ);
}
