// The installed application-layer services of the framework loaders.
#include "framework/services/ApplicationLinks.h"

#include <strings.h>

#include "framework/io/StreamResultCodes.h"
#include "framework/nod/ClassIds.h"

namespace framework {

namespace {

// The factory answer while none is installed: every class is unknown.
constexpr int kNoFactory = -1;

// The three services are plain pointers that nothing here deletes. Each is null until installed,
// and installing null takes the service away again.
ObjectFactoryLink* g_factory = nullptr;
AtomFolderLink* g_atomFolders = nullptr;
DataFileLink* g_dataFiles = nullptr;

// A GetDirectory result: 0 for a folder found, else kErrNoCategoryFolder (0x10010010) with out emptied.
std::uint32_t FolderResult(bool found, std::string& out) {
  if (found) {
    return 0;
  }
  out.clear();
  return kErrNoCategoryFolder;
}

// Sizes are compared first because strncasecmp gets a single length and the views need not end in
// a zero. ".MDX" equals ".mdx", while ".3d" does not equal ".3ds".
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

void InstallObjectFactory(ObjectFactoryLink* factory) { g_factory = factory; }

void InstallAtomFolders(AtomFolderLink* folders) { g_atomFolders = folders; }

void InstallDataFiles(DataFileLink* files) { g_dataFiles = files; }

ObjectFactoryLink* GetObjectFactory() { return g_factory; }

AtomFolderLink* GetAtomFolders() { return g_atomFolders; }

DataFileLink* GetDataFiles() { return g_dataFiles; }

// out must not be null. It is cleared before the factory is asked, so it holds null when none is
// installed.
int CreateObjectById(std::uint32_t classId, CNod** out) {
  *out = nullptr;
  return g_factory == nullptr ? kNoFactory : g_factory->CreateObject(classId, out);
}

std::uint32_t GetAtomDirectory(int category, std::string& out) {
  out.clear();
  // Without an installed service the lookup is skipped. When the lookup itself fails, FolderResult
  // also wipes whatever it left in out.
  return FolderResult(g_atomFolders != nullptr && g_atomFolders->GetAtomFolder(category, out), out);
}

std::uint32_t GetCompositeDirectory(std::string& out) {
  out.clear();
  return FolderResult(g_atomFolders != nullptr && g_atomFolders->GetCompositeFolder(out), out);
}

// The extension includes its dot: ".X" gives the CObjGFX id, "x" gives 0, the value for an unknown
// kind.
std::uint32_t GraphicClassForExtension(std::string_view extension) {
  if (EqualNoCase(extension, ".mdx") || EqualNoCase(extension, ".mdt")) {
    return ClassIdOf("CCorvaneGFX");
  }
  if (EqualNoCase(extension, ".3ds") || EqualNoCase(extension, ".prj")) {
    return ClassIdOf("C3DSObjGFX");
  }
  if (EqualNoCase(extension, ".x")) {
    return ClassIdOf("CObjGFX");
  }
  return 0;
}

CNod* CreateGraphicObject(std::string_view name, int* kind, std::string& path) {
  path.clear();
  std::string title(name);
  std::string extension;
  // Works on a copy of the name, and the extension it reports picks the class. The path it fills
  // in stays set even when no object can be made afterwards.
  if (g_dataFiles == nullptr || !g_dataFiles->FindResource(title, kind, path, &extension)) {
    return nullptr;
  }
  const std::uint32_t classId = GraphicClassForExtension(extension);
  CNod* made = nullptr;
  // Class 0 never reaches the factory, and a non-zero factory result gives null whatever made
  // holds.
  return classId != 0 && CreateObjectById(classId, &made) == 0 ? made : nullptr;
}

}  // namespace framework
