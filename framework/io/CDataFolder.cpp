// CDataFolder: building the data tree from the base folder and finding archive entries in it.
#include "framework/io/CDataFolder.h"

#include <map>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/fs/Fs.h"

namespace framework {
namespace {

namespace stdfs = std::filesystem;

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

// The recursive walk; `stopped` is set when a folder key's folders all exist, which ends the
// search in every folder above as well.
DataTreeMatch Find(std::string_view folder, const std::string& key, const CDataFolder& node, bool isFolderPath,
                   bool& stopped) {
  if (folder.empty() && isFolderPath) {
    stopped = true;
    return {};
  }
  const size_t separator = folder.find('\\');
  if (!folder.empty() && separator != std::string_view::npos) {
    const std::string_view first = folder.substr(0, separator);
    const std::string_view rest = folder.substr(separator + 1);
    for (const std::unique_ptr<CDataFolder>& child : node.GetChildren()) {
      if (!EqualNoCase(child->GetName(), first)) {
        continue;
      }
      const DataTreeMatch match = Find(rest, key, *child, isFolderPath, stopped);
      if (match.entry != nullptr || stopped) {
        return match;
      }
      break;
    }
  }
  const CPakCatalog* archive = node.GetArchive();
  if (archive == nullptr) {
    return {};
  }
  const CatalogEntry* entry = archive->Find(key);
  return entry == nullptr ? DataTreeMatch{} : DataTreeMatch{&node, entry};
}

// Trees of base folders built before, by folder: the game opens a site's base, then its own base
// again, for every composite it loads.
std::map<stdfs::path, CDataFolder>& KeptTrees() {
  static std::map<stdfs::path, CDataFolder> trees;
  return trees;
}

}  // namespace

void CDataFolder::Clear() {
  m_name.clear();
  m_path.clear();
  m_folder.clear();
  m_folderStamp.reset();
  m_archive.reset();
  m_pakFile.clear();
  m_catalogueFile.clear();
  m_catalogueStamp.reset();
  m_children.clear();
}

void CDataFolder::Refresh() {
  // A stamp that could not be taken (a file too new to be told by its times) matches nothing.
  const bool listed = m_folderStamp && platform::fs::StampOf(m_folder) == m_folderStamp;
  const bool read =
      m_catalogueFile.empty() || (m_catalogueStamp && platform::fs::StampOf(m_catalogueFile) == m_catalogueStamp);
  if (!listed || !read) {
    const stdfs::path folder = m_folder;
    Build(folder, std::move(m_name), std::move(m_path));
    return;
  }
  for (const std::unique_ptr<CDataFolder>& child : m_children) {
    child->Refresh();
  }
}

void CDataFolder::OpenFolderArchive(const stdfs::path& folder, const std::vector<platform::fs::FolderEntry>& entries) {
  // Found in the folder's listing, as ResolveCaseInsensitive would find them on disk: a base has
  // a folder per resource kind and is listed again whenever it is opened.
  const std::optional<std::string> pak = platform::fs::FindListedNoCase(entries, m_name + ".PAK");
  const std::optional<std::string> cat = platform::fs::FindListedNoCase(entries, m_name + ".CAT");
  if (!pak || !cat) {
    return;
  }
  m_catalogueFile = folder / *cat;
  m_catalogueStamp = platform::fs::StampOf(m_catalogueFile);
  auto archive = std::make_unique<CPakCatalog>((folder / *cat).string());
  // A catalogue that cannot be read leaves the folder without an archive.
  if (archive->Load() != 0) {
    return;
  }
  m_archive = std::move(archive);
  m_pakFile = folder / *pak;
}

void CDataFolder::Build(const stdfs::path& folder, std::string name, std::string path) {
  Clear();
  m_name = std::move(name);
  m_path = std::move(path);
  m_folder = folder;
  // Taken before the listing, so a change made while it is listed shows in a later stamp.
  m_folderStamp = platform::fs::StampOf(folder);
  // Kept for the file lookups too, which then spare the disk while the folder stays as listed.
  const std::shared_ptr<const std::vector<platform::fs::FolderEntry>> entries = platform::fs::ListFolderKept(folder);
  OpenFolderArchive(folder, *entries);
  for (const platform::fs::FolderEntry& entry : *entries) {
    if (!entry.isFolder || entry.name.empty() || entry.name[0] == '.') {
      continue;
    }
    const stdfs::path sub = folder / entry.name;
    std::error_code ec;
    if (stdfs::is_symlink(sub, ec)) {
      continue;
    }
    const std::string childName = UpperAscii(entry.name);
    auto child = std::make_unique<CDataFolder>();
    child->Build(sub, childName, m_path.empty() ? childName : m_path + "\\" + childName);
    m_children.push_back(std::move(child));
  }
}

CDataFolder& GetDataTreeRoot() {
  static CDataFolder root;
  return root;
}

void BuildDataTree(std::string_view path) {
  CDataFolder& root = GetDataTreeRoot();
  if (!root.GetFolder().empty()) {
    KeptTrees()[root.GetFolder()] = std::move(root);
  }
  root.Clear();
  const stdfs::path native = platform::fs::FromGamePath(path);
  stdfs::path folder = native.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  if (std::optional<stdfs::path> existing = platform::fs::ResolveCaseInsensitive(folder)) {
    folder = *existing;
  }
  std::error_code ec;
  const stdfs::path absolute = stdfs::absolute(folder, ec);
  const stdfs::path base = ec ? folder : absolute;
  const auto kept = KeptTrees().find(base);
  if (kept == KeptTrees().end()) {
    root.Build(base, "BASE", "");
    return;
  }
  root = std::move(kept->second);
  KeptTrees().erase(kept);
  root.Refresh();
}

DataTreeMatch FindInDataTree(std::string_view folder, const std::string& key, const CDataFolder& node,
                             bool isFolderPath) {
  bool stopped = false;
  return Find(folder, key, node, isFolderPath, stopped);
}

}  // namespace framework
