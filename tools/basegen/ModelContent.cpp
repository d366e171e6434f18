// ModelContent: builds the default models from primitive descriptions and saves them as model files.
#include "tools/basegen/ModelContent.h"

#include <cstdio>
#include <memory>

#include "engine3d/corvane/CCorvaneCore.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"

namespace basegen {
namespace {

// A hull's half width along its length, bow to stern (the sheet narrows from 1 to 0 through these).
const std::vector<float> kHullProfile = {0.95f, 0.85f, 0.6f, 0.3f};

// The buoy is a red ball with a white staff on top; the hull a white profile sheet; the sail a
// cream flat sheet.
std::vector<ModelSpec> DefaultModels() {
  return {
      {"Buoy.MDX",
       {{"Buoy", kSphere, 8, 0, 1.0f, 1.2f, 220.0f, 30.0f, 30.0f, {}},
        {"Staff", kTube, 2, 6, 0.04f, 1.5f, 240.0f, 240.0f, 240.0f, {}}}},
      {"Hull.MDX", {{"Hull", kProfileSheet, 8, 7, 0.35f, 10.0f, 245.0f, 245.0f, 240.0f, kHullProfile}}},
      {"Sail.MDX", {{"Sail", kFlatSheet, 6, 5, 0.5f, 9.0f, 250.0f, 245.0f, 225.0f, {}}}},
  };
}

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
  for (float value : part.profile) desc.profile[desc.profileCount++] = value;
  return desc;
}

// Builds the model's objects into builder.model; 0 or the builder's result code.
int Build(CCorvaneModelBuilder& builder, const ModelSpec& model) {
  int id = 0;
  for (const ModelPart& part : model.parts) {
    CCorvanePrimitiveDesc desc = Describe(part);
    std::unique_ptr<CCorvaneObject> object(builder.CreateObject(&desc));
    if (!object) return CCorvaneModel::kBadAttachment;
    const std::string& name = part.name;
    // The root keeps the primitive's own pose; the others stand on the root's tip.
    const int result =
        id == 0 ? builder.AttachObject(name.c_str(), object.get(), -1, 0,
                                       CCorvaneModelBuilder::kAttachLocalPose)
                : builder.AttachObject(name.c_str(), object.get(), 0, id,
                                       CCorvaneModelBuilder::kAttachAtParentTip);
    if (result != 0) return result;
    object.release();  // the model owns it now
    ++id;
  }
  return 0;
}

}  // namespace

bool WriteModelFiles(const std::filesystem::path& folder, const std::vector<ModelSpec>& models, std::string* error) {
  CCorvaneCore core;
  for (const ModelSpec& model : models) {
    CCorvaneModelBuilder builder(&core, 1);
    const std::unique_ptr<CCorvaneModel> owned(builder.model);
    const std::string path = (folder / model.file).string();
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
  return WriteModelFiles(base / "data" / "corvane", DefaultModels(), error);
}

}  // namespace basegen
