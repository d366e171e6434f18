// LanguageKey: reading and writing "LANG".
#include "frontend/detail/LanguageKey.h"

#include "frontend/CMenuManager.h"
#include "platform/registry/RegistryStore.h"

namespace frontend::detail {
namespace {

using platform::registry::Root;
using platform::registry::Status;

// Reads and writes the registry text that picks the menus' language, under the machine root at
// CMenuManager::kLanguageKey. ReadLanguageValue fetches the raw text, LanguageOfValue turns it
// into one of two language names, and WriteLanguageValue maps a name back to its text. Nothing is
// kept between calls.
constexpr std::string_view kLanguageValue = "LANG";
// Read into 3 bytes with its terminating zero: "FR" or "EN" fit, anything longer does not.
constexpr std::size_t kLanguageValueBytes = 3;
constexpr std::string_view kFrenchValue = "FR";
constexpr std::string_view kEnglishValue = "EN";

}  // namespace

std::optional<std::string> ReadLanguageValue(bool* keyExists) {
  const platform::registry::RegistryStore store;
  const bool exists = store.OpenKey(Root::Machine, CMenuManager::kLanguageKey) == Status::Ok;
  if (keyExists != nullptr) *keyExists = exists;
  if (!exists) return std::nullopt;
  const platform::registry::QueryResult read =
      store.Query(Root::Machine, CMenuManager::kLanguageKey, kLanguageValue, kLanguageValueBytes);
  // By now keyExists is set, so a caller can tell a missing key from an unusable value, though
  // both return nullopt.
  if (read.status != Status::Ok || read.value.type != platform::registry::ValueType::String) return std::nullopt;
  return read.value.bytes;
}

std::string_view LanguageOfValue(const std::optional<std::string>& value) {
  // The match is exact and case-sensitive: "fr" gives kEnglish, as does nullopt.
  return value && *value == kFrenchValue ? CMenuManager::kFrench : CMenuManager::kEnglish;
}

bool WriteLanguageValue(std::string_view language) {
  platform::registry::RegistryStore store;
  const std::string_view value = language == CMenuManager::kFrench ? kFrenchValue : kEnglishValue;
  return store.SetValue(Root::Machine, CMenuManager::kLanguageKey, kLanguageValue,
                        platform::registry::Value::String(value)) == Status::Ok;
}

}  // namespace frontend::detail
