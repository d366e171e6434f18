// GraphicsFuzzSupport: the shared set-up of the graphics and model-object fuzz targets: a private base folder made the
// working folder, holding one model file ("data/corvane/boat.MDX", three sheets); a data-file
// lookup that answers every name with that model (kind 2) or as a plain data file; a factory
// making parts and graphics objects; the catalogues; quiet logs. Made once per process, the folder
// removed at exit; each input is read with the base as the working folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine3d/corvane/CCorvaneEngine.h"
#include "engine3d/corvane/CCorvaneModel.h"
#include "engine3d/corvane/CCorvaneModelBuilder.h"
#include "engine3d/corvane/CCorvaneModelFile.h"
#include "engine3d/corvane/CCorvaneObject.h"
#include "engine3d/corvane/CCorvanePrimitiveDesc.h"
#include "engine3d/graphics/CBoneGFX.h"
#include "engine3d/graphics/CObjGFX.h"
#include "engine3d/mesh/CBoneMesh.h"
#include "framework/io/Catalogs.h"
#include "framework/nod/ClassIds.h"
#include "framework/objects/CGroupMsg.h"
#include "framework/services/ApplicationLinks.h"
#include "platform/log/Log.h"

namespace graphics_fuzz {

inline constexpr char kModelPath[] = "data/corvane/boat.MDX";

class Files : public framework::DataFileLink {
 public:
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override {
    const bool model = *kind == 0 || *kind == 2;
    path = model ? kModelPath : "data/texture/" + name + ".tga";
    *kind = model ? 2 : *kind;
    if (extension != nullptr) *extension = model ? ".mdx" : ".tga";
    return true;
  }
  CNod* LoadTextureById(std::int32_t) override { return nullptr; }
  std::string GetBaseFolder() const override { return std::filesystem::current_path().string() + "/"; }
};

class Factory : public framework::ObjectFactoryLink {
 public:
  int CreateObject(std::uint32_t classId, CNod** out) override {
    if (classId == framework::ClassIdOf("CBoneGFX")) {
      *out = new CBoneGFX();
    } else if (classId == framework::ClassIdOf("CObjGFX")) {
      *out = new CObjGFX();
    } else {
      return -1;
    }
    (*out)->AddRef();
    return 0;
  }
};

// The base folder, removed when the process ends.
class Base {
 public:
  Base() {
    char pattern[] = "/tmp/quarnel-graphics-fuzz-XXXXXX";
    m_folder = mkdtemp(pattern);
    std::filesystem::create_directories(m_folder / "data/corvane");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    framework::LoadMainCatalog("main.cat");
    framework::LoadRuntimeCatalog("Runtime.cat");
    WriteModel();
    std::filesystem::current_path(previous);
  }
  ~Base() {
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }
  const std::filesystem::path& Folder() const { return m_folder; }

 private:
  static void WriteModel() {
    CCorvaneModelBuilder builder(&TheCorvaneEngine().Core(), 1);
    for (int id = 0; id < 3; ++id) {
      CCorvanePrimitiveDesc desc;
      desc.type = 1;
      desc.rowCount = desc.pointCount = 3;
      desc.radiusFactor = 1.0f;
      desc.size = 10.0f;
      CCorvaneObject* object = builder.CreateObject(&desc);
      builder.AttachObject("part", object, id == 0 ? -1 : 0, id, CCorvaneModelBuilder::kAttachLocalPose);
    }
    CCorvaneModelFile::Save(*builder.model, kModelPath);
    delete builder.model;
  }

  std::filesystem::path m_folder;
};

inline Base& SetUpOnce() {
  static Files files;
  static Factory factory;
  static Base base;
  static const bool ready = [] {
    framework::InstallDataFiles(&files);
    framework::InstallObjectFactory(&factory);
    CreateMessageGroups();
    CBoneMesh::SetPipelineStarted(true);
    platform::SetLogSink([](std::string_view, std::string_view) {});
    return true;
  }();
  (void)ready;
  return base;
}

// Makes the base the working folder for one input (the game's loaders open data files relative
// to it); the fuzzer's own folder comes back afterwards.
class InBase {
 public:
  InBase() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(SetUpOnce().Folder()); }
  ~InBase() { std::filesystem::current_path(m_previous); }
  InBase(const InBase&) = delete;
  InBase& operator=(const InBase&) = delete;

 private:
  std::filesystem::path m_previous;
};

}  // namespace graphics_fuzz
