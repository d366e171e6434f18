// CQRNArchiveMgr: construction, the global instance, the default base and the lookups (data
// files by kind, category folders, the composite folder, graphics objects).
#include "app/CQRNArchiveMgr.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include "app/detail/ArchivePaths.h"
#include "framework/io/CDataFolder.h"
#include "framework/io/CPakChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/nod/CNodClassRecord.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"

// Turns bare data names and category numbers into paths relative to the current base folder. The
// constructor records the start folder and registers the object with the framework;
// OpenDefaultBase must then pick a base, since the lookups find nothing while the base is empty.
// Most finders go through FindInFolder, which asks ExistsInBase to try the disk first and the
// folder archives second, while FindTexture scans its folder itself before falling back to that
// path. FindResource dispatches to the finders by kind, and CreateGraphicObject builds on it. The
// process-wide working folder is shared state, so lookups set it again through EnterBase.
DEFINE_CLASS_RECORD(CQRNArchiveMgr, CNod)

namespace stdfs = std::filesystem;
using app::detail::EqualNoCase;

namespace {

CQRNArchiveMgr* g_instance = nullptr;

constexpr char kNoBaseMessage[] = "Je n'ai pas trouvé de base par défaut !!!";

// The category folders: the folder probed in the base and the text handed out (they differ in
// case for the buoys).
struct AtomFolder {
  std::string_view probed;
  std::string_view returned;
};
// The position is the category number minus one, so entries can't be reordered or inserted without
// renumbering categories: category 6 is index 5, probed as "atom/Bouee" and returned as
// "atom/bouee/".
constexpr std::array<AtomFolder, 10> kAtomFolders{{
    {"atom/ship", "atom/ship/"},
    {"atom/light", "atom/light/"},
    {"atom/camera", "atom/camera/"},
    {"atom/behavior", "atom/behavior/"},
    {"atom/weather", "atom/weather/"},
    {"atom/Bouee", "atom/bouee/"},
    {"atom/Sound", "atom/Sound/"},
    {"atom/Texture", "atom/Texture/"},
    {"atom/Decors", "atom/Decors/"},
    {"atom/Animation", "atom/Animation/"},
}};

// The order here doesn't rank files: FindTexture loops over the folder listing first and only
// tests each entry against this set.
constexpr std::array<std::string_view, 3> kTextureExtensions{".tga", ".bmp", ".pcx"};

// True when some folder archive of the tree below `node` holds a file whose key begins with
// `prefix` (a folder key ending in '\').
bool ArchiveHoldsPrefix(const framework::CDataFolder& node, const std::string& prefix) {
  if (const framework::CPakCatalog* archive = node.GetArchive()) {
    // Keys are sorted, so those sharing a prefix sit together and lower_bound lands on the first
    // of them; checking that single key settles the whole archive.
    const auto it = archive->GetEntries().lower_bound(prefix);
    if (it != archive->GetEntries().end() && it->first.starts_with(prefix)) {
      return true;
    }
  }
  for (const std::unique_ptr<framework::CDataFolder>& child : node.GetChildren()) {
    if (ArchiveHoldsPrefix(*child, prefix)) {
      return true;
    }
  }
  return false;
}

}  // namespace

CQRNArchiveMgr* TheArchiveMgr() { return g_instance; }

CQRNArchiveMgr::CQRNArchiveMgr() {
  // With the error_code form a failure throws nothing and leaves the start folder empty.
  std::error_code ec;
  m_startFolder = stdfs::current_path(ec).string();
  g_instance = this;
  framework::InstallAtomFolders(this);
  framework::InstallDataFiles(this);
}

CQRNArchiveMgr::~CQRNArchiveMgr() {
  // Each registration is withdrawn only if it still points here, so destroying an older manager
  // doesn't unhook one constructed after it.
  if (g_instance == this) {
    g_instance = nullptr;
  }
  if (framework::GetAtomFolders() == this) {
    framework::InstallAtomFolders(nullptr);
  }
  if (framework::GetDataFiles() == this) {
    framework::InstallDataFiles(nullptr);
  }
}

CNod* CQRNArchiveMgr::CreateById(std::uint32_t classId) {
  CNod* object = nullptr;
  return framework::CreateObjectById(classId, &object) == 0 ? object : nullptr;
}

std::string CQRNArchiveMgr::GetDefaultBaseFolder() const {
  const stdfs::path start(m_startFolder);
  // Falls back to the literal "base" when nothing matches, so the caller still gets a path and
  // learns of the absence when entering it fails.
  const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(start / "base");
  return app::detail::NativeFolderText((found ? *found : start / "base").string());
}

