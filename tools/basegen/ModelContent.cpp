// ModelContent: builds models from primitive descriptions, saves them as model files, and saves
// their model objects.
#include "tools/basegen/ModelContent.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <span>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneMath.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/corvane/CCorvaneRow.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "engine3d/mesh/CMdt.h"
#include "engine3d/mesh/CTreeMesh.h"
#include "engine3d/textures/CTexture.h"
#include "framework/nod/NodRef.h"

namespace basegen {
namespace {

constexpr char kModelFolder[] = "data/corvane/";

// A hull's half width along its length, bow to stern (the sheet narrows from 1 to 0 through these).
constexpr float kHullProfile[] = {0.95f, 0.85f, 0.6f, 0.3f};

// The buoy is a red ball with a white staff on top; the hull a white profile sheet; the sail a
// cream flat sheet.
const ModelPlan kDefaultModels[] = {
    {"Buoy",
     {{"Buoy", kSphere, 8, 0, 1.0f, 1.2f, 220.0f, 30.0f, 30.0f},
      {"Staff", kTube, 2, 6, 0.04f, 1.5f, 240.0f, 240.0f, 240.0f}},
     "",
     false},
    {"Hull", {{"Hull", kProfileSheet, 8, 7, 0.35f, 10.0f, 245.0f, 245.0f, 240.0f}}, "", false},
    {"Sail", {{"Sail", kFlatSheet, 6, 5, 0.5f, 9.0f, 250.0f, 245.0f, 225.0f}}, "", true},
    // Three points across, 2 columns by 24 rows of cells: 3 x 25 vertices.
    {"traine",
     {{"traine", kFlatSheet, 3, 3, 1.0f, 10.0f, 255.0f, 255.0f, 255.0f}},
     "",
     true,
     1.0f / 126.0f,
     24.0f / 126.0f},
    // The race's 3-D indicators (the game recolours, scales and reshapes them): an eight-faced
    // marker 10 high over the next mark; flat arrows lying on the water, tip along +z, each drawn
    // from its axis out to one side (a profile sheet): the arrowhead 2 long circling the mark,
    // the wind arrow 50 long and 40 wide with its shaft a third as wide; the line band, a sheet
    // of three rows of three points at detail (0, 0), tessellated into 2 x 2 vertices.
    {"next_goal", {{"next_goal", kSphere, 6, 0, 1.0f, 10.0f, 255.0f, 210.0f, 40.0f}}, "", false},
    {"fleche_sens",
     {{"fleche_sens", kProfileSheet, 4, 3, 0.5f, 2.0f, 255.0f, 255.0f, 255.0f, {0.75f, 0.5f, 0.25f}}},
     "",
     true},
    {"fleche_vent",
     {{"fleche_vent",
       kProfileSheet,
       8,
       3,
       0.8f,
       50.0f,
       255.0f,
       255.0f,
       255.0f,
       {0.33f, 0.33f, 0.33f, 0.33f, 1.0f, 0.5f}}},
     "",
     true},
    {"startline", {{"startline", kFlatSheet, 3, 3, 1.0f, 10.0f, 255.0f, 255.0f, 255.0f}}, "", true},
};

constexpr float kHalfSquareRootTwo = 0.70710678f;

CCorvanePrimitiveDesc Describe(const ModelPart& part) {
  CCorvanePrimitiveDesc desc;
  desc.type = part.type;
  desc.rowCount = part.rows;
  desc.pointCount = part.points;
  desc.radiusFactor = part.radiusFactor;
  desc.size = part.size;
  desc.red = part.red;
  desc.green = part.green;
  desc.blue = part.blue;
  if (part.type == kProfileSheet) {
    const std::span<const float> profile = part.profile.empty() ? std::span<const float>(kHullProfile) : part.profile;
    for (float value : profile) desc.profile[desc.profileCount++] = value;
  }
  return desc;
}

CorvanePose PoseOf(const PartPlacement& placement) {
  const float x = placement.turnAboutX / 2.0f;
  const float y = placement.turnAboutY / 2.0f;
  const CorvaneQuat aboutX{std::cos(x), std::sin(x), 0.0f, 0.0f};
  const CorvaneQuat aboutY{std::cos(y), 0.0f, std::sin(y), 0.0f};
  return {CCorvaneMath::QuatMultiply(aboutY, aboutX), {placement.x, placement.y, placement.z}};
}

void PlaceRows(CCorvaneObject& object, const std::vector<RowPlace>& places) {
  for (std::size_t j = 0; j < places.size() && j < object.rowTable.size(); ++j) {
    CCorvaneRow& row = *object.rowTable[j];
    row.v = places[j].position;
    for (int k = 0; k < row.pointCount; ++k) row.points[k].radius *= places[j].radius;
  }
}

// Builds the model's objects into builder.model; 0 or the builder's result code.
int Build(CCorvaneModelBuilder& builder, const ModelPlan& model) {
  int id = 0;
  for (const ModelPart& part : model.parts) {
    CCorvanePrimitiveDesc desc = Describe(part);
    std::unique_ptr<CCorvaneObject> object(builder.CreateObject(&desc));
    if (!object) return CCorvaneModel::kBadAttachment;
    PlaceRows(*object, part.rowPlaces);
    if (part.textureRounds != 1.0f) object->SetTextureMapping(0.0f, 0.0f, part.textureRounds, 1.0f);
    if (model.detailU != kBuilderDetail) object->SetLevelOfDetail(model.detailU, model.detailV);
    object->transparency = model.silhouette;
    // A quarter turn about x takes the rows' plane (x, y) to the water's (x, z) and the object's
    // length to the vertical; a ring grid's rows all lie at its start, which goes to the origin.
    if (model.standing != Standing::kAsBuilt && id == 0) {
      const CorvaneQuat turn{kHalfSquareRootTwo, kHalfSquareRootTwo, 0.0f, 0.0f};
      object->localPose.t =
          model.standing == Standing::kOnPole ? CCorvaneMath::RotateByQuat(turn, object->localPose.t) : CorvaneVec3{};
      object->localPose.q = turn;
    }
    if (part.placement) object->localPose = PoseOf(*part.placement);
    const std::string name(part.name);
    // The root keeps its pose; the others stand where placed, else on the root's tip.
    const int result =
        id == 0 ? builder.AttachObject(name.c_str(), object.get(), -1, 0, CCorvaneModelBuilder::kAttachLocalPose)
                : builder.AttachObject(name.c_str(), object.get(), 0, id,
                                       part.placement ? CCorvaneModelBuilder::kAttachLocalPose
                                                      : CCorvaneModelBuilder::kAttachAtParentTip);
    if (result != 0) return result;
    object.release();  // the model owns it now
    ++id;
  }
  return 0;
}

// The model's textures by title, each loaded once and shared by the meshes drawn with it.
class ModelTextures {
 public:
  // Null for an empty title, and (with the reason in error) for a texture that cannot be loaded.
  CTexture* Get(const std::string& title, std::string* error) {
    if (title.empty()) return nullptr;
    NodRef<CTexture>& texture = m_loaded[title];
    if (texture) return texture.Get();
    texture = NodRef<CTexture>::Adopt(new CTexture());
    if (texture->CreateFromName(title.c_str()) == 0) return texture.Get();
    *error = "cannot load the texture " + title;
    return nullptr;
  }

