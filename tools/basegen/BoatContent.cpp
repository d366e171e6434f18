// BoatContent: the boat classes, their polars and tuning, and the level bases' models, textures and
// object files.
#include "tools/basegen/BoatContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "engine3d/graphics/CCorvaneGFX.h"
#include "simulation/behaviours/CBhvVoile.h"
#include "simulation/boat/CBateau.h"
#include "simulation/boat/CBhvShipMovement.h"
#include "simulation/boat/CVoile.h"
#include "simulation/collision/CBhvCollision.h"
#include "simulation/collision/CBhvISAFRule.h"
#include "simulation/crew/CEquipe.h"
#include "simulation/crew/CEquipier.h"
#include "tools/basegen/ArchiveSession.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/ImageFiles.h"
#include "tools/basegen/ModelContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr float kPi = std::numbers::pi_v<float>;

constexpr std::array<std::string_view, 3> kLevelBases{"Expert", "Arcade", "Intermediate"};

// Texture sizes and liveries: ten hull colours per class, one per boat index.
constexpr int kLiveryWidth = 128;
constexpr int kLiveryHeight = 64;
constexpr int kLiveries = 10;
constexpr int kClothSide = 128;
constexpr int kCrewSide = 64;
// A boat touched harder than this (m/s) by a boat is wrecked.
constexpr float kBoatWreckSpeed = 10.0f;

// Crew posture models: a colour per posture and its size.
struct PostureModel {
  std::string_view name;
  float size;
};
constexpr std::array<PostureModel, 4> kPostureModels{
    {{"equipier_assis", 1.1f}, {"equipier_rappel", 1.5f}, {"equipier_debout", 1.8f}, {"equipier_marche", 1.7f}}};
constexpr char kWalkingModel[] = "equipier_marche";
// The data-file kind of a Corvane model.
constexpr int kCorvaneModelKind = 2;

// --- Models ---

ModelPart Part(std::string name, int type, int rows, int points, float radius, float size, CVect3 colour,
               std::vector<float> profile = {}) {
  return {std::move(name), type, rows, points, radius, size, colour.x, colour.y, colour.z, std::move(profile)};
}

// Mainsail and genoa: 8 rows of 5 points, foot first (row 6 has a point 1); the spinnaker 8 rows of
// 7 points with a bulging outline (row 4 has a point 5). Sailcloth seen from both sides.
std::vector<ModelSpec> SailModels(const BoatClass& c, const std::string& main, const std::string& genoa,
                                  const std::string& spinnaker) {
  const CVect3 cloth(250.0f, 246.0f, 232.0f);
  const std::string texture = std::string(c.name) + "_voile";
  return {
      {main, {Part(main, kProfileSheet, 8, 5, 0.35f, 1.3f * c.length, cloth)}, texture, true},
      {genoa, {Part(genoa, kProfileSheet, 8, 5, 0.3f, 1.1f * c.length, cloth)}, texture, true},
      {spinnaker,
       {Part(spinnaker, kProfileSheet, 8, 7, 0.4f, c.length, CVect3(230.0f, 60.0f, 40.0f), {1.15f, 1.2f, 1.1f, 0.8f})},
       texture,
       true},
  };
}

std::vector<ModelSpec> ClassModels(const BoatClass& c) {
  const std::string prefix(c.name);
  std::vector<ModelSpec> models = SailModels(c, prefix + "_GV", prefix + "_genois", prefix + "_spi");
  models.push_back({prefix + "_coque",
                    {Part(prefix + "_coque", kProfileSheet, 8, 7, 0.3f, c.length, CVect3(245, 245, 240)),
                     Part("quille", kTube, 2, 6, 0.05f, 0.25f * c.length, CVect3(60, 60, 70)),
                     Part("mat", kTube, 2, 6, 0.01f, 1.4f * c.length, CVect3(200, 200, 205))},
                    prefix + "_coque_00",
                    false});
  return models;
}

std::vector<ModelSpec> LevelModels() {
  std::vector<ModelSpec> models;
  for (const BoatClass& c : BoatClasses()) {
    for (ModelSpec& model : ClassModels(c)) models.push_back(std::move(model));
  }
  for (ModelSpec& model : SailModels(BoatClasses().back(), "ZIZ_Voile", "ZIZ_Genois_M", "ZIZ_Spi_M")) {
    models.push_back(std::move(model));
  }
  for (const PostureModel& posture : kPostureModels) {
    const std::string name(posture.name);
    models.push_back({name, {Part(name, kSphere, 6, 0, 1.0f, posture.size, CVect3(200, 40, 40))}, "equipier", false});
  }
  return models;
}

// --- Textures ---