void CQRNArchiveMgr::OpenDefaultBase() {
  // A base that is already set is tried first; the default replaces it only when that folder can't
  // be entered.
  if (m_baseFolder.empty()) {
    m_baseFolder = GetDefaultBaseFolder();
  }
  std::error_code ec;
  stdfs::current_path(m_baseFolder, ec);
  if (ec) {
    m_baseFolder = GetDefaultBaseFolder();
    ec.clear();
    stdfs::current_path(m_baseFolder, ec);
    if (ec) {
      // Nothing of the game can load without a base.
      platform::Log("archive", "%s", kNoBaseMessage);
      // Calling an empty std::function would throw, hence the test.
      if (m_messageBox) m_messageBox(kNoBaseMessage);
      std::exit(-1);
    }
  }
  bool exists = false;
  // Only a missing main.cat is created here; a file that exists but failed to load must not be
  // overwritten.
  if (OpenCatalogOf(m_baseFolder, &exists) != 0 && !exists) {
    framework::SaveMainCatalog();
  }
  // The path is built from the start folder because the working folder is the base by now.
  char key[16];
  framework::GetRuntimeCatalogKey(key);
  framework::LoadRuntimeCatalog(m_startFolder + "/" + key + ".cat");
}

std::uint32_t CQRNArchiveMgr::OpenCatalogOf(const std::string& folder, bool* fileExists) {
  // Plain concatenation: `folder` must end with a separator, as "/game/base/" gives
  // "/game/base/main.cat" but "/game/base" would give "/game/basemain.cat".
  const std::string path = folder + "main.cat";
  const std::uint32_t result = framework::LoadMainCatalog(path);
  *fileExists = platform::fs::ResolveCaseInsensitive(path).has_value();
  if (result != 0 && *fileExists) {
    // Writing what was read (or an empty catalogue) over it would lose the name index: the
    // catalogue is detached from its file, so saves report failure instead.
    platform::Log("archive", "cannot read %s (error 0x%08x); the file is kept as it is", path.c_str(),
                  static_cast<unsigned>(result));
    framework::GetMainCatalog().SetPath({});
  }
  return result;
}

std::uint32_t CQRNArchiveMgr::ReopenBaseCatalog() {
  bool exists = false;
  return OpenCatalogOf(m_baseFolder, &exists);
}

void CQRNArchiveMgr::EnterBase() {
  // A failed change is ignored and leaves the process in the folder it was in.
  if (!m_baseFolder.empty()) {
    std::error_code ec;
    stdfs::current_path(m_baseFolder, ec);
  }
}

void CQRNArchiveMgr::SetBase(std::string folder) {
  m_baseFolder = app::detail::NativeFolderText(folder);
  EnterBase();
}

bool CQRNArchiveMgr::ExistsInBase(const std::string& relative, bool isFolder) {
  if (m_baseFolder.empty()) {
    return false;
  }
  const stdfs::path base = platform::fs::FromGamePath(m_baseFolder);
  if (const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(base / relative)) {
    if (!app::detail::IsInside(*found, base)) {
      // A link out of the base is never followed, not even to an archive entry of that name.
      return false;
    }
    std::error_code ec;
    // An entry of the wrong type, such as a folder where a file is wanted, doesn't end the search;
    // the archives are still asked.
    if (isFolder ? stdfs::is_directory(*found, ec) : stdfs::is_regular_file(*found, ec)) {
      return true;
    }
  }
  if (isFolder) {
    // Archives list files, so a folder exists there when some key lies under it. The closing
    // separator keeps "atom\ship" from matching a key under "atom\shipyard".
    return ArchiveHoldsPrefix(framework::GetDataTreeRoot(), app::detail::ArchiveKey(relative) + "\\");
  }
  // No loose file in the base: only a folder archive can hold it.
  framework::CPakChunkStream probe;
  return probe.Exists(relative);
}

bool CQRNArchiveMgr::FindInFolder(std::string_view folder, std::initializer_list<std::string_view> extensions,
                                  int kindNumber, std::string& name, int* kind, std::string& path,
                                  std::string* extension) {
  // Outputs are cleared before the first return so that a failure never leaves an earlier result;
  // *kind is left untouched.
  path.clear();
  if (extension != nullptr) {
    extension->clear();
  }
  EnterBase();
  // The name is pasted into a path below, so it has to be checked before that.
  if (!app::detail::IsPlainName(name)) {
    return false;
  }
  // The first extension that exists wins: for Corvane models "hull.mdt" hides "hull.mdx".
  for (const std::string_view candidate : extensions) {
    std::string relative = std::string(folder) + name;
    relative += candidate;
    if (!ExistsInBase(relative, false)) {
      continue;
    }
    path = std::move(relative);
    if (kind != nullptr) {
      *kind = kindNumber;
    }
    if (extension != nullptr) {
      *extension = candidate;
    }
    return true;
  }
  return false;
}

bool CQRNArchiveMgr::FindXFile(std::string& name, int* kind, std::string& path, std::string* extension) {
  return FindInFolder("data/xfile/", {".x"}, kKindXFile, name, kind, path, extension);
}

bool CQRNArchiveMgr::FindCorvaneModel(std::string& name, int* kind, std::string& path, std::string* extension) {
  std::string found;
  if (!FindInFolder("data/corvane/", {".mdt", ".mdx"}, kKindCorvane, name, kind, path, &found)) {
    return false;
  }
  // Appended only after success, because the search needs the bare name: "hull" becomes
  // "hull.mdt". Passing that result straight back in would look for "hull.mdt.mdt".
  name += found;
  if (extension != nullptr) {
    *extension = found;
  }
  return true;
}

