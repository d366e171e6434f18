// CQRNArchiveMgr: composite scene files (load, import from another base, export with their data
// files) and switching the base folder.
#include "app/CQRNArchiveMgr.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "app/detail/ArchivePaths.h"
#include "engine3d/scene/CRender.h"
#include "engine3d/scene/CRepere.h"
#include "engine3d/scene/CScene.h"
#include "engine3d/textures/CTexRAM.h"
#include "engine3d/textures/GlobalTextureList.h"
#include "framework/io/CChunkStream.h"
#include "framework/io/CFileChunkStream.h"
#include "framework/io/Catalogs.h"
#include "framework/io/StreamResultCodes.h"
#include "framework/nod/CNodList.h"
#include "framework/nod/ClassIds.h"
#include "framework/nod/NodRef.h"
#include "framework/services/SceneLinks.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "sound/CSound.h"

namespace stdfs = std::filesystem;

namespace {

// Composite and export paths were held in 2048-byte buffers; longer ones are refused.
constexpr std::size_t kMaxPathLength = 2047;

// The base a composite belongs to: its path up to the separator before the folder holding the
// file ("/game/base/composite/race.qrn" gives "/game/base/"); empty when the path has fewer than
// two separators.
std::string DerivedBase(std::string_view path) {
  const std::size_t fileSeparator = path.find_last_of("/\\");
  if (fileSeparator == std::string_view::npos || fileSeparator == 0) {
    return {};
  }
  const std::size_t folderSeparator = path.find_last_of("/\\", fileSeparator - 1);
  if (folderSeparator == std::string_view::npos) {
    return {};
  }
  return app::detail::NativeFolderText(path.substr(0, folderSeparator + 1));
}

// Holds every folder Composite, Atom and Data (any case) as a real folder.
bool LooksLikeBase(const std::string& folder) {
  for (const char* sub : {"Composite", "Atom", "Data"}) {
    const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(folder + sub);
    std::error_code ec;
    if (!found || !stdfs::is_directory(*found, ec)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string CQRNArchiveMgr::FromStartFolder(std::string_view path) const {
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) {
    return std::string(path);
  }
  return m_startFolder + "/" + std::string(path);
}

std::uint32_t CQRNArchiveMgr::ReadFile() {
  framework::CChunkStream* stream = GetStream();
  if (stream == nullptr) {
    return framework::kErrShortRead;
  }
  framework::ChunkHeader header;
  stream->ReadChunkHeader(&header);
  stream->ReadVersion(&header);
  if (stream->IsFailed()) {
    return framework::kErrShortRead;
  }
  if (header.HasTag("REPE")) {
    NodRef<CNod> frame = NodRef<CNod>::TakeOver(CreateById(framework::ClassIdOf("CRepere")));
    if (!frame || frame->IsKindOf(framework::ClassIdOf("CObjGDB")) == 0 ||
        static_cast<CObjGDB*>(frame.Get())->Load(GetName()) != 0) {
      return framework::kErrChunkRead;
    }
    // The loaded frame keeps the factory's reference: it heads the composite's frames.
    static_cast<void>(frame.GiveUp());
    return 0;
  }
  if (header.HasTag("SCEN")) {
    return LoadScene(GetName()) == 0 ? 0 : framework::kErrChunkRead;
  }
  return 0;
}

namespace {

// The running scene: the current render manager's, or null.
CScene* RunningScene() {
  CRender* render = CRender::GetCurrent();
  return render != nullptr ? render->GetScene() : nullptr;
}

}  // namespace

std::uint32_t CQRNArchiveMgr::LoadScene(const std::string& name) {
  CScene* scene = RunningScene();
  return scene != nullptr ? scene->Load(name) : framework::kErrChunkRead;
}

CNod* CQRNArchiveMgr::GetSceneRootFrame() {
  CScene* scene = RunningScene();
  return scene != nullptr ? scene->GetRoot() : nullptr;
}

bool CQRNArchiveMgr::GetSoundName(CObjQRN* object, std::string& name) {
  if (object->IsKindOf(framework::ClassIdOf("CSound")) == 0) return false;
  name = static_cast<CSound*>(object)->GetSoundFileName();
  return true;
}

// 1. Derive the composite's base; when it is another base, its main catalogue is opened and it
//    becomes the base for the length of the load (a catalogue that does not open gives its error,
//    after the current base's catalogue is reopened).
// 2. The manager takes the composite's title as name and reads the file (ReadFile).
// 3. Loaded from another base and noImport clear: every data file the scene uses is exported into
//    the previous base. The previous base and its catalogue then come back in every case; after a
//    successful load from another base the result is that of reopening its catalogue.
// A relative path is taken from the start folder. Exceptions from the loaders are caught and give
// kErrChunkRead (0x10010012) after the stream is closed and the base restored.
std::uint32_t CQRNArchiveMgr::LoadComposite(std::string_view path, bool noImport) {
  if (path.empty() || path.size() > kMaxPathLength) {
    return framework::kErrOpenFailed;
  }
  const std::string absolute = FromStartFolder(path);
  const std::string derived = DerivedBase(absolute);
  if (derived.empty()) {
    return framework::kErrOpenFailed;
  }
  const std::string previous = m_baseFolder;
  const bool switched = !app::detail::EqualNoCase(derived, previous);
  if (switched) {
    bool exists = false;
    const std::uint32_t opened = OpenCatalogOf(derived, &exists);
    if (opened != 0) {
      ReopenBaseCatalog();
      return opened;
    }
    SetBase(derived);
  }
  SetName(absolute);

  std::uint32_t result = 0;
  try {
    result = OpenReadStream(absolute, nullptr);
    if (result == 0) {
      result = ReadFile();
    }
  } catch (const std::exception& error) {
    platform::Log("archive", "loading %s failed: %s", absolute.c_str(), error.what());
    result = framework::kErrChunkRead;
  } catch (...) {
    platform::Log("archive", "loading %s failed", absolute.c_str());
    result = framework::kErrChunkRead;
  }
  const std::uint32_t closed = CloseReadStream();
  if (result == 0) {
    result = closed;
  }
  if (result == 0 && switched && !noImport) {
    result = ExportComposite(GetSceneRootFrame(), previous);
  }
  if (!switched) {
    return result;
  }
  SetBase(previous);
  const std::uint32_t reopened = ReopenBaseCatalog();
  return result != 0 ? result : reopened;
}

// 1. The data files of the frame tree, depth first: a sound's file, then every graphics object of
//    each frame's attached object by name.
// 2. The data files of every texture of the global list that some object uses. The list itself is
//    left alone: textures without users may still be held by callers of LoadTexture, which hands
//    out pointers without a reference, so releasing them here could free a texture in use.
// 0, or kErrChunkRead (0x10010012) at the first copy that fails.
std::uint32_t CQRNArchiveMgr::ExportComposite(CNod* rootFrame, std::string_view folder) {
  if (folder.size() > kMaxPathLength) {
    return framework::kErrChunkRead;
  }
  const std::string target(folder);
  if (rootFrame != nullptr) {
    const std::uint32_t result = ExportObjectFiles(rootFrame, target);
    if (result != 0) {
      return result;
    }
  }
  CNodList& textures = GlobalTextureList();
  std::vector<CTexRAM*> used;
  for (NodPosition pos = textures.GetHeadPosition(); pos != kNoPosition;) {
    CTexRAM* texture = CTexRAM::FromNode(textures.GetNext(pos));
    if (texture != nullptr && texture->GetFirstMember() != nullptr) {
      used.push_back(texture);
    }
  }
  for (CTexRAM* texture : used) {
    const std::uint32_t result = ExportDataFile(texture->GetName(), target, kKindTexture);
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

std::uint32_t CQRNArchiveMgr::ExportObjectFiles(CNod* node, const std::string& folder) {
  CRepere* frame = CRepere::FromNode(node);
  if (frame == nullptr) {
    return 0;
  }
  if (CObjQRN* object = frame->GetAttachedObject()) {
    std::string sound;
    if (GetSoundName(object, sound)) {
      const std::uint32_t result = ExportDataFile(sound, folder, kKindSound);
      if (result != 0) {
        return result;
      }
    }
    for (int i = 0; i < object->GetGraphicCount(); ++i) {
      CNod* node = object->GetGraphic(i);
      const bool named = node != nullptr && node->IsKindOf(framework::ClassIdOf("CObjGDB")) != 0;
      const std::uint32_t result = named ? ExportDataFile(static_cast<CObjGDB*>(node)->GetName(), folder, kKindAny) : 0;
      if (result != 0) {
        return result;
      }
    }
  }
  for (CRepere* child = frame->GetFirstChildFrame(); child != nullptr; child = frame->GetNextChildFrame()) {
    const std::uint32_t result = ExportObjectFiles(child, folder);
    if (result != 0) {
      return result;
    }
  }
  return 0;
}

// FindResource(name, kind); a name found nowhere is skipped with success. The file found goes to
// folder + "/" + its data path. A Corvane ".mdx" is a raw model file and goes alone; a ".mdt" is
// a model object's own file and takes the ".mdx" it loads its model from along.
std::uint32_t CQRNArchiveMgr::ExportDataFile(std::string name, const std::string& folder, int kind) {
  std::string relative;
  std::string extension;
  if (!FindResource(name, &kind, relative, &extension)) {
    return 0;
  }
  const std::uint32_t result = CopyDataFile(relative, folder);
  if (result != 0 || extension != ".mdt") {
    return result;
  }
  relative.back() = 'x';
  return CopyDataFile(relative, folder);
}

// A target that exists in any case is left as it is. Otherwise the bytes are read from the base
// (the loose file, else its folder archive) and written as a new file; the target's folders must
// exist. kErrChunkRead (0x10010012) when reading or writing fails.
std::uint32_t CQRNArchiveMgr::CopyDataFile(const std::string& relative, const std::string& folder) {
  const stdfs::path target = framework::CFileChunkStream::ResolveWritePath(folder + "/" + relative);
  std::error_code ec;
  if (stdfs::exists(stdfs::symlink_status(target, ec))) {
    return 0;
  }
  EnterBase();
  std::vector<std::uint8_t> bytes;
  if (ReadWholeFile(relative, bytes) != 0 || !app::detail::WriteNewFile(target, bytes)) {
    return framework::kErrChunkRead;
  }
  return 0;
}

// 1. Open folder's main.cat. When it cannot be read: a folder holding Composite, Atom and Data but
//    no main.cat gets an empty one written; any other folder (a catalogue that exists but does not
//    read included, which is kept) makes the current base's catalogue reopen and gives kErrChunkRead (0x10010012),
//    the base unchanged.
// 2. With exportRace, the current scene is exported into the folder (its result ignored).
// 3. The folder becomes the base.
// A relative folder is taken from the start folder.
std::uint32_t CQRNArchiveMgr::OpenBaseFolder(std::string_view folder, bool exportRace) {
  if (folder.empty() || folder.size() > kMaxPathLength) {
    return framework::kErrChunkRead;
  }
  std::string base = app::detail::NativeFolderText(FromStartFolder(folder));
  // Paths name base folders without regard to case ("Base\Composite\Sound.qrn" for "base/"): the
  // base is the folder as it is spelt on disk, so its catalogue and files are found.
  if (const auto found = platform::fs::ResolveCaseInsensitive(stdfs::path(base).parent_path())) {
    base = app::detail::NativeFolderText(found->string());
  }
  bool exists = false;
  if (OpenCatalogOf(base, &exists) != 0 && (exists || !LooksLikeBase(base) || framework::SaveMainCatalog() != 0)) {
    ReopenBaseCatalog();
    return framework::kErrChunkRead;
  }
  if (exportRace) {
    ExportComposite(GetSceneRootFrame(), base);
  }
  SetBase(base);
  return 0;
}
