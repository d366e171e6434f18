// ApplicationLinks: the application-layer services that framework loaders call upward: the game engine's object
// factory, the archive manager's category folders and its data-file lookup. Global state: the
// three installed services (null until the application, or a test, installs them; never owned
// here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CNod;

namespace framework {

// Creation of objects by engine class id, as object files and behaviour lists name them. The
// game engine's factory implements it and installs itself at start-up.
class ObjectFactoryLink {
 public:
  virtual ~ObjectFactoryLink() = default;
  // 0 with *out a new object carrying one reference for the caller (null when memory ran out);
  // non-zero with *out null for a class id the factory does not know. Never throws and never
  // shows a box: callers reading files log and return their own error.
  virtual int CreateObject(std::uint32_t classId, CNod** out) = 0;
};

// The object-file folders of the data tree by category number, as the archive manager finds
// them in the current base folder.
class AtomFolderLink {
 public:
  virtual ~AtomFolderLink() = default;
  // True with out = the folder relative to the base, ending with '/', when the category's folder
  // exists; false with out empty otherwise.
  virtual bool GetAtomFolder(int category, std::string& out) = 0;
  // True with out = "composite/" when the base holds its composite folder; false with out empty.
  virtual bool GetCompositeFolder(std::string& out) = 0;
};

// The data files of the base folder (models, sounds, textures) found by name and kind, as the
// archive manager finds them.
class DataFileLink {
 public:
  virtual ~DataFileLink() = default;
  // Reduces name in place to its file title and finds its data file of kind *kind (1 3DS model, 2
  // Corvane model, 3 X file, 4 sound, 6 texture; 0 any, the kind found is written back): true
  // with path = the file's path relative to the base folder, which is the working folder; false
  // with path empty. extension (when not null) gets the extension found, with its dot.
  virtual bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) = 0;
  // The texture whose image the name index records under the object id, loaded once and kept in
  // the global texture list (which holds it; the caller gets no reference). Null for 0, an id
  // not in the index, or an image that does not load.
  virtual CNod* LoadTextureById(std::int32_t id) = 0;
  // The base folder (a native path ending with '/'), against which data paths are relative;
  // empty before a base is open.
  virtual std::string GetBaseFolder() const = 0;
};

// Installs (or with null removes) the service; the caller keeps ownership and must uninstall it
// before destroying it.
void InstallObjectFactory(ObjectFactoryLink* factory);
void InstallAtomFolders(AtomFolderLink* folders);
void InstallDataFiles(DataFileLink* files);
ObjectFactoryLink* GetObjectFactory();
AtomFolderLink* GetAtomFolders();
DataFileLink* GetDataFiles();

// CreateObject of the installed factory; non-zero with *out null while none is installed.
int CreateObjectById(std::uint32_t classId, CNod** out);
// The category folder for a GetDirectory override: 0, or kErrNoCategoryFolder (0x10010010) when no archive manager is
// installed or the folder does not exist.
std::uint32_t GetAtomDirectory(int category, std::string& out);
// The composite folder for a GetDirectory override, with the same results.
std::uint32_t GetCompositeDirectory(std::string& out);

// The graphics class of a data file by its extension (any case): ".mdx" and ".mdt" a Corvane
// graphics object, ".3ds" and ".prj" a 3DS one, ".x" the plain graphics object; 0 for others.
std::uint32_t GraphicClassForExtension(std::string_view extension);
// A new empty graphics object for the data file the installed data-file lookup finds for name
// (kind and path as FindResource gives them), made by the installed factory with one reference
// for the caller, which then builds it from path. Null when nothing is found, for sounds and
// textures, and while no factory or lookup is installed.
CNod* CreateGraphicObject(std::string_view name, int* kind, std::string& path);

}  // namespace framework
