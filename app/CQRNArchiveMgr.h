// CQRNArchiveMgr: the archive manager: the start and base folders, data-file lookup by kind, the
// object-file category folders, the texture cache, composite loading with import, composite export
// and switching the base folder. Global state: the one instance (TheArchiveMgr()).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "framework/objects/CObjGDB.h"
#include "framework/services/ApplicationLinks.h"

class CObjQRN;

// Knows where the game's data lives. The start folder is the working folder at construction; the
// base folder (a "base" tree of main.cat, composite/, atom/ and data/) is chosen by
// OpenDefaultBase and changed by OpenBaseFolder and, for the length of one load, LoadComposite.
// The main catalogue is always the one of the current base. Every lookup first makes the base the
// working folder, since object files are opened by paths relative to it.
//
// Names and paths that reach the lookups may come from data files or peers, so lookups never
// leave the base: a name is reduced to a bare file title or refused, and a file or folder that a
// symbolic link places outside the base counts as absent. Relative data paths use '/'; the base
// and start folders are native paths, the base ending with '/'.
//
// It is also the framework's source of category folders and data files: it installs itself as
// such while it exists. Objects it creates (frames, textures, graphics objects) come from the
// installed object factory. Data-file kinds: 1 3DS model or project, 2 Corvane model, 3 X file, 4 sound, 6
// texture; 0 means any on input. Main thread only. Bodies: lookups in CQRNArchiveMgr.cpp,
// textures in CQRNArchiveMgr_textures.cpp, composites and bases in CQRNArchiveMgr_composite.cpp.
class CQRNArchiveMgr : public CObjGDB, public framework::AtomFolderLink, public framework::DataFileLink {
 public:
  // The data-file kinds, as the finders report them through their int* kind argument.
  enum : int { kKindAny = 0, kKind3ds = 1, kKindCorvane, kKindXFile, kKindSound, kKindTexture = 6 };

  // Notes the working folder as start folder and becomes the global instance and the installed
  // category folders.
  CQRNArchiveMgr();
  ~CQRNArchiveMgr() override;

  static const CNodClassRecord* ClassRecord();
  const CNodClassRecord* GetClassRecord() const override;

  // The message box of the interactive program (the engine passes its own on); without one a
  // missing base is a log line only.
  void SetMessageBox(std::function<void(const std::string&)> show) { m_messageBox = std::move(show); }

  // Reads the first chunk of the composite open on the read stream and has the frame ("REPE") or
  // the scene ("SCEN") load itself under the manager's name; another tag loads nothing (0).
  // kErrShortRead (0x10010004) without a stream or on a stream error, kErrChunkRead (0x10010012) when the load fails.
  std::uint32_t ReadFile() override;

  // Makes start folder + "/base/" (its name matched without case) the base and working folder,
  // reads its main.cat (a missing one is written empty; one that exists but cannot be read is
  // reported and kept, and never rewritten during the run) and the runtime catalogue start
  // folder + "/Runtime.cat". Without a base folder it logs "Je n'ai pas trouvé de base par
  // défaut !!!", shows it in the message box when one is installed, and ends the process with -1.
  virtual void OpenDefaultBase();
  // Loads a composite scene file; see CQRNArchiveMgr_composite.cpp. 0 or an error code.
  virtual std::uint32_t LoadComposite(std::string_view path, bool noImport);

  // The finders: on success path receives the data path relative to the base ("data/xfile/" +
  // name + ".x"), *kind (when not null) the kind and *extension (when not null) the extension as
  // ".x"; on failure both are empty. A name holding a folder separator, a drive or a NUL, and the
  // names "." and "..", find nothing. FindCorvaneModel appends the found extension to `name`.
  virtual bool FindXFile(std::string& name, int* kind, std::string& path, std::string* extension);
  virtual bool FindCorvaneModel(std::string& name, int* kind, std::string& path, std::string* extension);
  virtual bool Find3dsModel(std::string& name, int* kind, std::string& path, std::string* extension);
  virtual bool FindSound(std::string& name, int* kind, std::string& path, std::string* extension);
  // The first file name + ".*" of data/texture/ on disk (sorted) whose extension is ".tga",
  // ".bmp" or ".pcx" (any case; path keeps the name as on disk); when no file matches at all, the
  // folder archives in the order ".bmp", ".tga", ".pcx".
  virtual bool FindTexture(std::string& name, int* kind, std::string& path, std::string* extension);
  // Copies what a loaded composite refers to into another base; see CQRNArchiveMgr_composite.cpp.
  virtual std::uint32_t ExportComposite(CNod* rootFrame, std::string_view folder);

  // The base folder, ending with '/' ("" before OpenDefaultBase).
  std::string GetBaseFolder() const override { return m_baseFolder; }
  // The start folder's "base" (its name matched without case), ending with '/': the base
  // OpenDefaultBase chooses first, whichever base is open now.
  std::string GetDefaultBaseFolder() const;
  // The start folder (no '/' at the end): the intro movie, screenshots, saves and best times are
  // placed relative to it.
  const std::string& GetStartFolder() const { return m_startFolder; }

