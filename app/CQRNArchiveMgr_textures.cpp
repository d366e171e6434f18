// CQRNArchiveMgr: the texture cache (textures by name, by object id, the boat variant digit).
#include "app/CQRNArchiveMgr.h"

#include <string>

#include "app/detail/ArchivePaths.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"

namespace {

// The name a texture is known by: its recorded data path without folder and extension.
std::string_view LoadedTextureName(std::string_view dataPath) {
  const std::size_t slash = dataPath.find_last_of('/');
  if (slash != std::string_view::npos) {
    dataPath.remove_prefix(slash + 1);
  }
  const std::size_t dot = dataPath.find_last_of('.');
  return dot == std::string_view::npos ? dataPath : dataPath.substr(0, dot);
}

}  // namespace

std::string CQRNArchiveMgr::ApplyVariantDigit(std::string_view name) const {
  std::string patched(name);
  const std::size_t at = patched.find("_0");
  if (m_variantIndex != 0 && at != std::string::npos && at + 2 < patched.size()) {
    patched[at + 2] = std::to_string(m_variantIndex).front();
  }
  return patched;
}

CNod* CQRNArchiveMgr::GetTexture(std::string_view name, bool searchLoaded, bool forCaller) {
  if (name.empty()) {
    return nullptr;
  }
  const std::string wanted = ApplyVariantDigit(name);
  CNodList& textures = GlobalTextureList();
  if (searchLoaded) {
    for (NodPosition pos = textures.GetHeadPosition(); pos != kNoPosition;) {
      CTexRAM* texture = CTexRAM::FromNode(textures.GetNext(pos));
      if (texture != nullptr && app::detail::EqualNoCase(LoadedTextureName(texture->GetFilePath()), wanted)) {
        return texture;
      }
    }
  }
  NodRef<CNod> made = NodRef<CNod>::TakeOver(CreateById(framework::ClassIdOf("CTexture")));
  CTexRAM* texture = CTexRAM::FromNode(made.Get());
  // CreateFromName turns the file layer's exceptions into its failure.
  if (texture == nullptr || texture->CreateFromName(wanted.c_str()) != 0 || textures.AddTail(texture) != 0) {
    return nullptr;
  }
  // The list now holds the texture; the creation reference becomes the caller's or goes.
  return forCaller ? made.GiveUp() : texture;
}

CNod* CQRNArchiveMgr::LoadTexture(std::string_view name, bool searchLoaded) {
  return GetTexture(name, searchLoaded, false);
}

CNod* CQRNArchiveMgr::AcquireTexture(std::string_view name, bool searchLoaded) {
  return GetTexture(name, searchLoaded, true);
}

CNod* CQRNArchiveMgr::LoadTextureById(std::int32_t id) {
  std::string title;
  if (id == 0 || !LookupName(id, title)) {
    return nullptr;
  }
  CutIdSuffix(title);
  // A texture indexes its data path ("data/texture/sky.bmp"), while loaded textures are searched
  // by title: the bare title finds the one already loaded instead of loading a second copy, which
  // the texture registry would refuse under the same id.
  return LoadTexture(LoadedTextureName(title), true);
}
