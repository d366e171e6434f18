// SiteContent: the site base's folders, textures and models.
#include "tools/basegen/SiteContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/CQRNArchiveMgr.h"
#include "framework/math/ValueNoise.h"
#include "tools/basegen/ArchiveSession.h"
#include "tools/basegen/GameFolder.h"
#include "tools/basegen/ImageFiles.h"
#include "tools/basegen/ModelContent.h"

namespace basegen {
namespace {

namespace stdfs = std::filesystem;

constexpr int kSunSide = 64;
constexpr int kTextureSide = 128;
// The sky's picture: a gradient from the horizon up, with about as many rows as the screen shows
// pixels of it, run round the dome kSkyRounds times so that its pixels are about square there (at
// 800 x 600 a picture pixel is about a pixel high and one and a third wide).
constexpr int kSkyWidth = 256;
constexpr int kSkyHeight = 1024;
constexpr float kSkyRounds = 16.0f;
// The noise field is sampled every kNoiseStep lattice units per pixel, from a fixed seed, so
// every run writes the same bytes.
constexpr float kNoiseStep = 1.0f / 16.0f;
constexpr int kNoiseSeed = 7;
// The sky is a dome of this radius: inside the camera's far distance of 20000 seen from anywhere
// within a couple of kilometres of the course, and so far out that the sea meets it at the horizon.
// It has no part below the horizon: there the sea, whose far rings are so long that their depths
// come out only roughly, would fight with it pixel row by pixel row.
constexpr float kSkyRadius = 17000.0f;
constexpr int kDomeRows = 10;
constexpr int kDomePoints = 16;
constexpr double kQuarterTurn = 1.5707963267948966;
// The sea's ring grid and its texture, which repeats seamlessly.
constexpr int kSeaRings = 32;
constexpr int kSeaRingPoints = 64;
constexpr int kWaterSide = 256;
constexpr double kTwoPi = 6.283185307179586;
// The island's sphere: its radius is about size / 2.
constexpr double kIslandRadius = kIslandSize / 2.0;

// The dome's rows from the horizon up, every tenth of a quarter turn of elevation: each at the
// height sin(elevation) and with the radius cos(elevation) of the dome's, the last a point.
std::vector<RowPlace> DomeRows() {
  std::vector<RowPlace> rows;
  for (int j = 0; j < kDomeRows; ++j) {
    const double elevation = kQuarterTurn * j / (kDomeRows - 1);
    rows.push_back({static_cast<float>(std::sin(elevation)), static_cast<float>(std::max(std::cos(elevation), 1e-4))});
  }
  return rows;
}

// The dome, its picture run round it kSkyRounds times.
ModelPart SkyDome() {
  ModelPart dome{"ciel", kTube, kDomeRows, kDomePoints, 1.0f, kSkyRadius, 255.0f, 255.0f, 255.0f, {}, DomeRows()};
  dome.textureRounds = kSkyRounds;
  return dome;
}

// The committee boat, 12 m long and 4.5 m wide, its middle on the model's origin at the waterline:
// a white hull closed at bow and stern and half under water, a navy wheelhouse on its deck and a
// grey mast aft of it flying the committee's orange flag from its head, so that the bare mast does
// not read as a yacht without its sails. (A tube's rows run from its place along -z; a quarter turn
// about x stands it up. A sheet stood up that way spreads along x; half a quarter turn about y more
// lets it fly aft and to one side, seen from along the line and from behind it.)
std::vector<ModelPart> CommitteeBoat() {
  constexpr float kLength = 12.0f;
  const std::vector<RowPlace> hullRows{{0.0f, 0.05f}, {0.1f, 0.6f},  {0.3f, 0.95f}, {0.55f, 1.05f},
                                       {0.8f, 1.0f},  {0.95f, 0.85f}, {1.0f, 0.05f}};
  const std::vector<RowPlace> cabinRows{{0.0f, 0.05f}, {0.03f, 1.0f}, {0.97f, 1.0f}, {1.0f, 0.05f}};
  // The hull's own coordinates start at its bow.
  const PartPlacement hull{0.0f, 0.0f, kLength / 2.0f};
  const PartPlacement cabin{0.0f, 2.3f, -0.3f * kLength};
  constexpr float kMastHeight = 7.0f;
  constexpr float kFlagHeight = 1.6f;
  const PartPlacement mast{0.0f, 2.0f, -0.75f * kLength, static_cast<float>(kQuarterTurn)};
  const PartPlacement flag{0.0f, mast.y + kMastHeight - kFlagHeight, mast.z, mast.turnAboutX,
                           static_cast<float>(kQuarterTurn / 2.0)};
  // As wide as it is high along its whole hoist, but for its top.
  const std::vector<float> flagWidths{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  return {{"comite", kTube, 7, 12, 0.18f, kLength, 240.0f, 240.0f, 235.0f, {}, hullRows, hull},
          {"timonerie", kTube, 4, 8, 0.3f, 4.5f, 40.0f, 55.0f, 95.0f, {}, cabinRows, cabin},
          {"mat_comite", kTube, 2, 6, 0.02f, kMastHeight, 170.0f, 170.0f, 175.0f, {}, {}, mast},
          {"pavillon_comite", kProfileSheet, 8, 5, 1.0f, kFlagHeight, 250.0f, 120.0f, 20.0f, flagWidths, {}, flag}};
}

const ModelPlan kSiteModels[] = {
    // Three rows of three points at detail (0, 0): tessellated into 2 x 2 vertices.
    // The sun and the sky shine by themselves: the lights do not change their colours.
    {"soleil",
     {{"soleil", kFlatSheet, 3, 3, 1.0f, 400.0f, 255.0f, 250.0f, 220.0f}},
     "soleil",
     false,
     kBuilderDetail,
     kBuilderDetail,
     Standing::kAsBuilt,
     1.0f},
    // The sky's dome stands on its rim, so its texture runs from the horizon (v = 0) to the zenith
    // (v = 1) with the height: 48 columns around, 32 rows up.
    {"ciel", {SkyDome()}, "ciel", true, 45.0f / 125.0f, 31.0f / 126.0f, Standing::kRingsFlat, 1.0f},
    // The island, a wide sphere standing on its pole mostly under the water (32 x 16), and the rock,
    // a coarse one whose facets look hewn (10 x 7).
    {"ile",
     {{"ile", kSphere, 8, 0, 1.0f, kIslandSize, 255.0f, 255.0f, 255.0f}},
     "ile",
     false,
     29.0f / 125.0f,
     15.0f / 126.0f,
     Standing::kOnPole},
    {"rocher",
     {{"rocher", kSphere, 8, 0, 1.0f, kRockSize, 255.0f, 255.0f, 255.0f}},
     "rocher",
     false,
     7.0f / 125.0f,
     6.0f / 126.0f,
     Standing::kOnPole},
    // The sea's ring grid: the sea gives its rings their radii and angles itself.
    // 32 rings of 64 columns: closed rows of round(u x 125 + 3) columns, round(v x 126 + 1) rows.
    {"mer",
     {{"mer", kTube, kSeaRings, kSeaRingPoints, 1.0f, 100.0f, 255.0f, 255.0f, 255.0f}},
     "mer",
     false,
     61.0f / 125.0f,
     31.0f / 126.0f,
     Standing::kRingsFlat},
    // The marks and the committee boat: a red and a yellow buoy, and a motor boat at the line's end,
    // seen from both sides for its flag.
    {"bouee_rouge", {{"bouee_rouge", kSphere, 6, 0, 1.0f, 3.0f, 220.0f, 40.0f, 30.0f}}, "", false},
    {"bouee_jaune", {{"bouee_jaune", kSphere, 6, 0, 1.0f, 3.0f, 240.0f, 210.0f, 40.0f}}, "", false},
    {"comite", CommitteeBoat(), "", true},
};

std::uint8_t Byte(double value) { return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(value, 0.0, 1.0))); }

// White light whose alpha falls from the centre to nothing at the edge.
Bgra SunPixels() {
  Bgra pixels;
  for (int y = 0; y < kSunSide; ++y) {
    for (int x = 0; x < kSunSide; ++x) {
      const double dx = (x + 0.5) / (kSunSide / 2.0) - 1.0;
      const double dy = (y + 0.5) / (kSunSide / 2.0) - 1.0;
      const double glow = std::exp(-3.0 * (dx * dx + dy * dy));
      const double edge = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy));
      pixels.insert(pixels.end(), {Byte(0.85), Byte(0.97), 255, Byte(glow * edge)});
    }
  }
  return pixels;
}

