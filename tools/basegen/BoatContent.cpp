// BoatContent: the level bases' models and textures of the boat classes, and their composites
// written with each base open.
#include "tools/basegen/BoatContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "app/CQRNEngine.h"
#include "framework/nod/NodRef.h"
#include "framework/services/ApplicationLinks.h"
#include "tools/basegen/ArchiveSession.h"
#include "tools/basegen/BoatClasses.h"
#include "tools/basegen/BoatComposites.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/GeneratorFactory.h"
#include "tools/basegen/ImageFiles.h"
#include "tools/basegen/ModelContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;
using framework::CVect3;

constexpr std::array<std::string_view, 3> kLevelBases{"Expert", "Arcade", "Intermediate"};

// Texture sizes and liveries: ten hull colours per class, one per boat index.
constexpr int kLiveryWidth = 128;
constexpr int kLiveryHeight = 64;
constexpr int kLiveries = 10;
constexpr int kClothSide = 128;
constexpr int kCrewSide = 64;
constexpr int kFoamSide = 64;
// The bow foam's size at full scale (metres); it rests at a tenth of it.
constexpr float kFoamSize = 3.0f;

// --- Models ---

// A quarter turn (radians).
constexpr float kQuarterTurn = 1.5707964f;

// The hull's rows from bow to stern: their places along it and their radii as a share of the half
// beam. Its six-sided rows are 1.1 times the half beam round at the widest, so that its widest is
// the beam; the last row, a point just astern of the one before, closes the stern as a transom.
constexpr std::array<RowPlace, 8> kHullRows{{{0.0f, 0.11f},
                                             {0.1f, 0.6f},
                                             {0.3f, 1.0f},
                                             {0.5f, 1.1f},
                                             {0.7f, 1.05f},
                                             {0.9f, 0.88f},
                                             {0.99f, 0.7f},
                                             {1.0f, 0.02f}}};

// A crew member's figure in one posture, seen facing +z with +y up, its origin where it sits or
// stands on the hull: how far its torso leans towards +z from upright, the turn of its legs from
// the hips (a tube unturned runs along -z: +pi/2 up, -pi/2 down, pi along +z) and how high its
// hips are over its origin (metres).
struct Figure {
  std::string_view name;
  float torsoLean;
  float legsTurn;
  float hips;
};
constexpr std::array<Figure, 4> kFigures{{
    // Sitting on the side deck facing out, the legs down the topsides.
    {"equipier_assis", 0.15f, 2.0f * kQuarterTurn + 0.7f, 0.05f},
    // Hiking: the torso out over the water, the legs in along the deck.
    {"equipier_rappel", 1.0f, 0.35f, 0.05f},
    {"equipier_debout", 0.0f, -kQuarterTurn, 0.85f},
    // Walking, leaning into its step.
    {kWalkingModel, 0.2f, -kQuarterTurn, 0.85f},
}};
// Foul-weather jackets, which stand out on the sea, the sails and most hulls; dark trousers; the
// face.
const CVect3 kJacket(235.0f, 195.0f, 35.0f);
const CVect3 kTrousers(40.0f, 50.0f, 80.0f);
const CVect3 kSkin(225.0f, 180.0f, 145.0f);
// The figure's measures (metres): its torso, its head, and its legs (together).
constexpr float kTorsoLength = 0.6f;
constexpr float kTorsoRadius = 0.19f;
constexpr float kNeck = 0.04f;
constexpr float kHeadSize = 0.26f;
constexpr float kLegLength = 0.85f;
constexpr float kLegsRadius = 0.14f;
// Tubes closed at their ends: the torso's hips cut square, its shoulders rounded in to the neck
// (under the head), the legs' ends cut square.
const std::vector<RowPlace> kTorsoRows{{0.0f, 0.05f}, {0.02f, 0.85f}, {0.9f, 1.0f}, {1.0f, 0.3f}};
const std::vector<RowPlace> kLegRows{{0.0f, 0.05f}, {0.02f, 1.0f}, {0.98f, 1.0f}, {1.0f, 0.05f}};
// Sailcloth lets the sun through: seen from its shaded side too, a sail keeps this share of its own
// colour.
constexpr float kClothGlow = 0.5f;

ModelPart Part(std::string name, int type, int rows, int points, float radius, float size, CVect3 colour,
               std::vector<float> profile = {}) {
  return {std::move(name), type, rows, points, radius, size, colour.x, colour.y, colour.z, std::move(profile)};
}

