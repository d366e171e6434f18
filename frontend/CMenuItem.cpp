// CMenuItem: the base behaviour of an item and its profile record.
#include "frontend/CMenuItem.h"

#include <string_view>

#include "frontend/CMenuManager.h"
#include "frontend/MenuError.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

CMenuItem::CMenuItem(CMenuMain* page, std::string identifier) : m_page(page), m_identifier(std::move(identifier)) {}

CMenuItem::~CMenuItem() = default;

void CMenuItem::ResolveLink() {}

std::string CMenuItem::GetIdentifier() const { return m_identifier; }

std::string CMenuItem::GetValueText() const { return {}; }

std::string CMenuItem::GetDisplayText() const {
  const CMenuManager* manager = CMenuManager::Get();
  return manager != nullptr ? manager->ResolveMenuText(GetValueText()) : GetValueText();
}

int CMenuItem::GetState() const { return m_state; }

void CMenuItem::Apply() {
  if (!m_listBinder.IsBound()) Commit();
}

void CMenuItem::OnPageFirstInput() {}

void CMenuItem::LoadFromFile(platform::ByteReader& file) {
  const std::uint32_t length = file.U32();
  if (length > kMaxRecordIdentifier) throw MenuError(m_identifier + " : Identificateur texte trop long");
  const std::span<const std::uint8_t> bytes = file.Take(std::size_t{length} + 1);
  std::string_view stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  stored = stored.substr(0, stored.find('\0'));
  if (stored != m_identifier) throw MenuError(m_identifier + " : Identificateur de texte non attendu");
}

void CMenuItem::SaveToFile(platform::ByteWriter& file) const {
  file.U32(static_cast<std::uint32_t>(m_identifier.size()));
  file.Bytes({reinterpret_cast<const std::uint8_t*>(m_identifier.data()), m_identifier.size()});
  file.U8(0);
}

void CMenuItem::ResetToDefault() {}

void CMenuItem::OnKeyDown(int, int, const std::string&) {}

void CMenuItem::OnKeyRepeat(int, int, const std::string&) {}

bool CMenuItem::OnKey(int, int, const std::string&) { return true; }

void CMenuItem::OnMouseDown(float, float, float, float) {}

void CMenuItem::OnMouseMove(float, float, float, float) {}

void CMenuItem::OnMouseUp(float, float, float, float) {}

std::string CMenuItem::GetHelpText() const { return {}; }

CGestionVue* CMenuItem::GetHelpView() { return nullptr; }

bool CMenuItem::Commit() { return true; }

void CMenuItem::RefreshList() {}

void CMenuItem::RefreshFromSource() {}

int CMenuItem::GetKind() const { return kKindPlain; }
