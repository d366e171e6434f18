// SpriteLoader: sprites by name: a texture through the engine, optionally one sub-texture of it
// found in the texture's atlas side file (extension "cuv").
#pragma once

#include <string_view>

#include "frontend/CSpriteRef.h"

namespace frontend {

// The caption of the boxes the loader shows.
inline constexpr std::string_view kSpriteCaption = "CGestionVue::LoadTexture";

// `name` is a texture name, optionally followed by "|" and a sub-texture name: split at the first
// "|" and handed to LoadSubTexture. Answers what LoadSubTexture answers.
bool LoadSprite(CSpriteRef& sprite, std::string_view name);

// Fills the sprite: an empty texture name gives no texture and the whole rectangle (true); a
// texture the engine cannot give leaves none (false, silently); an empty sub-texture name gives
// the whole texture (true). Otherwise the atlas is the texture's file with everything after its
// last "." replaced by "cuv" (no "." : false, silently), read through the archive (the data path,
// then the base folder in front of it); its first group of that name gives the rectangle (true).
// A missing atlas shows `Fichier "<path>" non trouve`, a missing group `Sous texture "<name>" non
// trouve dans "<path>"`, each with the caption kSpriteCaption, and answers false.
bool LoadSubTexture(CSpriteRef& sprite, std::string_view textureName, std::string_view subName);

}  // namespace frontend
