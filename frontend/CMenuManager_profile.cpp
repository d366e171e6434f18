// CMenuManager: the player profiles: "Menu/Profile.dat" names the profile in use, "Menu/<name>.cfg"
// holds the saved items' records, both in the default base folder whatever the working folder.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"

namespace stdfs = std::filesystem;

namespace {

// Keeps the menu values between runs in one file per profile, with a small separate file naming
// the profile in use. ReadProfileName settles m_profileName, and LoadProfile and SaveProfile then
// work on that name. A profile has no page index here: all pages share one reader or writer in the
// order of m_pages, so loading must meet the pages in the order used for saving. Names are checked
// before they lead to a file, which keeps each profile directly in the menu folder.
constexpr std::string_view kMenuFolder = "Menu";
constexpr std::string_view kNameFile = "Profile.dat";
constexpr std::string_view kProfileExtension = ".cfg";
// The first line of the name file is read up to this many characters.
constexpr std::size_t kMaxNameLine = 511;
// A profile file larger than this is not one the menus wrote.
constexpr std::uint64_t kMaxProfileBytes = 1 << 20;
// A name file larger than this names no usable profile.
constexpr std::uint64_t kMaxNameFileBytes = 1 << 16;

// "<default base>/Menu/"; empty without an engine.
std::optional<stdfs::path> MenuFolder() {
  const frontend::EngineLink* link = frontend::GetEngineLink();
  if (link == nullptr || link->GetDefaultBaseFolder().empty()) return std::nullopt;
  return stdfs::path(link->GetDefaultBaseFolder()) / kMenuFolder;
}

bool LessWithoutCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which
    // accented letters give where char is signed.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// Refuses any name holding "..", even inside a word such as "a..b", as well as separators, colons
// and zero bytes. A name of exactly kMaxProfileName characters is accepted.
bool CMenuManager::IsUsableProfileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxProfileName || name.find("..") != std::string_view::npos) return false;
  // The length 4 is given because the set contains a zero byte, at which a plain literal would
  // end.
  return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

std::string CMenuManager::ProfileFileName(std::string_view name) {
  return std::string(name) + std::string(kProfileExtension);
}

// True means the name file gave a usable profile. On false m_profileName is still set, to the
// first listed profile, so callers can go on with it.
bool CMenuManager::ReadProfileName() {
  const std::optional<stdfs::path> folder = MenuFolder();
  if (folder) {
    const std::optional<std::vector<std::uint8_t>> bytes = platform::fs::ReadWholeFile(*folder / kNameFile, kMaxNameFileBytes);
    if (bytes) {
      // Without a line feed the whole file is the line. "Team\r\n" gives "Team\r" here and "Team"
      // once the carriage return is removed below.
      std::string line(bytes->begin(), std::find(bytes->begin(), bytes->end(), '\n'));
      line.resize(std::min(line.size(), kMaxNameLine));
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const stdfs::path profile = *folder / ProfileFileName(line);
      // The name is checked first, so access is not called on a path built from a refused one.
      // Write access is asked for as well because SaveProfile writes to the same file.
      if (IsUsableProfileName(line) && ::access(profile.c_str(), R_OK | W_OK) == 0) {
        m_profileName = line;
        return true;
      }
      platform::Log("frontend", "the profile named in %s is not used", kNameFile.data());
    }
  }
  const std::string listed = ListProfiles();
  m_profileName = listed.substr(0, listed.find('|'));
  if (m_profileName.empty()) m_profileName = kDefaultProfile;
  return false;
}

bool CMenuManager::WriteProfileName() const {
  const std::optional<stdfs::path> folder = MenuFolder();
  return folder && platform::fs::WriteFileAtomic(*folder / kNameFile, std::string_view(m_profileName));
}

std::string CMenuManager::ListProfiles() const {
  std::vector<std::string> names;
  if (const std::optional<stdfs::path> folder = MenuFolder()) {
    std::error_code ec;
    // The error_code forms report failures without throwing: a missing folder simply ends the loop
    // and leaves the list to the default profile.
    for (stdfs::directory_iterator entry(*folder, ec), end; !ec && entry != end; entry.increment(ec)) {
      const stdfs::path file = entry->path().filename();
      if (file.extension() != kProfileExtension || !entry->is_regular_file(ec)) continue;
      if (IsUsableProfileName(file.stem().string())) names.push_back(file.stem().string());
    }
  }
  std::sort(names.begin(), names.end(), LessWithoutCase);
  // Added after sorting, so an absent default comes last and ReadProfileName prefers a profile
  // that exists on disk. Files "b.cfg" and "A.cfg" give "A|b|" followed by the default name.
  if (std::find(names.begin(), names.end(), kDefaultProfile) == names.end()) names.emplace_back(kDefaultProfile);
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : "|") + name;
  return list;
}

bool CMenuManager::LoadProfile() {
  const std::optional<stdfs::path> folder = MenuFolder();
  if (!folder || !IsUsableProfileName(m_profileName)) return false;
  const std::optional<std::vector<std::uint8_t>> bytes =
      platform::fs::ReadWholeFile(*folder / ProfileFileName(m_profileName), kMaxProfileBytes);
  return bytes && ReadProfile(*bytes);
}

bool CMenuManager::ReadProfile(std::span<const std::uint8_t> bytes) {
  platform::ByteReader reader(bytes);
  for (const NodRef<CMenuMain>& page : m_pages) {
    const RecordResult result = page->LoadItems(reader);
    // Reading stops at the first page that fails, since the next page would start at the wrong
    // byte. Pages before it have already read their records and are not put back here.
    if (!result.IsRead()) {
      platform::Log("frontend", "profile %s not read: %s", m_profileName.c_str(), result.text.c_str());
      return false;
    }
  }
  return true;
}

bool CMenuManager::SaveProfile() const {
  const std::optional<stdfs::path> folder = MenuFolder();
  if (!folder || !IsUsableProfileName(m_profileName)) return false;
  std::vector<std::uint8_t> bytes;
  platform::ByteWriter writer(bytes);
  for (const NodRef<CMenuMain>& page : m_pages) page->SaveItems(writer);
  // The records are gathered in memory first and written in one atomic step, so an interrupted
  // save does not leave half a profile.
  return platform::fs::WriteFileAtomic(*folder / ProfileFileName(m_profileName), bytes);
}

void CMenuManager::ResetProfileValues() {
  for (const NodRef<CMenuMain>& page : m_pages) page->ResetItems();
}
