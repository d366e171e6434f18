// CDataFolder: the data tree, an image of the base folder's subfolders with the archive catalogue
// of each, and the lookup of a path in the folder archives. The tree is a process-wide singleton
// rebuilt by BuildDataTree (through LoadMainCatalog) on the main thread; what an earlier build of
// the same folder listed is kept where nothing changed since.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/io/CPakCatalog.h"
#include "platform/fs/Fs.h"

namespace framework {

// One folder of the base: its name in upper case ("BASE" for the base itself), its path relative
// to the base in upper case with '\' separators (empty for the base, "ATOM\SHIP" below), its
// archive when the folder holds NAME.CAT and NAME.PAK (any case) and the CAT reads without error,
// and its subfolders in listing order. A node owns its archive and its subtree.
class CDataFolder {
 public:
  const std::string& GetName() const { return m_name; }
  const std::string& GetPath() const { return m_path; }
  const CPakCatalog* GetArchive() const { return m_archive.get(); }
  // The archive's .PAK file on disk; empty when the folder has no archive.
  const std::filesystem::path& GetPakFile() const { return m_pakFile; }
  const std::vector<std::unique_ptr<CDataFolder>>& GetChildren() const { return m_children; }
  // The folder on disk the node was built from; empty before the first Build.
  const std::filesystem::path& GetFolder() const { return m_folder; }

  // Replaces this node's content by the tree of `folder`: the archive of `folder` and a child per
  // subfolder. Names beginning with '.' and symbolic links are left out, so a link loop cannot
  // make the tree endless.
  void Build(const std::filesystem::path& folder, std::string name, std::string path);
  // Back to a node with no name, archive or children.
  void Clear();
  // Makes the node and its subtree what a Build now would make them, listing again only the
  // folders that changed since they were listed (or whose archive catalogue changed since it was
  // read), with their subtrees.
  void Refresh();

 private:
  // The archive of `folder`, whose entries (platform::fs::ListFolder) name its files.
  void OpenFolderArchive(const std::filesystem::path& folder, const std::vector<platform::fs::FolderEntry>& entries);

  std::string m_name;
  std::string m_path;
  std::filesystem::path m_folder;
  std::optional<platform::fs::FileStamp> m_folderStamp;
  std::unique_ptr<CPakCatalog> m_archive;
  std::filesystem::path m_pakFile;
  // The archive catalogue found in the listing (read or not), empty when none was.
  std::filesystem::path m_catalogueFile;
  std::optional<platform::fs::FileStamp> m_catalogueStamp;
  std::vector<std::unique_ptr<CDataFolder>> m_children;
};

// The root of the process-wide data tree; empty until the first BuildDataTree.
CDataFolder& GetDataTreeRoot();

// Rebuilds the data tree from the folder of `path`, a game path of a file in the base folder
// ("base\main.cat"): the tree an earlier call built from that folder is taken back and refreshed
// (Refresh). The working folder is not changed.
void BuildDataTree(std::string_view path);

// Where an archive entry was found: the folder whose archive holds it, and the entry.
struct DataTreeMatch {
  const CDataFolder* folder = nullptr;
  const CatalogEntry* entry = nullptr;
};

// Looks `key` (a path relative to the base, upper case, '\' separators) up in the archive of the
// deepest tree folder that `folder` names ('\'-separated, ending in '\' unless empty; folder
// names compared without case), then in each folder above it up to `node`. With `isFolderPath`
// (the key names a folder), a key whose folders all exist in the tree is not looked up at all.
DataTreeMatch FindInDataTree(std::string_view folder, const std::string& key, const CDataFolder& node,
                             bool isFolderPath);

}  // namespace framework
