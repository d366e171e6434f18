// CMer: the sea registry and the active sea, initialisation, rings, height queries, messages and
// the sea's file.
#include "simulation/sea/CMer.h"

#include <cmath>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/objects/MessageIds.h"
#include "framework/services/ApplicationLinks.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/detail/ModelGraphic.h"
#include "simulation/sea/CBhvMer.h"
#include "simulation/sea/CMerTraine.h"

// Runs the sea object: it loads the grid model, attaches the behaviour that computes heights, lays
// the grid out as rings and passes height queries to that behaviour. Attach and detach messages
// put a sea in the shared registry and move the single active-sea pointer, which SetActive and
// Clear keep in step. BuildRings can fill the grid only once the graphic has been added, and
// PrepareDrawing then refreshes the grid and the wakes before drawing.
DEFINE_CLASS_RECORD(CMer, CObjQRN)

using framework::CVect3;

namespace {

// The buoy writes the same root tag, and the folder category is shared too, so neither tells a
// sea's file from a buoy's.
constexpr char kRootTag[] = "BOUE";
constexpr int kBuoyCategory = 6;
constexpr float kHorizonRadius = 25000.0f;
constexpr float kCentreRadius = 0.01f;
constexpr float kInnerRadius = 500.0f;
constexpr float kRadiusFalloff = -2.5f;
constexpr float kTurnPerRingDegrees = 5.0f;
constexpr float kFullTurnDegrees = 360.0f;
constexpr int kAngleUnitsPerDegree = 8;
constexpr int kAngleUnitsPerTurn = 2880;

// A plain pointer that holds no reference: it has to be reset before the sea goes, or it would
// outlive the object.
CMer* g_activeSea = nullptr;

// Ring i of n: the horizon ring, then radii shrinking toward the centre ring.
float RingRadius(int i, int n) {
  if (i == 0) {
    return kHorizonRadius;
  }
  if (i == n - 1) {
    return kCentreRadius;
  }
  // With 11 rings, ring 5 has t = 0.5 and r = 500 * 0.5 * exp(-1.25), about 71.6 m. The test for
  // ring 0 above also keeps n = 1 from dividing by zero here.
  const float t = static_cast<float>(i) / static_cast<float>(n - 1);
  const float r = kInnerRadius * (1.0f - t) * std::exp(kRadiusFalloff * t);
  return r == 0.0f ? kCentreRadius : r;
}

// Degrees to Corvane angle units, truncated toward zero and brought into 0..2880.
std::int32_t CorvaneAngle(float degrees) {
  auto units = static_cast<std::int32_t>(degrees * static_cast<float>(kAngleUnitsPerDegree));
  // A full turn itself is kept: 360 degrees stays 2880, while 365 degrees gives 2920 and comes
  // back as 40.
  while (units > kAngleUnitsPerTurn) {
    units -= kAngleUnitsPerTurn;
  }
  while (units < 0) {
    units += kAngleUnitsPerTurn;
  }
  return units;
}

}  // namespace

CMer::CMer() {
  m_wakes.SetRefCounted(0);
  Subscribe(EMSG_SEA_HEIGHT);
}

CMer::~CMer() {
  // Resets the active pointer if it names this sea, before the registry entry and the graphics go.
  CMer::Clear();
  Unregister(this);
  ReleaseWakes();
  ReleaseGraphics();
}

CObjectRegistry<CMer>& CMer::Registry() {
  // Since it is not deleted, a sea destroyed during program exit can still unregister.
  static auto* registry = new CObjectRegistry<CMer>();
  return *registry;
}

CMer* CMer::GetSea(int i) { return Registry().GetByIndex(i); }

int CMer::GetSeaCount() { return static_cast<int>(Registry().GetCount()); }

bool CMer::Register(CMer* sea) { return Registry().Register(sea); }

bool CMer::Unregister(CMer* sea) { return Registry().Unregister(sea); }

CMer* CMer::GetActiveSea() { return g_activeSea; }

int CMer::Init(const char* name, framework::FrameLink* frame) {
  std::string path;
  NodRef<CNod> graphic = simulation::detail::FindModelGraphic(name, path);
  if (!simulation::detail::BuildModelGraphic(graphic.Get(), path)) {
    return 1;
  }
  AddGraphic(graphic.Get());
  try {
    m_behaviour = NodRef<CBhvMer>::Adopt(new CBhvMer());
    m_behaviour->SetGraphic(simulation::detail::AsGraphicsObject(graphic.Get()));
    // This extra reference is for the behaviour list; m_behaviour keeps its own, and a refused add
    // takes the extra one back.
    m_behaviour->AddRef();
    if (!AddBehaviour(m_behaviour.Get())) {
      m_behaviour->Release();
    }
    ActivateBehaviour(m_behaviour.Get());
  } catch (...) {
    RemoveGraphic(graphic.Get());
    m_behaviour.Reset();
    throw;
  }
  // The sea keeps the graphic's reference for as long as it lives: the engine draws it.
  [[maybe_unused]] CNod* kept = graphic.GiveUp();
  return CObjQRN::Init(name, frame);
}

