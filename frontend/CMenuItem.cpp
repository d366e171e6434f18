// CMenuItem: the base behaviour of an item: its state and sounds, its sub-items and its profile
// record.
#include "frontend/CMenuItem.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "frontend/CMenuMain.h"
#include "frontend/CMenuManager.h"
#include "frontend/FrontendLinks.h"
#include "frontend/MenuLook.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/fs/Fs.h"
#include "sound/CSoundEngine.h"
#include "sound/CSoundObj.h"

namespace {

namespace stdfs = std::filesystem;

constexpr std::string_view kTooLong = " : Identificateur texte trop long";
constexpr std::string_view kWrongIdentifier = " : Identificateur de texte non attendu";

// "Data/Sound/<name>.wav" of the default base folder (found without case), played once.
void PlayMenuSound(std::string_view name) {
  CSoundEngine* sound = CSoundEngine::Instance();
  const frontend::EngineLink* link = frontend::GetEngineLink();
  // Without a sound engine or an engine link the sound is silently skipped.
  if (sound == nullptr || link == nullptr) return;
  const stdfs::path wanted =
      stdfs::path(link->GetDefaultBaseFolder()) / "Data" / "Sound" / (std::string(name) + ".wav");
  // If no file matches, the path as built is still handed to the sound engine.
  const std::optional<stdfs::path> found = platform::fs::ResolveCaseInsensitive(wanted);
  sound->PlaySoundFile(found.value_or(wanted).string(), false, CSoundObj::kPlain, 0);
}

}  // namespace

CMenuItem::CMenuItem(CMenuMain* page, std::string identifier, int stateCount)
    : m_page(page), m_identifier(std::move(identifier)), m_stateCount(stateCount) {}

CMenuItem::~CMenuItem() = default;

void CMenuItem::ResolveLink() {}

std::string CMenuItem::GetIdentifier() const { return m_identifier; }

std::string CMenuItem::GetValueText() const { return {}; }

// GetValueText is virtual, so a kind that overrides only that one also gets its value resolved
// here.
std::string CMenuItem::GetDisplayText() const { return Resolve(GetValueText()); }

int CMenuItem::GetState() const { return m_state; }

// An item with a list binding is left alone here.
void CMenuItem::Apply() {
  if (!m_listBinder.IsBound()) Commit();
}

void CMenuItem::OnPageFirstInput() {}

// Each read is preceded by a check of the remaining bytes, and the length is checked against its
// limit before it is used. A kind that keeps a value can read it after this succeeds.
RecordResult CMenuItem::LoadFromFile(platform::ByteReader& file) {
  if (file.Remaining() < sizeof(std::uint32_t)) return CutRecord();
  const std::uint32_t length = file.U32();
  if (length > kMaxRecordIdentifier) return RecordFailure(RecordResult::Status::kIdentifierTooLong, kTooLong);
  // The stored length leaves out the NUL, hence the extra byte. It is added as std::size_t, after
  // the limit check.
  if (file.Remaining() < std::size_t{length} + 1) return CutRecord();
  const std::span<const std::uint8_t> bytes = file.Take(std::size_t{length} + 1);
  std::string_view stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Cuts at the first NUL. For "ABC" the length is 3 and four bytes are taken, leaving "ABC". If
  // the last byte were not NUL it would stay in the text and the comparison would fail.
  stored = stored.substr(0, stored.find('\0'));
  // The record must belong to this very item, so loading depends on records being read in the
  // order they were saved.
  if (stored != m_identifier) return RecordFailure(RecordResult::Status::kWrongIdentifier, kWrongIdentifier);
  return {};
}

// Must keep the layout LoadFromFile reads: the length without the NUL, the characters, then the
// NUL.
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

void CMenuItem::SetState(int state) {
  // Also protects the array index in PlayStateSound. An item with the default single state ignores
  // a request for focus or press.
  if (state < 0 || state >= m_stateCount) return;
  // Compared before m_state changes. Going from normal to focused plays the focused sound, while
  // falling back from pressed to focused is silent.
  if (state > m_state) PlayStateSound(state);
  m_state = state;
}

std::string CMenuItem::GetHelpText() const { return {}; }

CGestionVue* CMenuItem::GetHelpView() { return nullptr; }

bool CMenuItem::Commit() { return true; }

void CMenuItem::RefreshList() {}

void CMenuItem::RefreshFromSource() {}

int CMenuItem::GetKind() const { return kKindPlain; }

// Null is ignored. An item added twice is held twice and refreshed twice.
void CMenuItem::AddSubItem(CMenuItem* item) {
  if (item != nullptr) m_subItems.push_back(NodRef<CMenuItem>::Retain(item));
}

void CMenuItem::RefreshSubItems() {
  for (const NodRef<CMenuItem>& item : m_subItems) item->RefreshFromSource();
}

// The state must already be a valid index, as SetState ensures.
void CMenuItem::PlayStateSound(int state) const {
  const std::string& sound = m_states[static_cast<std::size_t>(state)].sound;
  if (!sound.empty() && sound != kNoSound) PlayMenuSound(sound);
}

// The call is virtual, so a kind's own mouse handler runs. It receives zeros for the position and
// must not need a real one.
void CMenuItem::PressOnEnter(int scanCode) {
  if (scanCode == kEnterKey) OnMouseDown(0.0f, 0.0f, 0.0f, 0.0f);
}

bool CMenuItem::ActivateOnEnter(int scanCode) {
  if (scanCode == kEnterKey) OnMouseUp(0.0f, 0.0f, 0.0f, 0.0f);
  return true;
}

void CMenuItem::ShowUnresolvedLink(LinkKind kind, std::string_view name) const {
  const std::string_view target = kind == LinkKind::kPage ? "le menu" : "l'item";
  // The text is Windows-1252, with accents as hex escapes. Such an escape takes in every hex digit
  // that follows, so the letter after it must not be 0 to 9 or a to f.
  frontend::ShowMenuMessage(CMenuManager::kCaption, "Dans le menu \"" + m_page->GetName() + "\",\nle lien sur " +
                                                        std::string(target) + " \"" + std::string(name) +
                                                        "\" n'a pu \xEAtre r\xE9solu");
}

RecordResult CMenuItem::RecordFailure(RecordResult::Status status, std::string_view suffix) const {
  return {status, m_identifier + std::string(suffix)};
}

// Shares its text with the wrong-identifier failure, so only the status tells the two apart.
RecordResult CMenuItem::CutRecord() const {
  return {RecordResult::Status::kCut, m_identifier + std::string(kWrongIdentifier)};
}

bool CMenuItem::AppliesToGame() {
  const CMenuManager* manager = CMenuManager::Get();
  return manager == nullptr || manager->GetApplyFlag();
}

std::string CMenuItem::Resolve(std::string_view text) {
  const CMenuManager* manager = CMenuManager::Get();
  return manager != nullptr ? manager->ResolveMenuText(text) : std::string(text);
}

const MenuLook& CMenuItem::Look() {
  // Static so that the returned reference stays valid after the call when there is no manager.
  static const MenuLook defaults;
  CMenuManager* manager = CMenuManager::Get();
  return manager != nullptr ? manager->GetLook() : defaults;
}
