// CMenuManager: languages: the language files of the "Menu" folder, the choice by the registry
// value "LANG", loading a file into the text table, and resolving lookup texts.
#include "frontend/CMenuManager.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "frontend/Cp1252.h"
#include "frontend/FrontendLinks.h"
#include "frontend/detail/LanguageKey.h"
#include "input/CInputManager.h"
#include "platform/fs/Fs.h"
#include "platform/log/Log.h"
#include "race/CPartie.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kMenuFolder = "Menu";
constexpr std::string_view kLanguageExtension = ".txt";
// "n°" in Windows-1252.
constexpr std::string_view kLineNumberFormat = "Line n\xB0%d : ";
// A faulty line is quoted in its box up to this many characters, an ellipsis included: a whole
// line of any length would make a box taller than the screen, its button out of reach.
constexpr std::size_t kMaxQuotedLine = 200;
constexpr std::string_view kEllipsis = "...";

std::string QuotedLine(const std::string& line) {
  if (line.size() <= kMaxQuotedLine) return line;
  return line.substr(0, kMaxQuotedLine - kEllipsis.size()) + std::string(kEllipsis);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The "Menu" folder of the default base, found without regard to case; nullopt when none.
std::optional<stdfs::path> MenuFolder() {
  const frontend::EngineLink* link = frontend::GetEngineLink();
  const std::string base = link != nullptr ? link->GetDefaultBaseFolder() : std::string();
  return platform::fs::ResolveCaseInsensitive(stdfs::path(base) / kMenuFolder);
}

// The language files' names without their extension, sorted without regard to case.
std::vector<std::string> LanguageNames() {
  std::vector<std::string> names;
  const std::optional<stdfs::path> folder = MenuFolder();
  if (!folder) return names;
  for (const platform::fs::FolderEntry& entry : platform::fs::ListFolder(*folder)) {
    const std::string_view name(entry.name);
    if (entry.isFolder || name.size() <= kLanguageExtension.size() ||
        !EqualsIgnoringCase(name.substr(name.size() - kLanguageExtension.size()), kLanguageExtension)) {
      continue;
    }
    names.emplace_back(name.substr(0, name.size() - kLanguageExtension.size()));
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

// The language "LANG" chooses: only a key that exists is read (never opened for writing), and a
// value that cannot be read as a text of at most two characters is replaced by "EN". Without the
// key nothing is written: only setup creates it.
std::string_view RegistryLanguage() {
  bool keyExists = false;
  const std::optional<std::string> value = frontend::detail::ReadLanguageValue(&keyExists);
  if (keyExists && !value && !frontend::detail::WriteLanguageValue(CMenuManager::kEnglish)) {
    platform::Log("frontend", "\"LANG\" cannot be written");
  }
  return frontend::detail::LanguageOfValue(value);
}

}  // namespace

std::string CMenuManager::ListLanguages() {
  m_languages.clear();
  for (const std::string& name : LanguageNames()) {
    if (!m_languages.empty()) m_languages += '|';
    m_languages += name;
  }
  m_languages = frontend::UpperCopy(m_languages);
  return std::string(RegistryLanguage());
}

bool CMenuManager::LoadLanguageFile(const std::string& language) {
  const std::optional<stdfs::path> folder = MenuFolder();
  const stdfs::path wanted = folder.value_or(stdfs::path(kMenuFolder)) / (language + std::string(kLanguageExtension));
  const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(wanted);
  const std::optional<std::vector<std::uint8_t>> bytes =
      found ? platform::fs::ReadWholeFile(*found) : std::optional<std::vector<std::uint8_t>>();
  if (!bytes) {
    frontend::ShowMenuMessage(kCaption, "Fichier \"" + wanted.string() + "\" non trouve");
    return false;
  }
  m_texts.clear();
  frontend::LanguageFault fault;
  if (!frontend::ReadLanguageText({reinterpret_cast<const char*>(bytes->data()), bytes->size()}, m_texts, fault)) {
    char number[64];
    std::snprintf(number, sizeof(number), std::string(kLineNumberFormat).c_str(), fault.line);
    frontend::ShowMenuMessage(std::string(kCaption) + " : " + found->string(),
                              number + ("\n" + QuotedLine(fault.text) + "\n" + fault.error));
    return false;
  }
  const bool french = EqualsIgnoringCase(language, kFrench);
  if (CInputManager* input = CInputManager::Instance()) input->SetLanguage(french ? 1 : 0);
  frontend::EngineLink* link = frontend::GetEngineLink();
  if (CPartie* session = link != nullptr ? link->GetSession() : nullptr) {
    session->SetLanguage(french ? CPartie::kFrench : CPartie::kEnglish);
  }
  ApplyMenuTexts();
  return true;
}

std::string CMenuManager::ResolveMenuText(std::string_view text) const {
  return frontend::ResolveText(m_texts, m_variables, text);
}