 private:
  std::map<std::string, NodRef<CTexture>> m_loaded;
};

// The texture title a mesh is drawn with: its part's own, else the model's.
const std::string& TextureOf(const ModelPlan& plan, const std::string& meshName) {
  for (const ModelPart& part : plan.parts) {
    if (part.name == meshName && part.texture) return *part.texture;
  }
  return plan.texture;
}

// The model object of one model file: loaded, its meshes given their textures and the model's
// sidedness, saved.
bool SaveModelObject(const ModelPlan& plan, std::string* error) {
  const std::string path = std::string(kModelFolder) + std::string(plan.name) + ".MDX";
  const NodRef<CMdt> model = NodRef<CMdt>::Adopt(new CMdt());
  if (!model->LoadMeshFile(path.c_str()) || !model->Build()) {
    *error = "cannot load " + path;
    return false;
  }
  ModelTextures textures;
  CTreeMesh& tree = *model->GetTree(0);
  for (std::uint32_t i = 0; i < tree.GetMeshCount(); ++i) {
    CBoneMesh& mesh = *tree.GetMesh(i);
    const std::string& title = TextureOf(plan, mesh.GetNode()->name);
    CTexture* texture = textures.Get(title, error);
    if (texture == nullptr && !title.empty()) return false;
    if (texture != nullptr) mesh.SetTexture(texture);
    mesh.SetGeometryFlag(plan.twoSided);
  }
  const std::uint32_t saved = model->Save();
  if (saved != 0) {
    *error = "cannot save " + model->GetName() + " (error " + std::to_string(saved) + ")";
    return false;
  }
  return true;
}

}  // namespace

std::span<const ModelPlan> DefaultModels() { return kDefaultModels; }

bool WriteModelFiles(const std::filesystem::path& base, std::span<const ModelPlan> models, std::string* error) {
  CCorvaneCore core;
  const std::filesystem::path folder = base / kModelFolder;
  for (const ModelPlan& model : models) {
    CCorvaneModelBuilder builder(&core, 1);
    const std::unique_ptr<CCorvaneModel> owned(builder.model);
    const std::string path = (folder / (std::string(model.name) + ".MDX")).string();
    int result = Build(builder, model);
    if (result == 0) result = CCorvaneModelFile::Save(*owned, path.c_str());
    if (result != 0) {
      char code[16];
      std::snprintf(code, sizeof code, "%#x", static_cast<unsigned>(result));
      *error = "cannot write " + path + " (model error " + code + ")";
      return false;
    }
  }
  return true;
}

bool WriteModels(const std::filesystem::path& base, std::string* error) {
  return WriteModelFiles(base, kDefaultModels, error);
}

bool SaveModelObjects(std::span<const ModelPlan> models, std::string* error) {
  for (const ModelPlan& model : models) {
    if (!SaveModelObject(model, error)) return false;
  }
  return true;
}

}  // namespace basegen