// Mainsail and genoa: 8 rows of 5 points, foot first (row 6 has a point 1); the spinnaker 8 rows of
// 7 points with a bulging outline (row 4 has a point 5). Sailcloth seen from both sides. Each
// stands on the deck from its frame: the mainsail's luff up the mast and the genoa's up the
// forestay near the bow, each with its leech aft, and the spinnaker across the bow.
std::vector<ModelPlan> SailModels(const BoatClass& c, const std::string& main, const std::string& genoa,
                                  const std::string& spinnaker) {
  const CVect3 cloth(250.0f, 246.0f, 232.0f);
  const std::string texture = std::string(c.name) + kSailTextureSuffix;
  const float deck = kHullHalfBeam * c.length;
  ModelPart mainsail = Part(main, kProfileSheet, 8, 5, 0.35f, 1.15f * c.length, cloth);
  mainsail.placement = PartPlacement{0.0f, deck, 0.0f, kQuarterTurn, kQuarterTurn};
  ModelPart jib = Part(genoa, kProfileSheet, 8, 5, 0.3f, c.length, cloth);
  jib.placement = PartPlacement{0.0f, deck, 0.0f, kQuarterTurn, kQuarterTurn};
  ModelPart kite =
      Part(spinnaker, kProfileSheet, 8, 7, 0.4f, c.length, CVect3(230.0f, 60.0f, 40.0f), {1.15f, 1.2f, 1.1f, 0.8f});
  kite.placement = PartPlacement{-0.25f * c.length, deck, (0.55f - kMastPlace) * c.length, kQuarterTurn, 0.0f};
  const auto sail = [&texture](const std::string& name, const ModelPart& part) {
    return ModelPlan{name, {part}, texture, true, kBuilderDetail, kBuilderDetail, Standing::kAsBuilt, kClothGlow};
  };
  return {sail(main, mainsail), sail(genoa, jib), sail(spinnaker, kite)};
}

std::vector<ModelPlan> ClassModels(const BoatClass& c) {
  const std::string prefix(c.name);
  std::vector<ModelPlan> models = SailModels(c, prefix + "_GV", prefix + "_genois", prefix + "_spi");
  // The hull centred on the boat's origin, bow forward, as its collision box lies: a round tube
  // from bow to stern, narrow at both ends and half under water, so that its topsides show its
  // livery from every side. The keel hangs below its middle and the mast stands just forward of
  // it, where the sails' frames are, so the model's box is the boat's size; both are drawn in
  // their own colours, without the livery.
  ModelPart hull = Part(prefix + "_coque", kTube, static_cast<int>(kHullRows.size()), 12, kHullHalfBeam, c.length,
                        CVect3(245, 245, 240));
  hull.rowPlaces.assign(kHullRows.begin(), kHullRows.end());
  hull.placement = PartPlacement{0.0f, 0.0f, c.length / 2.0f, 0.0f};
  ModelPart keel = Part("quille", kTube, 2, 6, 0.05f, 0.25f * c.length, CVect3(60, 60, 70));
  keel.placement = PartPlacement{0.0f, 0.0f, -c.length / 2.0f, -kQuarterTurn};
  keel.texture = "";
  // An aluminium mast: drawn in its own grey, not in the hull's livery.
  ModelPart mast = Part("mat", kTube, 2, 6, 0.01f, 1.4f * c.length, CVect3(200, 200, 205));
  mast.placement = PartPlacement{0.0f, 0.0f, (kMastPlace - 0.5f) * c.length, kQuarterTurn};
  mast.texture = "";
  models.push_back({prefix + "_coque", {hull, keel, mast}, prefix + kHullTextureSuffix + "00", false});
  return models;
}

// Where a part of a figure stands, given in the figure's own coordinates (its start and the turn of
// its direction about x), as the placement in the coordinates of the figure's torso, which stands
// turned by torsoTurn about x at `torso`.
PartPlacement InTorso(const CVect3& at, float turn, const CVect3& torso, float torsoTurn) {
  const CVect3 d = at - torso;
  const float c = std::cos(torsoTurn);
  const float s = std::sin(torsoTurn);
  return {d.x, d.y * c + d.z * s, d.z * c - d.y * s, turn - torsoTurn};
}

// A figure, each part drawn in its own colour: its torso in a jacket, the root, rising from the
// hips; its head above it and its legs from the hips.
std::vector<ModelPart> FigureParts(const Figure& figure) {
  const std::string name(figure.name);
  const float torsoTurn = kQuarterTurn + figure.torsoLean;
  const CVect3 hips(0.0f, figure.hips, 0.0f);
  ModelPart torso =
      Part(name, kTube, static_cast<int>(kTorsoRows.size()), 6, kTorsoRadius / kTorsoLength, kTorsoLength, kJacket);
  torso.rowPlaces = kTorsoRows;
  torso.placement = PartPlacement{0.0f, hips.y, 0.0f, torsoTurn};
  const CVect3 up(0.0f, std::sin(torsoTurn), -std::cos(torsoTurn));
  ModelPart head = Part(name + "_tete", kSphere, 6, 0, 1.0f, kHeadSize, kSkin);
  head.placement = InTorso(hips + up * (kTorsoLength + kNeck), torsoTurn, hips, torsoTurn);
  ModelPart legs = Part(name + "_jambes", kTube, static_cast<int>(kLegRows.size()), 6, kLegsRadius / kLegLength,
                        kLegLength, kTrousers);
  legs.rowPlaces = kLegRows;
  legs.placement = InTorso(hips, figure.legsTurn, hips, torsoTurn);
  return {torso, head, legs};
}

