// CMerTraine: set-up, initialisation, the per-frame record and splash, restart and the file.
#include "simulation/sea/CMerTraine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/textures/CTexRAM.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodClassRecord.h"
#include "framework/objects/ChunkSteps.h"
#include "framework/services/ApplicationLinks.h"
#include "framework/time/GameClock.h"
#include "simulation/SimulationLinks.h"
#include "simulation/detail/GraphicResource.h"
#include "simulation/detail/ModelGraphic.h"
#include "simulation/sea/CMer.h"
#include "sound/CSound.h"

// Follows a boat's stern and records the trail that BuildStrip draws. Setup gives the host frame
// and Init prepares the graphic and its texture; Update then compares the stern with the active
// sea's surface, sets the starting width from the depth, plays the splash and calls RecordHead
// once the period has passed. RecordHead fills the ring buffer backwards, so slot kPointCount -
// m_writeIndex holds the newest record and the slots above it, wrapping round, hold older ones.
DEFINE_CLASS_RECORD(CMerTraine, CObjQRN)

using framework::CVect3;

namespace {

constexpr char kRootTag[] = "METR";
constexpr int kBuoyCategory = 6;
constexpr char kSplashSound[] = "clapot";
constexpr float kRecordPeriod = 0.5f;
constexpr float kStartStrength = 10.0f;
constexpr float kUnderWaterStrength = 5.0f;
constexpr float kDryStrength = 0.1f;
constexpr float kSplashMargin = 0.2f;
constexpr float kMetresPerTextureUnit = 15.0f;
constexpr float kTexturePeriod = 150.0f;
constexpr float kSternHeight = 2.0f;
constexpr float kSternBack = 2.0f;
constexpr float kDetailU = 0.01f;
constexpr float kDetailV = 0.5f;
constexpr float kWhite = 255.0f;

float GameSeconds() { return static_cast<float>(framework::TheGameClock().GameTime) * 0.001f; }

}  // namespace

CMerTraine::CMerTraine() {
  m_head.strength = kStartStrength;
  m_head.time = GameSeconds();
  Register(this);
  RegisterWorldObject(this);
}

CMerTraine::~CMerTraine() {
  // This override only sets the cleared flag, so the base Clear has to be called separately below.
  CMerTraine::Clear();
  ReleaseGraphics();
  CObjQRN::Clear();
}

void CMerTraine::Setup(CRepere* hostFrame, float param1, float param2, float param3, float sternOffset) {
  m_hostFrame = hostFrame;
  m_param1 = param1;
  m_param2 = param2;
  m_param3 = param3;
  m_sternOffset = sternOffset;
  if (hostFrame != nullptr) {
    m_hostObject = hostFrame->GetAttachedObject();
  }
}

int CMerTraine::Init(const char* name, framework::FrameLink* frame) {
  std::string path;
  NodRef<CNod> graphic = simulation::detail::FindModelGraphic(name, path);
  if (!simulation::detail::BuildModelGraphic(graphic.Get(), path)) {
    return 1;
  }
  AddGraphic(graphic.Get());
  m_graphic = simulation::detail::AsGraphicsObject(graphic.GiveUp());
  CBoneGFX* part = m_graphic->GetFirstPart();
  m_mesh = part != nullptr ? part->GetMesh() : nullptr;
  m_meshNode = m_mesh != nullptr ? m_mesh->GetNode() : nullptr;
  if (m_meshNode != nullptr) {
    m_meshNode->flags &= ~CCorvaneObject::kGridCloth;
    m_mesh->SetTessellation(kDetailU, kDetailV);
    m_mesh->SyncToNode();
  }
  auto* engine = simulation::Find<simulation::MainEngineLink>();
  CNod* texture = engine != nullptr ? engine->GetWakeTexture() : nullptr;
  // The graphic is already attached by now, so after this failure its release is left to the
  // destructor.
  if (texture == nullptr || part == nullptr || texture->IsKindOf(CTexRAM::ClassRecord()->classId) == 0) {
    return 1;
  }
  part->SetTexture(static_cast<CTexRAM*>(texture));
  part->SetColour(kWhite, kWhite, kWhite, kWhite);
  if (m_mesh != nullptr) {
    m_mesh->SetVertexColours(true);
  }
  m_graphic->DrawNodes();
  return CObjQRN::Init(name, frame);
}