int CMer::OnInit(const char*, framework::FrameLink*) {
  SetActive(IsActive());
  BuildRings();
  return 0;
}

void CMer::SetActive(bool active) {
  CObjQRN::SetActive(active);
  if (active) {
    // Only registered seas are visited. The nested call takes the off branch, which visits no sea,
    // so the recursion stops one level down.
    for (int i = GetSeaCount() - 1; i >= 0; --i) {
      CMer* other = GetSea(i);
      if (other != nullptr && other != this && other->IsActive()) {
        other->SetActive(false);
      }
    }
    g_activeSea = this;
  } else if (g_activeSea == this) {
    g_activeSea = nullptr;
  }
}

void CMer::Clear() {
  if (g_activeSea == this) {
    g_activeSea = nullptr;
  }
  CObjQRN::Clear();
}

void CMer::BuildRings() {
  auto* graphic = simulation::detail::AsGraphicsObject(GetGraphic(0));
  CBoneGFX* part = graphic != nullptr ? graphic->GetFirstPart() : nullptr;
  CBoneMesh* mesh = part != nullptr ? part->GetMesh() : nullptr;
  CCorvaneObject* node = mesh != nullptr ? mesh->GetNode() : nullptr;
  if (node == nullptr) {
    return;
  }
  const int rings = node->rowCount;
  // Both limits matter: the radii are spread over rowCount, while the index must also stay inside
  // the table.
  for (int i = 0; i < rings && i < static_cast<int>(node->rowTable.size()); ++i) {
    CCorvaneRow* row = node->rowTable[static_cast<std::size_t>(i)];
    if (row == nullptr) {
      continue;
    }
    const float radius = RingRadius(i, rings);
    row->v = 0.0f;
    const float step = kFullTurnDegrees / static_cast<float>(row->pointCount);
    for (int j = 0; j < row->pointCount; ++j) {
      CCorvanePoint& point = row->points[j];
      point.radius = radius;
      // With 8 points the step is 45 degrees, so point 3 of ring 2 lies at 10 + 135 = 145 degrees,
      // which is 1160 units.
      point.phase = CorvaneAngle(kTurnPerRingDegrees * static_cast<float>(i) + static_cast<float>(j) * step);
      point.zOffset = 0.0f;
    }
  }
  m_ringsBuilt = 1;
}

bool CMer::GetSeaHeight(CVect3* point, bool recentre) {
  if (!m_behaviour) {
    return false;
  }
  m_behaviour->GetHeight(point, recentre);
  return true;
}

void CMer::PrepareDrawing() {
  if (!m_behaviour) {
    return;
  }
  m_behaviour->PrepareGrid();
  for (int i = 0; i < m_wakes.GetCount(); ++i) {
    GetWake(i)->BuildStrip();
  }
  if (g_activeSea == this) {
    m_behaviour->UpdateColours();
  }
}

int CMer::HandleMessage(std::uint32_t id, std::intptr_t a, std::intptr_t b) {
  switch (id) {
    case EMSG_SEA_HEIGHT:
      if (!m_behaviour) {
        return 1;
      }
      m_behaviour->GetHeight(reinterpret_cast<CVect3*>(a), b == 1);
      break;
    case EMSG_ATTACH:
    case EMSG_GROUP_JOIN:
      Register(this);
      SetActive(true);
      break;
    case EMSG_DETACH:
    case EMSG_GROUP_LEAVE:
      // No other sea is promoted: after the active one leaves, there is none until another is
      // activated.
      if (IsActive()) {
        SetActive(false);
      }
      Unregister(this);
      break;
    default: break;
  }
  return CObjQRN::HandleMessage(id, a, b);
}

std::uint32_t CMer::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kBuoyCategory, out); }

int CMer::GetCategory() const { return kBuoyCategory; }

std::uint32_t CMer::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CMer::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CMer::ReadChunk() {
  if (CObjQRN::ReadChunk() != 0) {
    return framework::kErrChunkRead;
  }
  // The base read comes first so that a stored behaviour can be found here. The member then takes
  // its own reference to it; with none stored, it keeps what it held.
  if (CBhv* stored = FindBehaviour(CBhvMer::ClassRecord()->classId)) {
    m_behaviour = NodRef<CBhvMer>::Retain(static_cast<CBhvMer*>(stored));
  }
  return 0;
}

std::uint32_t CMer::WriteChunk() { return CObjQRN::WriteChunk() != 0 ? framework::kErrChunkWrite : 0; }