  // Reduces `name` in place to its file title, then finds it by *kind (0: Corvane model, texture,
  // 3DS model, X file, sound in this order; the finder that succeeds sets *kind). False for kind
  // 5, kinds above 6 and a null kind.
  bool FindResource(std::string& name, int* kind, std::string& path, std::string* extension) override;
  // The object-file folder of category 1-10 ("atom/ship/" ... "atom/Animation/") when it exists
  // in the base, on disk or in a folder archive; otherwise false and out empty.
  bool GetAtomFolder(int category, std::string& out) override;
  // "composite/" when the base holds that folder; otherwise false and out empty.
  bool GetCompositeFolder(std::string& out) override;
  // A new empty graphics object for the data file `name` finds: a Corvane, 3DS or X-file graphics
  // object by the file's extension, holding one reference for the caller. Null when nothing is
  // found, for sounds and textures, and while no factory is installed.
  CNod* CreateGraphicObject(std::string_view name, int* kind, std::string& path);

  // The texture of that name: with searchLoaded, the first texture of the global list whose
  // recorded data path, without folder and extension, equals the name (any case); otherwise, or
  // when none does, a new texture appended to the list. The name's variant digit is applied first
  // (see SetVariantIndex). Null for an empty name, when loading fails, or while no factory is
  // installed (the factory's "CTexture" is the render device's texture kind).
  // LoadTexture takes no reference for the caller; AcquireTexture gives the caller one on a
  // texture it creates (a texture found in the list comes without one).
  CNod* LoadTexture(std::string_view name, bool searchLoaded);
  CNod* AcquireTexture(std::string_view name, bool searchLoaded);
  // The texture of the object id's entry in the name index (cut at "_0x", without folder and
  // extension), searched in the list first; null for 0 or an id not in the index.
  CNod* LoadTextureById(std::int32_t id) override;

  // Makes another folder the base; see CQRNArchiveMgr_composite.cpp. 0 or kErrChunkRead (0x10010012).
  std::uint32_t OpenBaseFolder(std::string_view folder, bool exportRace);

  // While a boat composite loads, its index: in texture names the character after the first "_0"
  // becomes the index's first decimal digit. 0 = none.
  void SetVariantIndex(std::int32_t index) { m_variantIndex = index; }
  std::int32_t GetVariantIndex() const { return m_variantIndex; }

 protected:
  // What composites are made of, as loading and export reach them (tests replace these).
  // The current render manager's scene loads itself from the object file titled `name` (its Load
  // by name): 0, or the load's error code; non-zero without a scene. The root frame of that scene
  // (null without one). An exception thrown by LoadScene is caught by the manager.
  virtual std::uint32_t LoadScene(const std::string& name);
  virtual CNod* GetSceneRootFrame();
  // True when the object is a game sound; `name` then receives its sound file's name.
  virtual bool GetSoundName(CObjQRN* object, std::string& name);

 private:
  // A new object from the installed factory holding one reference for the caller, or null.
  static CNod* CreateById(std::uint32_t classId);
  // One finder of the table kinds: folder, extensions tried in order, kind number.
  bool FindInFolder(std::string_view folder, std::initializer_list<std::string_view> extensions, int kindNumber,
                    std::string& name, int* kind, std::string& path, std::string* extension);
  // A path as given when absolute, else taken from the start folder.
  std::string FromStartFolder(std::string_view path) const;
  // Makes the base the working folder (nothing without a base).
  void EnterBase();
  // The base's file (or folder, with isFolder) at a relative data path exists, on disk inside the
  // base or in a folder archive.
  bool ExistsInBase(const std::string& relative, bool isFolder);
  // The base folder becomes `folder` (a '/' appended) and the working folder.
  void SetBase(std::string folder);
  // Makes folder + "main.cat" the main catalogue and reads it; *fileExists tells whether a file
  // is there. A file that exists but does not read is reported and left untouched: the
  // catalogue is detached from it so that no later save rewrites it. The read's error code.
  std::uint32_t OpenCatalogOf(const std::string& folder, bool* fileExists);
  // OpenCatalogOf the current base.
  std::uint32_t ReopenBaseCatalog();
  // The name with the variant digit applied.
  std::string ApplyVariantDigit(std::string_view name) const;
  CNod* GetTexture(std::string_view name, bool searchLoaded, bool forCaller);
  // ExportComposite's steps: the data files of a frame's subtree; one data file found by name and
  // kind (0 when it is found nowhere).
  std::uint32_t ExportObjectFiles(CNod* frame, const std::string& folder);
  std::uint32_t ExportDataFile(std::string name, const std::string& folder, int kind);
  // Copies the base's file at `relative` to folder + "/" + relative unless something is there.
  std::uint32_t CopyDataFile(const std::string& relative, const std::string& folder);

  std::string m_startFolder;
  std::int32_t m_variantIndex = 0;
  std::string m_baseFolder;
  std::function<void(const std::string&)> m_messageBox;
};

// The archive manager, or null before the engine made one or after it went.
CQRNArchiveMgr* TheArchiveMgr();