void CMerTraine::AttachToFrame(framework::FrameLink* frame) {
  CObjQRN::AttachToFrame(frame);
  CRepere* own = CRepere::FromLink(frame);
  if (own != nullptr && own->GetParentFrame() != nullptr) {
    // WriteRow negates x and z to match this half turn; the two must change together.
    own->SetAngles(0.0f, std::numbers::pi_v<float>, 0.0f, -1, true);
  }
}

CVect3 CMerTraine::SternPoint() const {
  CVect3 s;
  // In the host's axes this is 2 up and 2 beyond the offset, so the default offset of 6 gives z =
  // 8. The host frame must not be null.
  m_hostFrame->TransformPoint(&s, 0.0f, kSternHeight, m_sternOffset + kSternBack);
  return s;
}

void CMerTraine::Restart() {
  m_timer = 0.0f;
  // The old records stay in the array, but the strip does not use them until four new ones are
  // counted.
  m_writeIndex = 1;
  m_count = 0;
  m_vAccumulator = 0.0f;
  m_splashLevel = 0.0f;
  m_head.strength = kStartStrength;
  m_head.time = GameSeconds();
  if (m_hostFrame != nullptr) {
    m_stern.position = SternPoint();
    m_head = m_stern;
  }
}

void CMerTraine::RecordHead() {
  m_timer = 0.0f;
  m_head = m_stern;
  // Update does not stamp the stern with a time, so the copy needs one here, or the width would
  // grow from a wrong age.
  m_head.time = GameSeconds();
  const Point& newest = m_points[static_cast<std::size_t>(kPointCount - m_writeIndex)];
  const CVect3 d = m_head.position - newest.position;
  const float length = std::sqrt(d.LengthSquared());
  m_vAccumulator += length / kMetresPerTextureUnit;
  // From 149, a move of 30 m adds 2 and gives 151, which is stored as 1.
  if (m_vAccumulator > kTexturePeriod) {
    m_vAccumulator -= kTexturePeriod;
  }
  m_head.v = m_vAccumulator;
  // The direction of travel turned a quarter about the vertical: a move of (3, 0, 4) gives (0.8,
  // 0, -0.6). No movement gives a zero vector, which avoids a division by zero and leaves the
  // record without width.
  m_head.side = length > 0.0f ? CVect3(d.z / length, d.y / length, -d.x / length) : CVect3();
  // Runs from 1 to 25 and back to 1, so after a restart the slots fill from 23 down to 0, then 24.
  m_writeIndex = m_writeIndex >= kPointCount ? 1 : m_writeIndex + 1;
  m_count = std::min(m_count + 1, kPointCount);
  m_points[static_cast<std::size_t>(kPointCount - m_writeIndex)] = m_head;
}

void CMerTraine::Update(float dtSeconds) {
  if (m_hostFrame == nullptr || m_cleared) {
    return;
  }
  m_timer += dtSeconds;
  m_stern.position = SternPoint();
  CMer* active = CMer::GetActiveSea();
  CVect3 probe = m_stern.position;
  if (active == nullptr || !active->GetSeaHeight(&probe, false)) {
    return;
  }
  const float depth = probe.y - m_stern.position.y;
  if (depth > 0.0f) {
    m_stern.strength = kUnderWaterStrength * depth;
    // From dry, a depth of 0.1 plays the sound and raises the level to 0.3. At 0.15 it plays
    // again, since 0.35 is higher; a stern no deeper than before stays silent until it has been
    // out of the water.
    if (m_splashLevel < depth + kSplashMargin) {
      PlaySoundByName(kSplashSound, false, false);
      m_splashLevel = depth + kSplashMargin;
    }
  } else {
    m_stern.strength = kDryStrength;
    m_splashLevel = 0.0f;
  }
  if (m_timer > kRecordPeriod) {
    RecordHead();
  }
}

void CMerTraine::Clear() { m_cleared = true; }

std::uint32_t CMerTraine::ReadFile() { return framework::detail::ReadRootChunk(*this, kRootTag); }

std::uint32_t CMerTraine::WriteFile() { return framework::detail::WriteRootChunk(*this, kRootTag); }

std::uint32_t CMerTraine::ReadChunk() { return CObjQRN::ReadChunk() != 0 ? framework::kErrChunkRead : 0; }

std::uint32_t CMerTraine::WriteChunk() { return CObjQRN::WriteChunk() != 0 ? framework::kErrChunkWrite : 0; }

std::uint32_t CMerTraine::GetDirectory(std::string& out) { return framework::GetAtomDirectory(kBuoyCategory, out); }

int CMerTraine::GetCategory() const { return kBuoyCategory; }
