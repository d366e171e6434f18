// CQRNEngine: the drawing of a frame: the meshes made for it (sails, seas, wakes), five model
// passes (seas, the 3-D indicators, wakes, patches, every other world object) with their
// translucent flushes, the HUD and the present; and the patch registry.
#include "app/CQRNEngine.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine3d/graphics/CCorvaneGFX.h"
#include "engine3d/mesh/BoneMeshShadows.h"
#include "engine3d/mesh/BoneMeshSort.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/scene/CRepere.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CObjQRN.h"
#include "simulation/sea/CMer.h"
#include "simulation/sea/CMerTraine.h"

namespace {

// Decors with this in their names are the sea patches, drawn after the wakes.
constexpr std::string_view kPatchMark = "___Patch";
// Classes the last pass leaves to their own passes (seas, wakes) and classes whose meshes carry
// colours of their own per vertex (sails, boats).
constexpr std::uint32_t kSeaClass = framework::ClassIdOf("CMer");
constexpr std::uint32_t kWakeClass = framework::ClassIdOf("CMerTraine");
constexpr std::uint32_t kSailClass = framework::ClassIdOf("CVoile");
constexpr std::uint32_t kBoatClass = framework::ClassIdOf("CBateau");
constexpr std::uint32_t kModelGraphicClass = framework::ClassIdOf("CCorvaneGFX");
constexpr std::uint32_t kDecorsClass = framework::ClassIdOf("CDecors");

bool IsPatch(const CObjQRN& object) { return object.GetName().find(kPatchMark) != std::string::npos; }

// Every mesh with vertices gets its own colours per vertex: its own colour at each vertex, put
// back before each drawing, since the lighting leaves its result in those colours (left as they
// were, the first frame's black would stay). The rules' tint, which sets the mesh's colour, shows.
void UseOwnColours(CMdt& model) {
  for (std::uint32_t t = 0; t < model.GetTreeCount(); ++t) {
    CTreeMesh* tree = model.GetTree(t);
    for (std::uint32_t m = 0; tree != nullptr && m < tree->GetMeshCount(); ++m) {
      CBoneMesh* mesh = tree->GetMesh(m);
      if (mesh == nullptr || mesh->GetVertexCount() == 0) continue;
      mesh->SetVertexColours(true);
      std::ranges::fill(mesh->FrontColours(), mesh->GetColour());
    }
  }
}

}  // namespace

CObjectRegistry<CObjQRN>& CQRNEngine::PatchRegistry() {
  static auto* registry = new CObjectRegistry<CObjQRN>();
  return *registry;
}

void CQRNEngine::RegisterPatches() {
  for (int i = 0; i < CObjQRN::GetCount(); ++i) {
    CObjQRN* object = CObjQRN::GetByIndex(i);
    // An object already registered under its key is passed over.
    if (object != nullptr && object->IsKindOf(kDecorsClass) != 0 && IsPatch(*object)) PatchRegistry().Register(object);
  }
}

void CQRNEngine::Render() {
  CPartie* race = GetSession();
  if (race::RaceIndicators* indicators = race != nullptr ? race->GetIndicators() : nullptr) indicators->Update();
  if (GetTimeTrialSession() != nullptr) UpdateGhost();
  CPartie* session = GetSession();
  CISAFRuleManager* rules = GetRulesManager();
  if (session != nullptr && rules != nullptr && session->GetGameType() != CPartie::kTimeTrial) {
    m_ruleTint.Apply(*rules, session->GetPlayerBoat(), static_cast<std::uint32_t>(m_clock.GameTime));
  }
  RenderScene();
}