// The sky by rows from the horizon (top row, v = 0) to the zenith (v = 1, the dome's v grows with
// the height): a deep blue overhead that lightens to a pale haze at the horizon. The game keeps 5
// bits a channel of it, steps of 8 that would show as flat bands: each column rounds the gradient
// to a kept value at its own threshold, so that every column steps at its own height. The
// thresholds of every 16 columns are the sixteenths of a step in bit-reversed order: any few
// neighbouring columns hold thresholds far apart, so a run of a row averages to the gradient and
// hardly two of its columns step on the same row.
Bgra SkyPixels() {
  constexpr double kZenith[3] = {0.16, 0.38, 0.78};
  constexpr double kHorizon[3] = {0.78, 0.87, 0.95};
  constexpr double kKeptStep = 8.0;
  constexpr double kTopKept = 31.0;
  constexpr int kThresholds[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  Bgra pixels;
  pixels.reserve(static_cast<std::size_t>(kSkyWidth) * kSkyHeight * 4);
  for (int y = 0; y < kSkyHeight; ++y) {
    // Linear in the height, which the dome's facets interpolate exactly: no bands at their edges;
    // most of the lightening still happens low over the horizon.
    const double t = (static_cast<double>(y) + 0.5) / kSkyHeight;
    for (int x = 0; x < kSkyWidth; ++x) {
      const double threshold = (kThresholds[x % 16] + 0.5) / 16.0;
      std::uint8_t kept[3];
      for (int k = 0; k < 3; ++k) {
        const double steps = 255.0 * (kHorizon[k] + (kZenith[k] - kHorizon[k]) * t) / kKeptStep;
        kept[k] = static_cast<std::uint8_t>(std::clamp(std::floor(steps + threshold), 0.0, kTopKept) * kKeptStep);
      }
      pixels.insert(pixels.end(), {kept[2], kept[1], kept[0], 255});
    }
  }
  return pixels;
}

// A dark and a light colour (red, green, blue) that value noise shades between.
struct Shades {
  double dark[3];
  double light[3];
};

// Value noise in two octaves shading between the shades of each row (0 the top row).
Bgra NoisePixels(const std::function<Shades(int)>& shadesOfRow) {
  Bgra pixels;
  for (int y = 0; y < kTextureSide; ++y) {
    const Shades shades = shadesOfRow(y);
    for (int x = 0; x < kTextureSide; ++x) {
      const float u = x * kNoiseStep;
      const float v = y * kNoiseStep;
      const double n = 0.5 + 0.35 * framework::Noise3D(u, v, 0.5f) + 0.15 * framework::Noise3D(4 * u, 4 * v, 1.5f);
      double c[3];
      for (int k = 0; k < 3; ++k) c[k] = shades.dark[k] + (shades.light[k] - shades.dark[k]) * std::clamp(n, 0.0, 1.0);
      pixels.insert(pixels.end(), {Byte(c[2]), Byte(c[1]), Byte(c[0]), 255});
    }
  }
  return pixels;
}

// The island by rows from its foot under the water (top row) to its crown: pale sand under the
// water, a beach at the waterline, then scrub and woods. Its sphere stands on its pole with its
// centre under the water, so the waterline is at v = (1 + depth / radius) / 2.
Bgra IslandPixels() {
  const double waterline = (1.0 - kIslandPosition.y / kIslandRadius) / 2.0;
  return NoisePixels([waterline](int y) {
    const double v = (y + 0.5) / kTextureSide;
    if (v < waterline - 0.02) return Shades{{0.45, 0.5, 0.4}, {0.6, 0.62, 0.5}};
    if (v < waterline + 0.03) return Shades{{0.8, 0.72, 0.52}, {0.93, 0.86, 0.68}};
    return Shades{{0.2, 0.34, 0.12}, {0.46, 0.6, 0.28}};
  });
}

// The rock: weathered grey granite with warm and dark streaks.
Bgra RockPixels() {
  return NoisePixels([](int) { return Shades{{0.32, 0.3, 0.28}, {0.78, 0.74, 0.68}}; });
}

// Water: a blue-green with broad, faint swells of one or two whole periods across the picture
// (its edges meet seamlessly). Nothing finer: drawn far off, many texels fall on one pixel, and
// any fine pattern would shimmer into bands.
Bgra WaterPixels() {
  constexpr double kDeep[3] = {0.16, 0.45, 0.55};
  constexpr double kLight[3] = {0.23, 0.55, 0.63};
  Bgra pixels;
  for (int y = 0; y < kWaterSide; ++y) {
    for (int x = 0; x < kWaterSide; ++x) {
      const double u = kTwoPi * x / kWaterSide;
      const double v = kTwoPi * y / kWaterSide;
      const double swell = 0.5 + 0.3 * std::sin(u + 0.6 * std::sin(v)) * std::cos(v) + 0.2 * std::sin(2 * u + v);
      const double t = std::clamp(swell, 0.0, 1.0);
      double c[3];
      for (int k = 0; k < 3; ++k) c[k] = kDeep[k] + (kLight[k] - kDeep[k]) * t;
      pixels.insert(pixels.end(), {Byte(c[2]), Byte(c[1]), Byte(c[0]), 255});
    }
  }
  return pixels;
}

bool WriteTextures(const stdfs::path& base, std::string* error) {
  const stdfs::path folder = base / "data" / "texture";
  framework::SeedNoise(kNoiseSeed);
  return WriteImage(folder / "soleil.tga", Tga32(kSunSide, SunPixels()), error) &&
         WriteImage(folder / "ciel.bmp", Bmp24(kSkyWidth, kSkyHeight, SkyPixels()), error) &&
         WriteImage(folder / "ile.bmp", Bmp24(kTextureSide, IslandPixels()), error) &&
         WriteImage(folder / "rocher.bmp", Bmp24(kTextureSide, RockPixels()), error) &&
         WriteImage(folder / "mer.bmp", Bmp24(kWaterSide, WaterPixels()), error);
}

}  // namespace

bool WriteSiteContent(const stdfs::path& game, std::string* error) {
  const stdfs::path base = game / kSiteBase;
  if (!MakeBaseFolders(base, error) || !WriteTextures(base, error) || !WriteModelFiles(base, kSiteModels, error) ||
      !WriteEmptyCatalog(base, error)) {
    return false;
  }
  return WithGameArchive(game, error, [error] {
    if (TheArchiveMgr()->OpenBaseFolder(kSiteBase, false) != 0) {
      *error = std::string("cannot open the base ") + kSiteBase;
      return false;
    }
    return SaveModelObjects(kSiteModels, error);
  });
}

}  // namespace basegen