Bgra Fill(int width, int height, const std::function<std::array<std::uint8_t, 3>(int, int)>& colour) {
  Bgra pixels;
  pixels.reserve(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [r, g, b] = colour(x, y);
      pixels.insert(pixels.end(), {b, g, r, 255});
    }
  }
  return pixels;
}

// A hull livery: a colour of the palette with a white stripe along the sheer.
Bgra Livery(int index) {
  static constexpr std::array<std::array<std::uint8_t, 3>, kLiveries> kPalette{{{240, 240, 236},
                                                                                {200, 30, 35},
                                                                                {25, 60, 160},
                                                                                {20, 120, 60},
                                                                                {230, 180, 20},
                                                                                {20, 20, 25},
                                                                                {120, 40, 140},
                                                                                {230, 110, 20},
                                                                                {30, 150, 170},
                                                                                {150, 150, 155}}};
  const auto hull = kPalette[static_cast<std::size_t>(index)];
  return Fill(kLiveryWidth, kLiveryHeight, [hull](int, int y) {
    return y >= 8 && y < 14 ? std::array<std::uint8_t, 3>{250, 250, 250} : hull;
  });
}

// Sailcloth with seams every 16 pixels.
Bgra Cloth() {
  return Fill(kClothSide, kClothSide, [](int, int y) {
    const std::uint8_t seam = y % 16 == 0 ? 215 : 246;
    return std::array<std::uint8_t, 3>{seam, seam, static_cast<std::uint8_t>(seam - 14)};
  });
}

// A crew jacket: red with a reflective band.
Bgra Jacket() {
  return Fill(kCrewSide, kCrewSide, [](int, int y) {
    return y >= 28 && y < 36 ? std::array<std::uint8_t, 3>{235, 235, 200} : std::array<std::uint8_t, 3>{190, 35, 35};
  });
}

bool WriteTextures(const stdfs::path& folder, std::string* error) {
  char suffix[8];
  for (const BoatClass& c : BoatClasses()) {
    for (int i = 0; i < kLiveries; ++i) {
      std::snprintf(suffix, sizeof suffix, "_%02d", i);
      const std::string title = std::string(c.name) + "_coque" + suffix + ".tga";
      if (!WriteImage(folder / title, Tga32(kLiveryWidth, kLiveryHeight, Livery(i)), error)) return false;
    }
    if (!WriteImage(folder / (std::string(c.name) + "_voile.tga"), Tga32(kClothSide, kClothSide, Cloth()), error)) {
      return false;
    }
  }
  return WriteImage(folder / "equipier.tga", Tga32(kCrewSide, kCrewSide, Jacket()), error);
}

// --- Object files ---

// Saves the object under its name; false with the reason.
bool SaveNamed(CObjGDB& object, const std::string& name, std::string* error) {
  object.SetName(name);
  const std::uint32_t saved = object.Save();
  if (saved != 0) {
    *error = "cannot save " + name + " (error " + std::to_string(saved) + ")";
    return false;
  }
  return true;
}

// Adds the graphics object of a model of the open base to the object, built from the model's
// files. A game object does not hold its graphics (the 3-D engine does), so `held` keeps them
// until the object is gone. False with the reason.
bool AddModelGraphic(CObjQRN& object, const std::string& model, std::vector<NodRef<CCorvaneGFX>>& held,
                     std::string* error) {
  std::string path;
  NodRef<CCorvaneGFX> graphic = NodRef<CCorvaneGFX>::Adopt(new CCorvaneGFX());
  if (!CObjGFX::FindDataFilePath(model, kCorvaneModelKind, path) || graphic->CreateFromName(path.c_str()) != 0) {
    *error = "cannot build the graphics of the model " + model;
    return false;
  }
  object.AddGraphic(graphic.Get());
  held.push_back(std::move(graphic));
  return true;
}

bool SaveBoat(const BoatClass& c, std::string* error) {
  std::vector<NodRef<CCorvaneGFX>> graphics;
  NodRef<CBateau> boat = MakeBoat(c);
  // In this order: the ship movement runs first; the boat collides as a boat; the racing rules
  // follow it.
  auto* collision = new CBhvCollision();
  collision->SetKind(CBhvCollision::kBoat);
  collision->SetWreckSpeed(kBoatWreckSpeed);
  for (CBhv* behaviour : std::initializer_list<CBhv*>{new CBhvShipMovement(), collision, new CBhvISAFRule()}) {
    behaviour->AddRef();
    if (!boat->AddBehaviour(behaviour)) behaviour->Release();
  }
  return AddModelGraphic(*boat, std::string(c.name) + "_coque", graphics, error) &&
         SaveNamed(*boat, std::string(c.name), error);
}