void CQRNEngine::RenderScene() {
  if (IsWindowInactive() || m_device == nullptr) return;
  // What is shaped every frame but made into meshes for the frames drawn only: the sails' cloth,
  // the seas' surfaces and wakes.
  CBoneMesh::FinishDueRebuilds();
  for (int i = 0; i < CMer::GetSeaCount(); ++i) {
    if (CMer* sea = CMer::GetSea(i)) sea->PrepareDrawing();
  }
  CRenderVirtual& device = *m_device;
  device.ClearDepth();
  device.BeginFrame();
  device.SetBlendMode(0);
  PrepareMeshPasses();
  device.SetDepthMode(1, 1);
  for (int i = 0; i < CMer::GetSeaCount(); ++i) {
    if (CMer* sea = CMer::GetSea(i)) DrawObject(*sea, false);
  }
  // The seas fill most of the screen: they are drawn while the rest of the frame is computed.
  device.Submit();
  device.SetDepthMode(0, 0);
  const std::vector<CObjQRN*> indicators = IndicatorObjects();
  for (CObjQRN* indicator : indicators) DrawObject(*indicator, false);
  FlushTranslucent(false, 0);
  device.SetDepthMode(0, 1);
  for (int i = 0; i < CMer::GetSeaCount(); ++i) {
    const CMer* sea = CMer::GetSea(i);
    for (int w = 0; sea != nullptr && w < sea->GetWakeCount(); ++w) DrawObject(*sea->GetWake(w), false);
  }
  FlushTranslucent(true, 1);
  for (int i = 0; i < static_cast<int>(PatchRegistry().GetCount()); ++i) {
    if (CObjQRN* patch = PatchRegistry().GetByIndex(i)) DrawObject(*patch, false);
  }
  device.SetDepthMode(1, 1);
  DrawWorldObjects(indicators);
  FlushTranslucent(true, 0);
  DrawHud();
  device.End2D();
  device.Flush();
  device.Present();
}

void CQRNEngine::PrepareMeshPasses() {
  CTreeMesh::Stats() = TreeMeshStats{};
  SetShadowMethod(kShadowMethodVolume);
  SetShadowDirection(m_lightDirection.x, m_lightDirection.y, m_lightDirection.z);
  ProjectMeshCentresToShadow();
  ResetSortCounts();
}

void CQRNEngine::FlushTranslucent(bool order, std::uint8_t alphaAsStored) {
  if (GetSortFaceTotal() > 0 && BuildSortArray() && (!order || OrderSortArray())) {
    m_device->DrawSortArray(alphaAsStored);
  }
  FreeSortArray();
  ResetSortCounts();
}

std::vector<CObjQRN*> CQRNEngine::IndicatorObjects() {
  CPartie* race = GetSession();
  const race::RaceIndicators* indicators = race != nullptr ? race->GetIndicators() : nullptr;
  return indicators != nullptr ? indicators->GetIndicatorObjects() : std::vector<CObjQRN*>();
}

void CQRNEngine::DrawWorldObjects(const std::vector<CObjQRN*>& indicators) {
  for (int i = 0; i < CObjQRN::GetWorldObjectCount(); ++i) {
    CObjQRN* object = CObjQRN::GetWorldObject(i);
    if (object == nullptr || object->IsKindOf(kSeaClass) != 0 || object->IsKindOf(kWakeClass) != 0 ||
        IsPatch(*object) || std::find(indicators.begin(), indicators.end(), object) != indicators.end()) {
      continue;
    }
    DrawObject(*object, object->IsKindOf(kSailClass) != 0 || object->IsKindOf(kBoatClass) != 0);
  }
}

// Every model-file graphic of the object, in its frame.
void CQRNEngine::DrawObject(CObjQRN& object, bool ownColours) {
  CRepere* frame = CRepere::FromLink(object.GetFrame());
  for (int i = 0; i < object.GetGraphicCount(); ++i) {
    CNod* graphic = object.GetGraphic(i);
    CMdt* model = graphic != nullptr && graphic->IsKindOf(kModelGraphicClass) != 0
                      ? static_cast<CCorvaneGFX*>(graphic)->GetModel()
                      : nullptr;
    if (model == nullptr) continue;
    if (ownColours) UseOwnColours(*model);
    model->SetFrame(frame);
    model->Render(*m_device);
  }
}
