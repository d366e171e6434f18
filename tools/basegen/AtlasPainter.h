// AtlasPainter: the generated atlases drawn from shapes: each sub-texture painted by sampling a
// function over its pixels, lettered in DejaVu, laid out in one texture and written as a 32-bit
// TGA with its side file of rectangles.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace basegen {

// A colour with its opacity, each 0 to 1.
struct Rgba {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 0.0;
};

// The game's palette, opacity left to the painter.
inline constexpr Rgba kNavy{0.08, 0.16, 0.32, 0.0};
inline constexpr Rgba kSky{0.47, 0.67, 0.9, 0.0};
inline constexpr Rgba kGold{0.94, 0.78, 0.24, 0.0};
inline constexpr Rgba kWhite{1.0, 1.0, 1.0, 0.0};
inline constexpr Rgba kInk{0.05, 0.07, 0.12, 0.0};

// What a sub-texture shows at (x, y), pixels from its top-left corner, on a w x h picture.
using Painter = std::function<Rgba(double x, double y, int w, int h)>;

// Characters laid over a sub-texture after its painting, each centred in a square cell of `cell`
// pixels, the cells `pitch` pixels apart (a whole cell when 0) from (x, y) of the sub-texture, in
// the DejaVu font `font`.
struct Lettering {
  std::u32string text;
  int x;
  int y;
  int cell;
  Rgba colour;
  int pitch = 0;
  const char* font = "DejaVuSans-Bold.ttf";
};

struct SubTexture {
  std::string name;
  int left;
  int top;
  int width;
  int height;
  Painter paint;
  std::vector<Lettering> lettering = {};
};

// A square texture of `side` pixels holding its sub-textures; `title` names both files. An atlas
// laid out in rows has its sub-textures placed when it is written (PackInRows), their own left and
// top ignored.
struct Atlas {
  std::string title;
  int side;
  std::vector<SubTexture> subTextures;
  bool inRows = false;
};

// The colour with another opacity.
Rgba With(Rgba colour, double alpha);
// `top` over `bottom`.
Rgba Over(const Rgba& top, const Rgba& bottom);
// Signed distance from (x, y) to a w x h rectangle with corners rounded by radius (negative inside).
double RoundedBox(double x, double y, double w, double h, double radius);
// A rounded panel: its fill, and a border `border` pixels wide; nothing outside.
Rgba Panel(double x, double y, int w, int h, double radius, const Rgba& fill, const Rgba& edge, double border);
// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by);

// Sets each sub-texture's left and top: in the list's order, left to right along rows from the
// top, two pixels from the texture's edges and four apart. False with the atlas and the
// sub-texture that does not fit in `error`.
bool PackInRows(Atlas& atlas, std::string* error);

// The sub-textures' names, in the order of the side file.
std::vector<std::string_view> SubTextureNames(const Atlas& atlas);

// Writes "<title>.tga" (32-bit, side x side) and its side file "<title>.cuv" (one line
// "name left top right bottom" a sub-texture, inclusive pixel rectangles, CRLF) into
// base/data/texture/, laid out in rows first when the atlas asks. Each sub-texture is painted (each pixel the mean of 4
// x 4 samples), then lettered; then its edge pixels are repeated one pixel outward, so that filtering at its edges sees
// its own colours, never the transparent gap around it. The same bytes on every run. False with the
// reason in `error` at a failure.
bool WriteAtlas(const std::filesystem::path& base, Atlas atlas, std::string* error);

// Writes "<title>.tga" (32-bit, side x side) into base/data/texture/: one picture used whole,
// painted and lettered as a sub-texture is, without a side file. False with the reason in `error`.
bool WritePicture(const std::filesystem::path& base, SubTexture picture, int side, std::string* error);

}  // namespace basegen