bool SaveSails(const BoatClass& c, std::string* error) {
  const std::string prefix(c.name);
  const std::pair<const char*, int> sails[] = {
      {"_GV", CVoile::kMainsail}, {"_genois", CVoile::kGenoa}, {"_spi", CVoile::kSpinnaker}};
  for (const auto& [suffix, type] : sails) {
    std::vector<NodRef<CCorvaneGFX>> graphics;
    NodRef<CVoile> sail = NodRef<CVoile>::Adopt(new CVoile());
    sail->SetType(type);
    auto* animation = new CBhvVoile();
    animation->AddRef();
    if (!sail->AddBehaviour(animation)) animation->Release();
    if (!AddModelGraphic(*sail, prefix + suffix, graphics, error) || !SaveNamed(*sail, prefix + suffix, error)) {
      return false;
    }
  }
  return true;
}

// One posture of a member: its place (metres, the boat's axes: +x to one side, +z forward), its
// facing and the graphics shown.
struct Posture {
  float side;    // fraction of the half beam, + on the far side
  float height;  // metres above the deck
  float yaw;
  std::string_view model;
};

// Postures 0-9 as the boat asks for them (slot 10 unused): before the start, racing upwind and
// downwind, and handling the spinnaker, each far and near.
constexpr std::array<Posture, 10> kPostures{{
    {0.8f, 0.3f, kPi / 2, "equipier_assis"},
    {-0.8f, 0.3f, -kPi / 2, "equipier_assis"},
    {1.05f, 0.4f, kPi / 2, "equipier_rappel"},
    {-1.05f, 0.4f, -kPi / 2, "equipier_rappel"},
    {0.5f, 0.3f, kPi / 2, "equipier_assis"},
    {-0.5f, 0.3f, -kPi / 2, "equipier_assis"},
    {0.3f, 0.9f, 0.0f, "equipier_debout"},
    {-0.3f, 0.9f, 0.0f, "equipier_debout"},
    {0.3f, 0.9f, kPi, "equipier_debout"},
    {-0.3f, 0.9f, kPi, "equipier_debout"},
}};

// The crew carries the posture models and the walking model; its members, which have none of
// their own, copy them when they are placed on the crew's frame.
bool SaveCrew(const BoatClass& c, std::string* error) {
  std::vector<NodRef<CCorvaneGFX>> graphics;
  NodRef<CEquipe> crew = NodRef<CEquipe>::Adopt(new CEquipe());
  crew->SetModelName(kWalkingModel);
  for (const PostureModel& posture : kPostureModels) {
    if (!AddModelGraphic(*crew, std::string(posture.name), graphics, error)) return false;
  }
  const std::string prefix(c.name);
  if (!SaveNamed(*crew, prefix + "_equipage", error)) return false;
  const float halfBeam = 0.15f * c.length;
  for (int i = 0; i < c.crewCount; ++i) {
    NodRef<CEquipier> member = NodRef<CEquipier>::Adopt(new CEquipier());
    const float along = -0.1f * c.length - 0.06f * c.length * static_cast<float>(i);
    for (std::size_t slot = 0; slot < kPostures.size(); ++slot) {
      const Posture& p = kPostures[slot];
      const float forward = slot >= 6 ? 0.2f * c.length : along;
      member->SetSlotPosition(static_cast<int>(slot), CVect3(p.side * halfBeam, p.height, forward));
      member->SetSlotAngles(static_cast<int>(slot), CVect3(0.0f, p.yaw, 0.0f));
      member->ShowSlotGraphic(static_cast<int>(slot), std::string(p.model));
    }
    if (!SaveNamed(*member, prefix + "_equipier_" + std::to_string(i + 1), error)) return false;
  }
  return true;
}

bool SaveLevelObjects(std::string_view level, const std::vector<ModelSpec>& models, std::string* error) {
  if (TheArchiveMgr()->OpenBaseFolder(level, false) != 0) {
    *error = "cannot open the level base " + std::string(level);
    return false;
  }
  if (!SaveModelObjects(models, error)) return false;
  for (const BoatClass& c : BoatClasses()) {
    if (!SaveBoat(c, error) || !SaveSails(c, error) || !SaveCrew(c, error)) return false;
  }
  return true;
}

}  // namespace

std::span<const std::string_view> LevelBases() { return kLevelBases; }

bool WriteBoatContent(const stdfs::path& game, std::string* error) {
  const std::vector<ModelSpec> models = LevelModels();
  for (const std::string_view level : kLevelBases) {
    const stdfs::path base = game / level;
    if (!MakeBaseFolders(base, error) || !WriteModelFiles(base, models, error) ||
        !WriteTextures(base / "data" / "texture", error) || !WriteEmptyCatalog(base, error)) {
      return false;
    }
  }
  return WithGameArchive(game, error, [error, &models] {
    for (const std::string_view level : kLevelBases) {
      if (!SaveLevelObjects(level, models, error)) return false;
    }
    return true;
  });
}

}  // namespace basegen
