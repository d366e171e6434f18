// SpriteLoader: the texture, the atlas read with its base-folder retry, and the rectangle.
#include "frontend/SpriteLoader.h"

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/FrontendLinks.h"
#include "frontend/detail/AtlasFile.h"
#include "frontend/detail/DataFile.h"

namespace frontend {
namespace {

// Fills a sprite from a texture name and an optional sub-texture name. The path runs from the
// texture to its file path, the atlas bytes, a pixel rectangle and finally texture coordinates. A
// failure after the texture is acquired leaves the sprite holding it with the full rectangle.
constexpr char kAtlasExtension[] = "cuv";

}  // namespace

bool LoadSprite(CSpriteRef& sprite, std::string_view name) {
  const std::size_t bar = name.find('|');
  if (bar == std::string_view::npos) return LoadSubTexture(sprite, name, {});
  // "a|b|c" asks for "b|c" in "a"; "a|" asks for the whole texture.
  return LoadSubTexture(sprite, name.substr(0, bar), name.substr(bar + 1));
}

bool LoadSubTexture(CSpriteRef& sprite, std::string_view textureName, std::string_view subName) {
  // Reset first, so an early return leaves nothing of the previous picture.
  sprite.texture.Reset();
  sprite.SetFullRect();
  if (textureName.empty()) return true;
  sprite.texture = NodRef<CTexRAM>::Retain(AcquireTexture(textureName));
  if (!sprite.texture) return false;
  if (subName.empty()) return true;
  const std::optional<std::string> path = detail::SideFilePath(sprite.texture->GetFilePath(), kAtlasExtension);
  if (!path) return false;
  std::string lastTried;
  const std::optional<detail::DataFile> atlas = detail::ReadDataFile(*path, &lastTried);
  if (!atlas) {
    ShowMenuMessage(kSpriteCaption, "Fichier \"" + lastTried + "\" non trouve");
    return false;
  }
  const std::optional<detail::AtlasRect> rect = detail::FindAtlasRect(atlas->bytes, subName);
  if (!rect) {
    ShowMenuMessage(kSpriteCaption,
                    "Sous texture \"" + std::string(subName) + "\" non trouve dans \"" + atlas->path + "\"");
    return false;
  }
  const auto width = static_cast<float>(sprite.texture->GetWidth());
  const auto height = static_cast<float>(sprite.texture->GetHeight());
  sprite.u0 = static_cast<float>(rect->left) / width;
  sprite.v0 = static_cast<float>(rect->top) / height;
  // The right edge is inclusive, hence the + 1: pixels 0 to 63 of a 128-wide texture give u 0 to
  // 0.5. The sum is 64-bit because a clamped value can be the 32-bit maximum.
  sprite.u1 = static_cast<float>(std::int64_t{rect->right} + 1) / width;
  sprite.v1 = static_cast<float>(std::int64_t{rect->bottom} + 1) / height;
  return true;
}

}  // namespace frontend
