// TextOverlapChecks: the texts of a drawn frame as a player sees them, judged from a draw trace
// (DrawTraceReader.h): every glyph, as its ink was drawn, lies inside its item's box (a page title
// inside its page, the race's texts on the screen), every item's box inside its page and every page
// on the screen, every choice marker or slider inside its item and every item's band inside its
// page, and no glyph, choice marker, slider or the logo's
// drawing overlaps another glyph, marker or slider; the logo keeps off the items' bands. What an
// opaque page covering the screen hides does not count.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/DrawTraceReader.h"

namespace test_support {

// A texture window in parts of the texture.
struct TraceWindow {
  double u0 = 0;
  double v0 = 0;
  double u1 = 0;
  double v1 = 0;
};

// How the checks tell the menus' pictures: the fonts' textures, the menus' atlas with the windows
// of the pictures texts must keep off (the choice marker, the slider's track and knob) and of the
// items' band, and the logo's texture (titles, without case).
struct MenuPictures {
  std::vector<std::string> fontTextures{"FujiyamaLight", "TYPO_QL_Blanc", "TYPO_QL_OMB", "fnt8"};
  std::string atlas = "maps_menus256";
  std::vector<TraceWindow> markers;
  TraceWindow band;
  std::string logo = "ql_logo";
};

inline bool SameTitle(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The window of the atlas's sub-texture `name` (its side file's groups "name left top right bottom",
// in texels of a texture `side` texels square); empty when it is not there.
inline TraceWindow AtlasWindow(const std::filesystem::path& sideFile, const std::string& name, double side) {
  std::ifstream in(sideFile);
  std::string group;
  double left = 0, top = 0, right = 0, bottom = 0;
  while (in >> group >> left >> top >> right >> bottom) {
    if (group == name) return {left / side, top / side, (right + 1) / side, (bottom + 1) / side};
  }
  return {};
}

// The pictures of a generated game folder's textures ("maps_menus256" is 256 texels square).
inline MenuPictures MenuPicturesOf(const std::filesystem::path& textureFolder) {
  MenuPictures pictures;
  const std::filesystem::path side = textureFolder / (pictures.atlas + ".cuv");
  for (const char* marker : {"TTTT", "slider", "curseur"}) pictures.markers.push_back(AtlasWindow(side, marker, 256));
  pictures.band = AtlasWindow(side, "ALPHA", 256);
  return pictures;
}

inline bool InWindow(const TraceRecord& quad, const TraceWindow& window) {
  constexpr double kNear = 1e-3;
  return std::abs(quad.u0 - window.u0) < kNear && std::abs(quad.v0 - window.v0) < kNear &&
         std::abs(quad.u1 - window.u1) < kNear && std::abs(quad.v1 - window.v1) < kNear;
}

inline bool Overlap(const TraceBox& a, const TraceBox& b) {
  constexpr double kTouch = 0.1;
  return std::min(a.right, b.right) - std::max(a.left, b.left) > kTouch &&
         std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kTouch;
}

inline bool Inside(const TraceBox& inner, const TraceBox& outer) {
  // The notes and the trace round to hundredths of a pixel.
  constexpr double kSlack = 0.5;
  return inner.left >= outer.left - kSlack && inner.top >= outer.top - kSlack && inner.right <= outer.right + kSlack &&
         inner.bottom <= outer.bottom + kSlack;
}

inline std::string Describe(const TraceBox& b) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", b.left, b.top, b.right, b.bottom);
  return text;
}

// The faults of one frame, each a line naming the frame, what was drawn and where.
inline std::vector<std::string> TextLayoutFaults(const TraceFrame& frame, const MenuPictures& pictures) {
  // Something drawn that must stay clear of the others: its ink, what kind it is and who drew it.
  enum class Kind { kGlyph, kMarker, kLogo };
  struct Mark {
    Kind kind;
    TraceBox ink;
    std::string owner;
  };
  struct Band {
    TraceBox box;
    std::string owner;
  };
  const TraceBox screen{0, 0, static_cast<double>(frame.width), static_cast<double>(frame.height)};
  const std::string at = "frame " + std::to_string(frame.number) + ": ";
  std::vector<std::string> faults;
  std::vector<Mark> marks;
  std::vector<Band> bands;
  std::string owner = "the screen";
  TraceBox area = screen;
  std::string pageName;
  TraceBox page = screen;
  bool backgroundNext = false;
  bool fullScreenPage = false;
  for (const TraceRecord& record : frame.records) {
    switch (record.kind) {
      case TraceRecord::Kind::kPage:
        pageName = record.name;
        page = record.box;
        owner = "page " + pageName;
        area = page;
        backgroundNext = true;
        fullScreenPage = record.fullScreen;
        if (!Inside(page, screen)) faults.push_back(at + owner + " " + Describe(page) + " leaves the screen");
        continue;
      case TraceRecord::Kind::kItem:
        owner = "item " + std::to_string(record.index) + " \"" + record.name + "\" of page " + pageName;
        area = record.box;
        if (!Inside(area, page)) faults.push_back(at + owner + " " + Describe(area) + " leaves its page " + Describe(page));
        continue;
      case TraceRecord::Kind::kMenusEnd:
        owner = "the screen";
        area = screen;
        continue;
      case TraceRecord::Kind::kOtherNote: continue;
      case TraceRecord::Kind::kQuad: break;
    }
    if (backgroundNext) {
      backgroundNext = false;
      // An opaque page over the whole screen hides what was drawn before it.
      if (fullScreenPage && record.colour[3] == 255 && record.ink && Inside(record.box, *record.ink)) {
        marks.clear();
        bands.clear();
      }
      continue;
    }
    if (!record.ink) continue;
    const bool font = std::any_of(pictures.fontTextures.begin(), pictures.fontTextures.end(),
                                  [&](const std::string& title) { return SameTitle(title, record.texture); });
    const bool atlas = SameTitle(record.texture, pictures.atlas);
    if (font) {
      if (!Inside(*record.ink, area)) {
        faults.push_back(at + "a glyph of " + owner + " at " + Describe(*record.ink) + " leaves " + Describe(area));
      }
      marks.push_back({Kind::kGlyph, *record.ink, owner});
    } else if (atlas && std::any_of(pictures.markers.begin(), pictures.markers.end(),
                                    [&](const TraceWindow& window) { return InWindow(record, window); })) {
      if (!Inside(*record.ink, area)) {
        faults.push_back(at + "a marker or slider of " + owner + " at " + Describe(*record.ink) + " leaves " +
                         Describe(area));
      }
      marks.push_back({Kind::kMarker, *record.ink, owner});
    } else if (atlas && InWindow(record, pictures.band)) {
      if (!Inside(record.box, page)) {
        faults.push_back(at + "the band of " + owner + " at " + Describe(record.box) + " leaves its page " +
                         Describe(page));
      }
      bands.push_back({record.box, owner});
    } else if (SameTitle(record.texture, pictures.logo)) {
      marks.push_back({Kind::kLogo, *record.ink, owner});
    }
  }
  const auto name = [](Kind kind) {
    return kind == Kind::kGlyph ? "a glyph" : kind == Kind::kMarker ? "a marker or slider" : "the logo";
  };
  for (std::size_t i = 0; i < marks.size(); ++i) {
    for (std::size_t j = i + 1; j < marks.size(); ++j) {
      const Mark& a = marks[i];
      const Mark& b = marks[j];
      if (a.kind != Kind::kGlyph && b.kind != Kind::kGlyph && (a.kind == b.kind)) continue;
      if (!Overlap(a.ink, b.ink)) continue;
      faults.push_back(at + name(a.kind) + " of " + a.owner + " at " + Describe(a.ink) + " overlaps " + name(b.kind) +
                       " of " + b.owner + " at " + Describe(b.ink));
    }
    if (marks[i].kind != Kind::kLogo) continue;
    for (const Band& band : bands) {
      if (band.owner != marks[i].owner && Overlap(marks[i].ink, band.box)) {
        faults.push_back(at + "the logo at " + Describe(marks[i].ink) + " runs into the band of " + band.owner + " " +
                         Describe(band.box));
      }
    }
  }
  return faults;
}

// The pages a frame draws, bottom first, each with its focused item ("page" or "page/identifier").
inline std::vector<std::string> TracePages(const TraceFrame& frame) {
  std::vector<std::string> pages;
  for (const TraceRecord& record : frame.records) {
    if (record.kind == TraceRecord::Kind::kPage) pages.push_back(record.name);
    if (record.kind == TraceRecord::Kind::kItem && record.state == 1 && !pages.empty()) {
      pages.back() += "/" + record.name;
    }
  }
  return pages;
}

}  // namespace test_support