bool CQRNArchiveMgr::Find3dsModel(std::string& name, int* kind, std::string& path, std::string* extension) {
  return FindInFolder("data/3ds/", {".3ds", ".prj"}, kKind3ds, name, kind, path, extension);
}

bool CQRNArchiveMgr::FindSound(std::string& name, int* kind, std::string& path, std::string* extension) {
  return FindInFolder("data/sound/", {".wav"}, kKindSound, name, kind, path, extension);
}

bool CQRNArchiveMgr::FindTexture(std::string& name, int* kind, std::string& path, std::string* extension) {
  path.clear();
  if (extension != nullptr) {
    extension->clear();
  }
  EnterBase();
  if (!app::detail::IsPlainName(name) || m_baseFolder.empty()) {
    return false;
  }
  const stdfs::path base = platform::fs::FromGamePath(m_baseFolder);
  // The dot ends the title: "sail." matches "sail.tga" and "sail.old.bmp" but not "sails.tga".
  const std::string prefix = name + ".";
  bool matchedOnDisk = false;
  const std::optional<stdfs::path> folder = platform::fs::ResolveCaseInsensitive(base / "data/texture");
  if (folder && app::detail::IsInside(*folder, base)) {
    const std::shared_ptr<const std::vector<platform::fs::FolderEntry>> entries = platform::fs::ListFolderKept(*folder);
    for (const platform::fs::FolderEntry& entry : *entries) {
      if (entry.isFolder || entry.name.size() < prefix.size() ||
          !EqualNoCase(std::string_view(entry.name).substr(0, prefix.size()), prefix) ||
          !app::detail::IsInside(*folder / entry.name, base)) {
        continue;
      }
      matchedOnDisk = true;
      // The prefix contains a dot, so rfind always succeeds; "sail.old.bmp" yields ".bmp".
      const std::string_view found = std::string_view(entry.name).substr(entry.name.rfind('.'));
      for (const std::string_view candidate : kTextureExtensions) {
        if (!EqualNoCase(found, candidate)) {
          continue;
        }
        path = "data/texture/" + entry.name;
        if (kind != nullptr) {
          *kind = kKindTexture;
        }
        if (extension != nullptr) {
          *extension = candidate;
        }
        return true;
      }
    }
  }
  // A disk file with this title but an unsupported extension, say "sail.txt", blocks the archive
  // fallback.
  if (matchedOnDisk) {
    return false;
  }
  return FindInFolder("data/texture/", {".bmp", ".tga", ".pcx"}, kKindTexture, name, kind, path, extension);
}

bool CQRNArchiveMgr::FindResource(std::string& name, int* kind, std::string& path, std::string* extension) {
  StripPath(name);
  path.clear();
  if (extension != nullptr) {
    extension->clear();
  }
  // *kind is both the request and the answer, so there is nothing to search for without it.
  if (kind == nullptr) {
    return false;
  }
  switch (*kind) {
    case kKindAny:
      // Stops at the first success. A finder that fails leaves name and *kind unchanged, so the
      // next one starts from the same input.
      return FindCorvaneModel(name, kind, path, extension) || FindTexture(name, kind, path, extension) ||
             Find3dsModel(name, kind, path, extension) || FindXFile(name, kind, path, extension) ||
             FindSound(name, kind, path, extension);
    case kKind3ds: return Find3dsModel(name, kind, path, extension);
    case kKindCorvane: return FindCorvaneModel(name, kind, path, extension);
    case kKindXFile: return FindXFile(name, kind, path, extension);
    case kKindSound: return FindSound(name, kind, path, extension);
    case kKindTexture: return FindTexture(name, kind, path, extension);
    default: return false;
  }
}

bool CQRNArchiveMgr::GetAtomFolder(int category, std::string& out) {
  out.clear();
  EnterBase();
  if (category < 1 || category > static_cast<int>(kAtomFolders.size())) {
    return false;
  }
  const AtomFolder& folder = kAtomFolders[static_cast<std::size_t>(category - 1)];
  if (!ExistsInBase(std::string(folder.probed), true)) {
    return false;
  }
  out = folder.returned;
  return true;
}

bool CQRNArchiveMgr::GetCompositeFolder(std::string& out) {
  out.clear();
  EnterBase();
  // Probed without a trailing slash, since ExistsInBase adds the archive separator itself.
  if (!ExistsInBase("composite", true)) {
    return false;
  }
  out = "composite/";
  return true;
}

CNod* CQRNArchiveMgr::CreateGraphicObject(std::string_view name, int* kind, std::string& path) {
  // A copy, because FindResource strips the folder from its argument and may append an extension.
  std::string title(name);
  std::string extension;
  if (!FindResource(title, kind, path, &extension)) {
    return nullptr;
  }
  // The class follows the extension, not the kind. For a sound or texture the result is null, yet
  // `path` and *kind are already filled in.
  const std::uint32_t classId = framework::GraphicClassForExtension(extension);
  return classId == 0 ? nullptr : CreateById(classId);
}
