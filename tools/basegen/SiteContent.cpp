// SiteContent: the site base's folders, textures and models.
#include "tools/basegen/SiteContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
// The noise field is sampled every kNoiseStep lattice units per pixel, from a fixed seed, so
// every run writes the same bytes.
constexpr float kNoiseStep = 1.0f / 16.0f;
constexpr int kNoiseSeed = 7;
// The sky's radius is size / 2: well inside the camera's far distance of 20000.
constexpr float kSkySize = 30000.0f;
// The sea's ring grid and its texture, which repeats seamlessly.
constexpr int kSeaRings = 32;
constexpr int kSeaRingPoints = 64;
constexpr int kWaterSide = 256;
constexpr double kTwoPi = 6.283185307179586;

const ModelPlan kSiteModels[] = {
    // Three rows of three points at detail (0, 0): tessellated into 2 x 2 vertices.
    {"soleil", {{"soleil", kFlatSheet, 3, 3, 1.0f, 400.0f, 255.0f, 250.0f, 220.0f}}, "soleil", false},
    {"ciel", {{"ciel", kSphere, 12, 0, 1.0f, kSkySize, 255.0f, 255.0f, 255.0f}}, "ciel", true},
    {"ile", {{"ile", kSphere, 8, 0, 1.0f, kIslandSize, 200.0f, 220.0f, 170.0f}}, "ile", false},
    {"rocher", {{"rocher", kTube, 4, 7, 0.8f, kRockSize, 170.0f, 170.0f, 165.0f}}, "rocher", false},
    // The sea's ring grid: the sea gives its rings their radii and angles itself.
    // 32 rings of 64 columns: closed rows of round(u x 125 + 3) columns, round(v x 126 + 1) rows.
    {"mer",
     {{"mer", kTube, kSeaRings, kSeaRingPoints, 1.0f, 100.0f, 255.0f, 255.0f, 255.0f}},
     "mer",
     false,
     61.0f / 125.0f,
     31.0f / 126.0f,
     true},
    // The marks and the committee boat: a red and a yellow buoy, a small white hull.
    {"bouee_rouge", {{"bouee_rouge", kSphere, 6, 0, 1.0f, 3.0f, 220.0f, 40.0f, 30.0f}}, "", false},
    {"bouee_jaune", {{"bouee_jaune", kSphere, 6, 0, 1.0f, 3.0f, 240.0f, 210.0f, 40.0f}}, "", false},
    {"comite", {{"comite", kTube, 6, 8, 0.5f, 12.0f, 235.0f, 235.0f, 230.0f}}, "", false},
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

Bgra SkyPixels() {
  Bgra pixels;
  for (int y = 0; y < kTextureSide; ++y) {
    const double t = static_cast<double>(y) / (kTextureSide - 1);
    for (int x = 0; x < kTextureSide; ++x) {
      pixels.insert(pixels.end(), {Byte(0.55 + 0.4 * t), Byte(0.25 + 0.55 * t), Byte(0.1 + 0.7 * t), 255});
    }
  }
  return pixels;
}

// Value noise in two octaves shading between a dark and a light colour (red, green, blue).
Bgra NoisePixels(const double (&dark)[3], const double (&light)[3]) {
  Bgra pixels;
  for (int y = 0; y < kTextureSide; ++y) {
    for (int x = 0; x < kTextureSide; ++x) {
      const float u = x * kNoiseStep;
      const float v = y * kNoiseStep;
      const double n = 0.5 + 0.35 * framework::Noise3D(u, v, 0.5f) + 0.15 * framework::Noise3D(4 * u, 4 * v, 1.5f);
      double c[3];
      for (int k = 0; k < 3; ++k) c[k] = dark[k] + (light[k] - dark[k]) * std::clamp(n, 0.0, 1.0);
      pixels.insert(pixels.end(), {Byte(c[2]), Byte(c[1]), Byte(c[0]), 255});
    }
  }
  return pixels;
}

// Water: ripples of whole periods across the picture, so that its edges meet seamlessly.
Bgra WaterPixels() {
  Bgra pixels;
  for (int y = 0; y < kWaterSide; ++y) {
    for (int x = 0; x < kWaterSide; ++x) {
      const double u = kTwoPi * x / kWaterSide;
      const double v = kTwoPi * y / kWaterSide;
      const double ripple =
          0.5 + 0.25 * std::sin(4 * u + std::sin(3 * v)) * std::cos(3 * v) + 0.15 * std::sin(7 * (u + v));
      const double t = std::clamp(ripple, 0.0, 1.0);
      pixels.insert(pixels.end(), {Byte(0.75 + 0.25 * t), Byte(0.7 + 0.3 * t), Byte(0.65 + 0.35 * t), 255});
    }
  }
  return pixels;
}

bool WriteTextures(const stdfs::path& base, std::string* error) {
  const stdfs::path folder = base / "data" / "texture";
  framework::SeedNoise(kNoiseSeed);
  return WriteImage(folder / "soleil.tga", Tga32(kSunSide, SunPixels()), error) &&
         WriteImage(folder / "ciel.bmp", Bmp24(kTextureSide, SkyPixels()), error) &&
         WriteImage(folder / "ile.bmp", Bmp24(kTextureSide, NoisePixels({0.2, 0.3, 0.1}, {0.55, 0.65, 0.35})), error) &&
         WriteImage(folder / "rocher.bmp", Bmp24(kTextureSide, NoisePixels({0.3, 0.3, 0.3}, {0.7, 0.68, 0.65})),
                    error) &&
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