std::vector<ModelPlan> LevelModels() {
  std::vector<ModelPlan> models;
  for (const BoatClass& c : BoatClasses()) {
    for (ModelPlan& model : ClassModels(c)) models.push_back(std::move(model));
  }
  for (ModelPlan& model : SailModels(BoatClasses().back(), "ZIZ_Voile", "ZIZ_Genois_M", "ZIZ_Spi_M")) {
    models.push_back(std::move(model));
  }
  // The figures are drawn in their parts' colours.
  for (const Figure& figure : kFigures) models.push_back({std::string(figure.name), FigureParts(figure), "", false});
  models.push_back(
      {kFoamModel, {Part(kFoamModel, kSphere, 6, 0, 1.0f, kFoamSize, CVect3(245, 248, 250))}, kFoamModel, false});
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

// Foam: white with pale grey bubbles.
Bgra Froth() {
  return Fill(kFoamSide, kFoamSide, [](int x, int y) {
    const std::uint8_t shade = (x * 7 + y * 13) % 5 == 0 ? 215 : 250;
    return std::array<std::uint8_t, 3>{shade, shade, 255};
  });
}

// Hulls, sails and crews are opaque: textures with alpha would put the boats in the translucent
// pass, drawn after the scene without depth order among their own parts.
bool WriteTextures(const stdfs::path& folder, std::string* error) {
  char suffix[8];
  for (const BoatClass& c : BoatClasses()) {
    for (int i = 0; i < kLiveries; ++i) {
      std::snprintf(suffix, sizeof suffix, "%02d", i);
      const std::string title = std::string(c.name) + kHullTextureSuffix + suffix + ".tga";
      if (!WriteImage(folder / title, Tga24(kLiveryWidth, kLiveryHeight, Livery(i)), error)) return false;
    }
    if (!WriteImage(folder / (std::string(c.name) + kSailTextureSuffix + ".tga"),
                    Tga24(kClothSide, kClothSide, Cloth()), error)) {
      return false;
    }
  }
  return WriteImage(folder / (std::string(kCrewTexture) + ".tga"), Tga24(kCrewSide, kCrewSide, Jacket()), error) &&
         WriteImage(folder / (std::string(kFoamModel) + ".tga"), Tga32(kFoamSide, kFoamSide, Froth()), error);
}

bool SaveLevelObjects(std::string_view level, const std::vector<ModelPlan>& models, std::string* error) {
  if (TheArchiveMgr()->OpenBaseFolder(level, false) != 0) {
    *error = "cannot open the level base " + std::string(level);
    return false;
  }
  return SaveModelObjects(models, error) && WriteBoatComposites(level, error);
}

}  // namespace

std::span<const std::string_view> LevelBases() { return kLevelBases; }

std::span<const std::string_view> CrewModelNames() {
  static const std::array<std::string_view, kFigures.size()> names = [] {
    std::array<std::string_view, kFigures.size()> listed;
    for (std::size_t i = 0; i < listed.size(); ++i) listed[i] = kFigures[i].name;
    return listed;
  }();
  return names;
}

float HullRadius(float place) {
  const auto after =
      std::find_if(kHullRows.begin(), kHullRows.end(), [place](const RowPlace& row) { return row.position > place; });
  if (after == kHullRows.begin()) return after->radius;
  if (after == kHullRows.end()) return kHullRows.back().radius;
  const RowPlace& before = *(after - 1);
  return before.radius +
         (after->radius - before.radius) * (place - before.position) / (after->position - before.position);
}

bool WriteBoatContent(const stdfs::path& game, std::string* error) {
  const std::vector<ModelPlan> models = LevelModels();
  for (const std::string_view level : kLevelBases) {
    const stdfs::path base = game / level;
    if (!MakeBaseFolders(base, error) || !WriteModelFiles(base, models, error) ||
        !WriteTextures(base / "data" / "texture", error) || !WriteEmptyCatalog(base, error)) {
      return false;
    }
  }
  return WithGameArchive(game, error, [error, &models] {
    // The composites' frames and objects are made as the game makes them.
    const NodRef<CQRNEngine> engine = NodRef<CQRNEngine>::Adopt(new CQRNEngine());
    GeneratorFactory factory(*engine);
    framework::InstallObjectFactory(&factory);
    bool ok = true;
    for (const std::string_view level : kLevelBases) {
      ok = ok && SaveLevelObjects(level, models, error);
    }
    framework::InstallObjectFactory(nullptr);
    return ok;
  });
}

}  // namespace basegen
